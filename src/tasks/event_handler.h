// The Clp event handler of the LP solves of sub-contexts: stops the solve with the search and
// moves the running task's targeted time stamp with the LP iterations done.
#pragma once

#include <ClpEventHandler.hpp>

#include <cstdint>

#include "tasks/sub_context.h"

namespace ombrix {

class EventHandler : public ClpEventHandler {
 public:
  EventHandler(MachineGlobalData *global_data, treesearch::AbstractTask *task,
               int32_t *iteration_count, const TimeStampDataRecord **starting_data);
  EventHandler(const EventHandler &other);
  EventHandler &operator=(const EventHandler &) = delete;
  ~EventHandler() override = default;

  // 0 stops the LP solve, -1 lets it go on.
  int event(Event whichEvent) override;
  // Takes the block of reserve() when there is one, so it cannot fail inside Clp, which deletes
  // its old handler before it clones the new one.
  ClpEventHandler *clone() const override;

  // Allocates the block of this thread's next clone (no-op when one is waiting); throws
  // std::bad_alloc before anything of Clp's is changed.
  static void reserve();
  static void *operator new(size_t size);
  static void operator delete(void *block) noexcept;

  MachineGlobalData *global_data_;
  treesearch::AbstractTask *task_;
  int32_t *iteration_count_;
  // The callback data's slot for the task's starting time-stamp data (filled at the first event).
  const TimeStampDataRecord **starting_data_;
};

}  // namespace ombrix
