// The unit of work of the parallel tree search: a task, its place in the task tree (TaskNode)
// and the predecessor links that hold a task back until other tasks have finished.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace treesearch {

class AbstractMachineGlobalData;

class AbstractTask {
 public:
  // Where a task sits in the tree of tasks; shared with the TaskNodes of the tasks it creates,
  // so the chain of ancestors stays readable after the ancestors are gone.
  struct TaskNode {
    int64_t id = 0;
    std::shared_ptr<TaskNode> father;
    int64_t depth = 0;
    int64_t child_index = 0;
    int64_t number_of_children = 0;

    // The decimal id without father, else the father's string, "," and the child index.
    std::string get_position_string() const;
  };

  // Attached to every task; the framework never reads it, solver tasks replace it.
  class AbstractTaskInfo {
   public:
    virtual ~AbstractTaskInfo() = default;
  };

  explicit AbstractTask(AbstractMachineGlobalData *global_data);
  AbstractTask(const AbstractTask &) = delete;
  AbstractTask &operator=(const AbstractTask &) = delete;
  virtual ~AbstractTask() = default;

  virtual std::unique_ptr<AbstractTaskInfo> make_task_info() const;
  // Ordering key of the task managers: smaller vectors (lexicographically) run first.
  virtual std::vector<double> get_priority() const;
  virtual double get_node_depth() const;
  // Time stamps between the one the task starts in and the one it publishes into (at least 1).
  virtual int64_t get_targeted_time_stamp_offset() const = 0;
  // The task's string id in messages and traces; by default the position string of its node.
  virtual std::string get_name() const;
  virtual std::string get_gantt_extra() const;
  virtual void run() = 0;

  AbstractMachineGlobalData *get_global_data() const { return global_data_; }
  std::shared_ptr<TaskNode> &get_node() { return node_; }
  const std::shared_ptr<TaskNode> &get_node() const { return node_; }
  // Read by the solver's task manager to place the task.
  AbstractTaskInfo &get_task_info() const { return *task_info_; }
  int64_t get_number_of_predecessors() const { return number_of_predecessors_; }
  const std::vector<AbstractTask *> &get_successors() const { return successors_; }

  // successor may not become available before this task has finished.
  void add_successor(AbstractTask &successor);

 protected:
  AbstractMachineGlobalData *global_data_;
  std::shared_ptr<TaskNode> node_;
  std::unique_ptr<AbstractTaskInfo> task_info_;
  int64_t number_of_predecessors_ = 0;
  std::vector<AbstractTask *> successors_;
};

}  // namespace treesearch
