// The global data of a tree search: construction, task registration, the lookups of running
// tasks and time stamps, and the default hooks (task manager, time-stamp data, carrying results
// into the next time stamp, releasing waiting tasks).
#include "treesearch/machine_global_data.h"

#include <algorithm>
#include <stdexcept>

#include "treesearch/interrupt.h"

namespace treesearch {

namespace {

// Registers tasks, looks up running tasks, waiting tasks and time stamps, and supplies default
// hooks for moving from one time stamp to the next. add_task stores a task as waiting;
// fill_current_time_stamp_tasks later passes it through the task manager into the tasks of the
// current time stamp. Operations meant for task code lock the mutex and then use the unlocked
// lookups, while the hooks rely on their caller for locking. Results move forwards: a task
// publishes into its targeted time stamp, and propagate_solution_pool adds the current totals to
// the next record.
int64_t taskId(const AbstractTask &task) { return task.get_node() ? task.get_node()->id : -1; }

}  // namespace

AbstractMachineGlobalData::AbstractTimeStampData::AbstractTimeStampData(
    AbstractMachineGlobalData &global_data)
    : solution_pool_(std::make_unique<SolutionPool>(&global_data)) {}

AbstractMachineGlobalData::AbstractMachineGlobalData(const TreeSearchParameters &parameters)
    : max_tasks_per_time_stamp_(parameters.max_tasks_per_time_stamp),
      time_limit_(parameters.time_limit),
      number_of_threads_(parameters.number_of_threads),
      gantt_file_prefix_(parameters.gantt_file_prefix),
      start_time_(Clock::now()) {}

AbstractMachineGlobalData::~AbstractMachineGlobalData() = default;

std::unique_ptr<AbstractMachineTaskManager> AbstractMachineGlobalData::make_task_manager() {
  return std::make_unique<BfsMachineTaskManager>(this);
}

std::unique_ptr<AbstractMachineGlobalData::AbstractTimeStampData>
AbstractMachineGlobalData::make_time_stamp_data() {
  return std::make_unique<AbstractTimeStampData>(*this);
}

void AbstractMachineGlobalData::synchronize_time_stamp_data() {}

// Locks the non-recursive mutex, so it must not be called from a hook or an update callback that
// already runs under it.
void AbstractMachineGlobalData::add_task(AbstractTask *father, std::unique_ptr<AbstractTask> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!task) throw std::invalid_argument("Input task must not be 'nullptr'.");
  const int64_t offset = task->get_targeted_time_stamp_offset();
  // An offset of 0 would let a task publish into the time stamp it reads from.
  if (offset < 1) {
    throw std::invalid_argument("The targeted time stamp offset of a task must be at least 1, got " +
                                std::to_string(offset) + ".");
  }
  const int64_t id = task_counter_++;
  auto node = std::make_shared<AbstractTask::TaskNode>();
  node->id = id;
  const std::shared_ptr<AbstractTask::TaskNode> fatherNode =
      father ? father->get_node() : nullptr;
  if (fatherNode) {
    node->father = fatherNode;
    node->depth = fatherNode->depth + 1;
    // The index is the father's child count before this one is added: the first child gets 0, the
    // second 1.
    node->child_index = fatherNode->number_of_children;
    fatherNode->number_of_children += 1;
  }
  task->get_node() = node;

  int64_t starting = 0;
  if (father) {
    // A father without a node is treated like one that is not running, and is rejected below.
    auto running = fatherNode ? running_task_datas_.find(fatherNode->id) : running_task_datas_.end();
    if (running == running_task_datas_.end()) {
      throw std::invalid_argument(
          "The father of a task must be a currently running task. Task '" + task->get_name() +
          "', id: '" + std::to_string(id) + "'. Father: '" + father->get_name() + "' id '" +
          std::to_string(taskId(*father)) + "'.");
    }
    // The child waits for the time stamp its father publishes into: a father started at 3 and
    // targeting 5 gives a child that starts at 5 or later. Without a father the value stays 0.
    starting = running->second->targeted_time_stamp;
  }
  if (not_yet_available_tasks_.count(id) != 0) {
    throw std::logic_error("'not_yet_available_tasks_' already contains id '" + std::to_string(id) +
                           ".");
  }
  // Read now, because the task pointer is moved into the record below.
  const int64_t predecessors = task->get_number_of_predecessors();
  auto data = std::make_unique<NotYetAvailableTaskData>();
  data->task = std::move(task);
  data->starting_time_stamp = starting;
  data->unfinished_predecessors = predecessors;
  not_yet_available_tasks_.emplace(id, std::move(data));
}

AbstractMachineGlobalData::AbstractTimeStampData &AbstractMachineGlobalData::get_time_stamp_data(
    int64_t time_stamp) {
  auto found = time_stamp_datas_.find(time_stamp);
  if (found == time_stamp_datas_.end()) {
    throw std::out_of_range("'get_time_stamp_data' called for time stamp '" +
                            std::to_string(time_stamp) + "' but doesn't contain it.");
  }
  return *found->second;
}

AbstractMachineGlobalData::AbstractTimeStampData &
AbstractMachineGlobalData::get_current_time_stamp_data() {
  return get_time_stamp_data(current_time_stamp_);
}

AbstractMachineGlobalData::AbstractTimeStampData &
AbstractMachineGlobalData::get_next_time_stamp_data() {
  // The next record must already exist; the lookup throws rather than creating one.
  return get_time_stamp_data(current_time_stamp_ + 1);
}

AbstractMachineGlobalData::RunningTaskData &AbstractMachineGlobalData::get_running_task_data(
    AbstractTask &task) {
  const int64_t id = taskId(task);
  auto found = running_task_datas_.find(id);
  // A task that was never registered has no node and is looked up as -1, so the node test decides,
  // not the id alone.
  if (!task.get_node() || found == running_task_datas_.end()) {
    throw std::invalid_argument("'get_running_task_data' called for task with id '" +
                                std::to_string(id) + "' and string id '" + task.get_name() +
                                "' which is not running.");
  }
  return *found->second;
}

AbstractMachineGlobalData::NotYetAvailableTaskData &
AbstractMachineGlobalData::get_not_yet_available_task_data(AbstractTask &task) {
  const int64_t id = taskId(task);
  auto found = not_yet_available_tasks_.find(id);
  if (!task.get_node() || found == not_yet_available_tasks_.end()) {
    throw std::invalid_argument("'get_not_yet_available_task_data' called for task with id '" +
                                std::to_string(id) + "' and string id '" + task.get_name() +
                                "' which is not waiting.");
  }
  return *found->second;
}

AbstractMachineGlobalData::AbstractTimeStampData &
AbstractMachineGlobalData::get_starting_time_stamp_data(AbstractTask &task) {
  // The lock covers the lookup only; the caller uses the returned reference after it is released.
  std::lock_guard<std::mutex> lock(mutex_);
  return get_time_stamp_data(get_running_task_data(task).starting_time_stamp);
}

void AbstractMachineGlobalData::update_targeted_time_stamp_data(
    AbstractTask &task, const std::function<void(AbstractTimeStampData &)> &update) {
  std::lock_guard<std::mutex> lock(mutex_);
  const RunningTaskData &running = get_running_task_data(task);
  AbstractTimeStampData &data = get_time_stamp_data(running.targeted_time_stamp);
  // Set before the update runs, so that code called from it can learn through get_publication
  // which task position and time stamp the results come from.
  publication_ = {running.targeted_time_stamp, running.position};
  publishing_ = true;
  // The destructor clears the flag even when the update throws, so no later caller sees a stale
  // origin.
  struct EndOfPublication {
    bool &publishing;
    ~EndOfPublication() { publishing = false; }
  } end{publishing_};
  // Runs under the mutex: the callback must not call operations that lock it, such as add_task or
  // get_task_position.
  update(data);
}

int64_t AbstractMachineGlobalData::get_task_position(AbstractTask &task) {
  std::lock_guard<std::mutex> lock(mutex_);
  return get_running_task_data(task).position;
}

double AbstractMachineGlobalData::seconds_since_start(Clock::time_point t) const {
  return std::chrono::duration<double>(t - start_time_).count();
}

double AbstractMachineGlobalData::get_elapsed_time() const {
  return seconds_since_start(Clock::now());
}

bool AbstractMachineGlobalData::is_stopped() const {
  // Both flags are atomic, so this can be polled without the mutex. An interrupt counts as a stop
  // even if stopped_ was never set.
  return stopped_.load() || sigint_received.load() == 1;
}

bool AbstractMachineGlobalData::is_interrupted() const { return sigint_received.load() != 0; }

bool AbstractMachineGlobalData::is_finished() const {
  return not_yet_available_tasks_.empty() && (!task_manager_ || task_manager_->size() == 0) &&
         current_time_stamp_tasks_.empty() && running_task_count_ == 0 &&
         time_stamp_datas_.count(current_time_stamp_ + 1) == 0;
}

// Has to run once per opening and before current_time_stamp_ advances, since it addresses the
// records relative to it and a second run would add the counters twice.
void AbstractMachineGlobalData::propagate_solution_pool() {
  AbstractTimeStampData &cur = get_current_time_stamp_data();
  AbstractTimeStampData &next = get_next_time_stamp_data();
  for (const std::shared_ptr<AbstractSolution> &solution : cur.solution_pool_->get_solutions()) {
    next.solution_pool_->add_solution(solution);
  }
  next.highest_depth_ = std::max(next.highest_depth_, cur.highest_depth_);
  // Added rather than assigned, because tasks may already have published into the next record: 40
  // nodes here and 5 there give 45.
  next.created_node_count_ += cur.created_node_count_;
  next.processed_node_count_ += cur.processed_node_count_;
  next.processing_time_ += cur.processing_time_;
}

void AbstractMachineGlobalData::fill_current_time_stamp_tasks() {
  // Released tasks are pushed in the order of their position strings, which does not depend on
  // which thread registered them first.
  std::vector<std::pair<std::string, std::unique_ptr<AbstractTask>>> released;
  for (auto it = not_yet_available_tasks_.begin(); it != not_yet_available_tasks_.end();) {
    NotYetAvailableTaskData &data = *it->second;
    // Both conditions must hold: a task with starting time stamp 4 stays waiting at time stamp 3
    // even with no unfinished predecessors.
    if (data.unfinished_predecessors == 0 && data.starting_time_stamp <= current_time_stamp_) {
      // The key is read through the task, so it has to be taken before the task is moved out.
      std::string key = data.task->get_node()->get_position_string();
      released.emplace_back(std::move(key), std::move(data.task));
      // Erasing destroys the record that data refers to; the returned iterator continues the scan.
      it = not_yet_available_tasks_.erase(it);
    } else {
      ++it;
    }
  }
  // The waiting tasks sit in an unordered map, whose iteration order must not reach the task
  // manager.
  std::sort(released.begin(), released.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  for (auto &entry : released) task_manager_->push_task(std::move(entry.second));

  // Tasks already in the vector count towards the limit.
  while (static_cast<int64_t>(current_time_stamp_tasks_.size()) < max_tasks_per_time_stamp_ &&
         task_manager_->size() > 0) {
    std::unique_ptr<AbstractTask> task = task_manager_->pop_task();
    // A manager may hold tasks yet return null when none may run now; without this exit the loop
    // would not end.
    if (!task) break;
    current_time_stamp_tasks_.push_back(std::move(task));
  }
  // Puts the task popped first at the back: A, B, C becomes C, B, A. This reverses the whole
  // vector, so the order relies on it being empty on entry.
  std::reverse(current_time_stamp_tasks_.begin(), current_time_stamp_tasks_.end());
}

}  // namespace treesearch
