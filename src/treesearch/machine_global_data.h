// Shared state of one parallel tree search: registered, queued and running tasks, the data of
// every live time stamp, the worker synchronisation and the Gantt records. Tasks see one another
// only through this object: a task reads the data of the time stamp it started in and publishes
// into a later one, so what it reads does not depend on the speed of the threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "treesearch/abstract_task.h"
#include "treesearch/machine_task_manager.h"
#include "treesearch/solution_pool.h"

namespace treesearch {

struct TreeSearchParameters {
  int64_t max_tasks_per_time_stamp = 8;
  double time_limit = std::numeric_limits<double>::infinity();
  int64_t number_of_threads = 1;
  std::string gantt_file_prefix;  // empty: no Gantt trace
};

class AbstractMachineGlobalData {
 public:
  using Clock = std::chrono::steady_clock;

  class AbstractTimeStampData {
   public:
    explicit AbstractTimeStampData(AbstractMachineGlobalData &global_data);
    virtual ~AbstractTimeStampData() = default;

    // Results, totals over the whole search up to this time stamp once it is open.
    std::unique_ptr<SolutionPool> solution_pool_;
    int64_t processed_node_count_ = 0;
    int64_t created_node_count_ = 0;
    int64_t highest_depth_ = 0;
    double processing_time_ = 0.0;
    // Scheduling counters.
    int64_t running_started_tasks_ = 0;
    int64_t running_targeting_tasks_ = 0;
    int64_t started_tasks_ = 0;
  };

  struct RunningTaskData {
    std::unique_ptr<AbstractTask> task;
    int64_t starting_time_stamp = 0;
    int64_t targeted_time_stamp = 0;
    int64_t position = 0;  // start order over the whole search
    int64_t thread = 0;
    Clock::time_point start_time;
  };

  struct NotYetAvailableTaskData {
    std::unique_ptr<AbstractTask> task;
    int64_t starting_time_stamp = 0;
    int64_t unfinished_predecessors = 0;
  };

  // One line of the Gantt trace per started task.
  struct GanttTask {
    std::string name;
    int64_t position = 0;
    double start = 0.0;
    double end = 0.0;
    int64_t thread = 0;
    int64_t time_stamp = 0;
    int64_t targeted_time_stamp = 0;
    std::string node_id;
    std::string father_node_id;
    std::string extra;
  };

  explicit AbstractMachineGlobalData(const TreeSearchParameters &parameters);
  AbstractMachineGlobalData(const AbstractMachineGlobalData &) = delete;
  AbstractMachineGlobalData &operator=(const AbstractMachineGlobalData &) = delete;

  virtual std::unique_ptr<AbstractMachineTaskManager> make_task_manager();
  virtual ~AbstractMachineGlobalData();
  virtual std::unique_ptr<AbstractTimeStampData> make_time_stamp_data();
  // Called at every opening of a time stamp, after propagate_solution_pool, under the mutex.
  virtual void synchronize_time_stamp_data();
  // Called after time-stamp changes and at the end of run; default: the debug trace.
  virtual void report_time_stamp_change();
  // Carries the current time stamp's results into the next one.
  virtual void propagate_solution_pool();
  // Releases waiting tasks and fills the tasks of the current time stamp.
  virtual void fill_current_time_stamp_tasks();

  // Operations for task code (they take the mutex). father is null for a task registered
  // before run.
  void add_task(AbstractTask *father, std::unique_ptr<AbstractTask> task);
  void change_targeted_time_stamp(AbstractTask &task, int64_t increment);
  AbstractTimeStampData &get_starting_time_stamp_data(AbstractTask &task);
  void update_targeted_time_stamp_data(AbstractTask &task,
                                       const std::function<void(AbstractTimeStampData &)> &update);
  int64_t get_task_position(AbstractTask &task);
  // The origin of what is published now: set only while update_targeted_time_stamp_data runs its
  // update, under the mutex; null otherwise.
  const AbstractSolution::Origin *get_publication() const {
    return publishing_ ? &publication_ : nullptr;
  }

  // Unlocked getters, for code that holds the mutex (the hooks) or runs before or after run.
  AbstractTimeStampData &get_time_stamp_data(int64_t time_stamp);
  AbstractTimeStampData &get_current_time_stamp_data();
  AbstractTimeStampData &get_next_time_stamp_data();
  RunningTaskData &get_running_task_data(AbstractTask &task);
  NotYetAvailableTaskData &get_not_yet_available_task_data(AbstractTask &task);
  double get_elapsed_time() const;
  bool is_stopped() const;
  bool is_interrupted() const;
  // Nothing is left to do; the caller holds the mutex.
  bool is_finished() const;

  int64_t get_task_counter() const { return task_counter_; }
  int64_t get_finished_task_count() const { return finished_task_count_; }
  const std::vector<GanttTask> &get_gantt_tasks() const { return gantt_tasks_; }
  const std::vector<std::pair<int64_t, double>> &get_time_stamp_changes() const {
    return time_stamp_changes_;
  }

  // The search: opens time stamp 0, runs the worker loops in one parallel region and returns
  // when the search is finished or stopped. The first exception raised on a worker thread
  // stops the search and is raised again here, after the Gantt files are written.
  void run();

  // Writes "<prefix>_tasks.csv" and "<prefix>_time_stamp_changes.csv".
  void write_gantt_files();

 protected:
  void worker_loop(int64_t worker);
  void finish_task(AbstractTask &task);
  // Opens current_time_stamp_ + 1.
  void open_next_time_stamp();
  // Makes the missing records from current_time_stamp_ + 1 to target.
  void make_time_stamp_datas_up_to(int64_t target);
  // End of finish_task and of an acting change_targeted_time_stamp; returns whether a time stamp
  // was opened.
  bool advance_time_stamps();
  // After a time stamp was opened: the stop tests, then its report; whether to open on.
  bool continue_after_opening();
  double seconds_since_start(Clock::time_point t) const;

  int64_t max_tasks_per_time_stamp_;
  double time_limit_;
  int64_t number_of_threads_;
  std::string gantt_file_prefix_;
  int64_t current_time_stamp_ = -1;
  Clock::time_point start_time_;
  std::unordered_map<int64_t, std::unique_ptr<AbstractTimeStampData>> time_stamp_datas_;
  int64_t task_counter_ = 0;
  std::unordered_map<int64_t, std::unique_ptr<NotYetAvailableTaskData>> not_yet_available_tasks_;
  std::unique_ptr<AbstractMachineTaskManager> task_manager_;
  std::vector<std::unique_ptr<AbstractTask>> current_time_stamp_tasks_;
  std::unordered_map<int64_t, std::unique_ptr<RunningTaskData>> running_task_datas_;
  int64_t running_task_count_ = 0;
  int64_t finished_task_count_ = 0;
  int64_t started_task_count_ = 0;
  std::vector<GanttTask> gantt_tasks_;
  std::vector<std::pair<int64_t, double>> time_stamp_changes_;
  std::condition_variable condition_;
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  // First exception raised on a worker thread; raised again by run.
  std::exception_ptr worker_failure_;
  AbstractSolution::Origin publication_;
  bool publishing_ = false;
};

}  // namespace treesearch
