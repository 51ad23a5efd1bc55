// How the tree search runs: one parallel region of worker loops that take the tasks of the
// current time stamp, run them without the lock and finish them; task ends and retargetings
// open the next time stamps once nothing running targets them.
#include <algorithm>
#include <stdexcept>

#include "treesearch/interrupt.h"
#include "treesearch/machine_global_data.h"

namespace treesearch {

void AbstractMachineGlobalData::open_next_time_stamp() {
  propagate_solution_pool();
  synchronize_time_stamp_data();
  current_time_stamp_ += 1;
  fill_current_time_stamp_tasks();
}

void AbstractMachineGlobalData::make_time_stamp_datas_up_to(int64_t target) {
  for (int64_t k = current_time_stamp_ + 1; k <= target; ++k) {
    if (time_stamp_datas_.count(k) == 0) time_stamp_datas_[k] = make_time_stamp_data();
  }
}

void AbstractMachineGlobalData::run() {
  SigintScope sigintScope;
  task_manager_ = make_task_manager();
  time_stamp_datas_[-1] = make_time_stamp_data();
  time_stamp_datas_[0] = make_time_stamp_data();
  open_next_time_stamp();

  const int64_t workers = number_of_threads_;
#pragma omp parallel
  {
#pragma omp for schedule(static)
    for (int64_t w = 0; w < workers; ++w) worker_loop(w);
  }

  if (!stopped_.load()) {
    while (time_stamp_datas_.count(current_time_stamp_ + 1) != 0) open_next_time_stamp();
    report_time_stamp_change();
  }
  if (!gantt_file_prefix_.empty()) {
    try {
      write_gantt_files();
    } catch (...) {
      if (!worker_failure_) throw;  // the failure of the search is the one to report
    }
  }
  if (worker_failure_) std::rethrow_exception(worker_failure_);
}

void AbstractMachineGlobalData::worker_loop(int64_t worker) {
  try {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (is_finished()) {
        lock.unlock();
        condition_.notify_one();
        return;
      }
      // Waiting with no task running could never end: only task ends open time stamps.
      condition_.wait(lock, [this] {
        return !current_time_stamp_tasks_.empty() || stopped_.load() ||
               sigint_received.load() == 1 || is_finished() || running_task_count_ == 0;
      });
      if (stopped_.load() || sigint_received.load() == 1 || is_finished()) {
        lock.unlock();
        condition_.notify_one();
        return;
      }
      if (current_time_stamp_tasks_.empty()) {
        throw std::logic_error(
            "The tree search cannot go on: no task runs or can start, but " +
            std::to_string(not_yet_available_tasks_.size()) + " waiting and " +
            std::to_string(task_manager_->size()) + " queued tasks are left.");
      }

      std::unique_ptr<AbstractTask> &slot = current_time_stamp_tasks_.back();
      if (!slot) throw std::logic_error("Get 'nullptr' from current_time_stamp_tasks_.");
      if (!slot->get_node()) throw std::logic_error("Get 'nullptr' from task->get_node().");
      const int64_t id = slot->get_node()->id;
      if (running_task_datas_.count(id) != 0) {
        throw std::logic_error("'running_task_datas_' already contains id '" + std::to_string(id) +
                               ".");
      }
      const int64_t offset = number_of_threads_ == 1 ? 1 : slot->get_targeted_time_stamp_offset();
      if (offset < 1) {
        throw std::logic_error("The targeted time stamp offset of task '" + slot->get_name() +
                               "' must be at least 1, got " + std::to_string(offset) + ".");
      }
      auto record = std::make_unique<RunningTaskData>();
      record->task = std::move(slot);
      current_time_stamp_tasks_.pop_back();
      record->starting_time_stamp = current_time_stamp_;
      record->position = started_task_count_;
      record->thread = worker;
      record->start_time = Clock::now();
      record->targeted_time_stamp = current_time_stamp_ + offset;
      AbstractTask &task = *record->task;
      RunningTaskData &running = *running_task_datas_.emplace(id, std::move(record)).first->second;

      make_time_stamp_datas_up_to(running.targeted_time_stamp);
      AbstractTimeStampData &current = get_current_time_stamp_data();
      current.running_started_tasks_ += 1;
      current.started_tasks_ += 1;
      get_time_stamp_data(running.targeted_time_stamp).running_targeting_tasks_ += 1;
      started_task_count_ += 1;
      running_task_count_ += 1;

      if (!gantt_file_prefix_.empty()) {
        const AbstractTask::TaskNode &node = *task.get_node();
        GanttTask gantt;
        gantt.name = task.get_name();
        gantt.position = running.position;
        gantt.start = seconds_since_start(running.start_time);
        gantt.thread = worker;
        gantt.time_stamp = current_time_stamp_;
        gantt.node_id = node.get_position_string();
        gantt.father_node_id = node.father ? node.father->get_position_string() : "";
        gantt_tasks_.push_back(std::move(gantt));
      }
      lock.unlock();

      task.run();
      finish_task(task);
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!worker_failure_) worker_failure_ = std::current_exception();
      stopped_.store(true);
    }
    condition_.notify_all();
  }
}

void AbstractMachineGlobalData::finish_task(AbstractTask &task) {
  std::unique_lock<std::mutex> lock(mutex_);
  RunningTaskData &record = get_running_task_data(task);
  get_time_stamp_data(record.targeted_time_stamp).running_targeting_tasks_ -= 1;

  const Clock::time_point now = Clock::now();
  if (!gantt_file_prefix_.empty() && record.position < static_cast<int64_t>(gantt_tasks_.size())) {
    GanttTask &gantt = gantt_tasks_[record.position];
    gantt.targeted_time_stamp = record.targeted_time_stamp;
    gantt.extra = task.get_gantt_extra();
    gantt.end = seconds_since_start(now);
  }
  for (AbstractTask *successor : task.get_successors()) {
    if (!successor) throw std::logic_error("A task successor cannot be 'nullptr'.");
    NotYetAvailableTaskData &waiting = get_not_yet_available_task_data(*successor);
    waiting.unfinished_predecessors -= 1;
    waiting.starting_time_stamp = std::max(waiting.starting_time_stamp, record.targeted_time_stamp);
  }
  get_time_stamp_data(record.starting_time_stamp).running_started_tasks_ -= 1;
  running_task_count_ -= 1;
  finished_task_count_ += 1;
  running_task_datas_.erase(task.get_node()->id);  // destroys the task

  const bool changed = advance_time_stamps();
  lock.unlock();
  if (changed) condition_.notify_all();
}

void AbstractMachineGlobalData::change_targeted_time_stamp(AbstractTask &task, int64_t increment) {
  if (increment < 1) {
    throw std::invalid_argument(
        "A task can only change for a targeted time stamps greater or equal to its current "
        "targeted time stamp + 1. Task " +
        std::to_string(task.get_node() ? task.get_node()->id : -1) +
        " changed its targeted time stamp to its current time stamp + " +
        std::to_string(increment) + ".");
  }
  if (number_of_threads_ == 1) return;

  std::unique_lock<std::mutex> lock(mutex_);
  RunningTaskData &record = get_running_task_data(task);
  AbstractTimeStampData &old = get_time_stamp_data(record.targeted_time_stamp);
  make_time_stamp_datas_up_to(record.targeted_time_stamp + increment);
  old.running_targeting_tasks_ -= 1;
  record.targeted_time_stamp += increment;
  get_time_stamp_data(record.targeted_time_stamp).running_targeting_tasks_ += 1;

  const bool changed = advance_time_stamps();
  lock.unlock();
  if (changed) condition_.notify_all();
}

bool AbstractMachineGlobalData::continue_after_opening() {
  if (sigint_received.load() == 1 || get_elapsed_time() > time_limit_) {
    stopped_.store(true);
    return false;
  }
  if (stopped_.load()) return false;
  report_time_stamp_change();
  return !stopped_.load();
}

bool AbstractMachineGlobalData::advance_time_stamps() {
  bool changed = false;
  // Every opened time stamp is reported, and the stop tests follow each: how many time stamps
  // one call opens depends on the order in which tasks end, what each of them holds does not,
  // so the log and the time stamp a stop takes effect in are the same from run to run.
  // Nothing opens once the search is stopped: a time stamp opened then would hold whatever the
  // tasks still running at the stop happened to publish, and the search would report it.
  for (;;) {
    if (stopped_.load() || !current_time_stamp_tasks_.empty()) break;
    auto next = time_stamp_datas_.find(current_time_stamp_ + 1);
    if (next == time_stamp_datas_.end() || next->second->running_targeting_tasks_ != 0) break;
    open_next_time_stamp();
    if (!gantt_file_prefix_.empty()) {
      time_stamp_changes_.emplace_back(current_time_stamp_, get_elapsed_time());
    }
    changed = true;
    if (!continue_after_opening()) break;
  }

  if (!changed) {
    if (sigint_received.load() == 1 || get_elapsed_time() > time_limit_) stopped_.store(true);
  } else if (!stopped_.load()) {
    // A past record stays while a task that started in it runs: that task still reads it.
    for (auto it = time_stamp_datas_.begin(); it != time_stamp_datas_.end();) {
      if (it->first < current_time_stamp_ && it->second->running_started_tasks_ == 0) {
        it = time_stamp_datas_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return changed;
}

}  // namespace treesearch
