// Diagnostics of the tree search: the Gantt files written at the end of run and the default
// debug trace of a time-stamp change.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "treesearch/machine_global_data.h"

namespace treesearch {

namespace {

// Writes two semicolon-separated files from the records collected during the search, and prints a
// progress summary to standard output. Both files go through a helper that truncates an existing
// file and throws when the path can't be opened, so a failure on the second file leaves the first
// one written. Neither method locks the mutex, although both read shared members.
std::ofstream openTraceFile(const std::string &path) {
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) throw std::runtime_error("Unable to open file \"" + path + "\".");
  return out;
}

}  // namespace

void AbstractMachineGlobalData::write_gantt_files() {
  std::ofstream tasks = openTraceFile(gantt_file_prefix_ + "_tasks.csv");
  tasks << "TASK;POSITION;START;END;THREAD;TIME_STAMP;TARGETED_TIME_STAMP;NODE_ID;FATHER_NODE_ID;"
           "EXTRA"
        << std::endl;
  for (const GanttTask &g : gantt_tasks_) {
    tasks << g.name << ';' << g.position << ';' << g.start << ';' << g.end << ';' << g.thread << ';'
          << g.time_stamp << ';' << g.targeted_time_stamp << ';' << g.node_id << ';'
          << g.father_node_id << ';' << g.extra << std::endl;
  }
  std::ofstream changes = openTraceFile(gantt_file_prefix_ + "_time_stamp_changes.csv");
  changes << "TIME_STAMP;START" << std::endl;
  for (const auto &change : time_stamp_changes_) {
    changes << change.first << ';' << change.second << std::endl;
  }
}

void AbstractMachineGlobalData::report_time_stamp_change() {
  // Throws std::out_of_range before anything is printed if the current time stamp has no record.
  const AbstractTimeStampData &d = get_current_time_stamp_data();
  std::cout << "Pass to time stamp " << current_time_stamp_ << "; Time: " << get_elapsed_time()
            << "." << std::endl;
  // The task manager pointer may still be null, in which case its queue counts as 0.
  std::cout << "Tasks - Not yet: " << not_yet_available_tasks_.size()
            << "; Task manager: " << (task_manager_ ? task_manager_->size() : 0)
            << "; Current: " << current_time_stamp_tasks_.size()
            << "; Running: " << running_task_count_ << "; Finished: " << finished_task_count_
            << "." << std::endl;
  // The counts include those carried over from earlier time stamps; 10 created and 7 processed
  // nodes print 3 unprocessed.
  std::cout << "Nodes - Created nodes: " << d.created_node_count_
            << "; Processed nodes: " << d.processed_node_count_
            << "; Unprocessed nodes: " << (d.created_node_count_ - d.processed_node_count_) << "."
            << std::endl;
}

}  // namespace treesearch
