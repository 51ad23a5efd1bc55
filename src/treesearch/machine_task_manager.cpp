// The task order of the tree search and the best-first task queue.
#include "treesearch/machine_task_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace treesearch {

namespace {

// Orders tasks by priority vector, then by their place in the task tree, and keeps the queued ones
// in a binary heap with the best task at the front. Each comparison, whether from the public
// functions or from a heap step, ends in lowerPriority. An entry copies its priority when queued,
// so heap steps call get_priority no more and reach into the nodes just for ties.
const AbstractTask::TaskNode &nodeOf(const AbstractTask &task) {
  if (!task.get_node()) throw std::logic_error("Get 'nullptr' from task->get_node().");
  return *task.get_node();
}

bool samePriority(const double *pa, size_t sa, const double *pb, size_t sb) {
  if (sa != sb) return false;
  for (size_t i = 0; i < sa; ++i) {
    if (!(pa[i] == pb[i])) return false;  // a NaN never compares equal
  }
  return true;
}

// has_lower_priority on priorities given as arrays.
bool lowerPriority(const AbstractTask &a, const double *pa, size_t sa, const AbstractTask &b,
                   const double *pb, size_t sb) {
  if (!samePriority(pa, sa, pb, sb)) {
    size_t i = 0;
    for (; i < sa && i < sb; ++i) {
      if (pa[i] < pb[i]) return false;
      // For {1, 5} against {1, 3} the second position decides, and a is taken later.
      if (pb[i] < pa[i]) return true;
      // equal or unordered (NaN): look further
    }
    // One vector is a prefix of the other: {1} is taken before {1, 2}.
    return sb < sa;
  }
  // Equal priorities: decided at the first pair of ancestors that share a father.
  const AbstractTask::TaskNode *na = &nodeOf(a);
  const AbstractTask::TaskNode *nb = &nodeOf(b);
  for (;;) {
    if (na->depth != nb->depth) return na->depth < nb->depth;
    if (na->father == nb->father) {
      // The larger child index, or the larger id among tasks without a father, is taken later.
      return na->father ? na->child_index > nb->child_index : na->id > nb->id;
    }
    if (!na->father || !nb->father) return na->id > nb->id;  // inconsistent depths; stay total
    // Both sides climb one level together, so equal depths stay equal. Paths 0,1,4 and 0,2,0 are
    // decided at 1 against 2, and the first is taken earlier.
    na = na->father.get();
    nb = nb->father.get();
  }
}

}  // namespace

bool has_lower_priority(const AbstractTask &a, const AbstractTask &b) {
  return has_lower_priority(a, a.get_priority(), b, b.get_priority());
}

bool has_lower_priority(const AbstractTask &a, const std::vector<double> &pa,
                        const AbstractTask &b, const std::vector<double> &pb) {
  return lowerPriority(a, pa.data(), pa.size(), b, pb.data(), pb.size());
}

BfsMachineTaskManager::Entry::Entry(std::unique_ptr<AbstractTask> queued)
    : task(std::move(queued)) {
  const std::vector<double> priority = task->get_priority();
  size = priority.size();
  // Up to four values fit in head; with five, the whole vector goes to rest, so priority() can
  // return one contiguous array.
  if (size <= head.size()) {
    std::copy(priority.begin(), priority.end(), head.begin());
  } else {
    rest = priority;
  }
}

bool BfsMachineTaskManager::lower(const Entry &a, const Entry &b) {
  return lowerPriority(*a.task, a.priority(), a.size, *b.task, b.priority(), b.size);
}

void BfsMachineTaskManager::push_task(std::unique_ptr<AbstractTask> task) {
  // Built before the heap is touched, so an exception from get_priority leaves the queue
  // unchanged.
  Entry entry(std::move(task));
  tasks_.push_back(std::move(entry));
  size_t child = tasks_.size() - 1;
  while (child > 0) {
    const size_t parent = (child - 1) / 2;
    if (!lower(tasks_[parent], tasks_[child])) break;
    std::swap(tasks_[parent], tasks_[child]);
    child = parent;
  }
}

std::unique_ptr<AbstractTask> BfsMachineTaskManager::pop_task() {
  if (tasks_.empty()) return nullptr;
  std::unique_ptr<AbstractTask> top = std::move(tasks_.front().task);
  // The last entry fills the gap at the front and then sinks to its place.
  tasks_.front() = std::move(tasks_.back());
  tasks_.pop_back();
  const size_t n = tasks_.size();
  size_t parent = 0;
  for (;;) {
    size_t best = parent;
    const size_t left = 2 * parent + 1;
    const size_t right = left + 1;
    if (left < n && lower(tasks_[best], tasks_[left])) best = left;
    // Compared with the better of parent and left child, so the best of the three moves up.
    if (right < n && lower(tasks_[best], tasks_[right])) best = right;
    if (best == parent) break;
    std::swap(tasks_[parent], tasks_[best]);
    parent = best;
  }
  return top;
}

}  // namespace treesearch
