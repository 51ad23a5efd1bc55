// Ctrl-C during a tree search. While a search runs, SIGINT sets sigint_received, which stops the
// search in an orderly way; the previous disposition is restored when the last running search
// ends, and the flag is cleared when a search starts while no other runs.
#pragma once

#include <atomic>

namespace treesearch {

static_assert(std::atomic<int>::is_always_lock_free, "the interrupt flag is written by a handler");

// 0, or 1 once SIGINT arrived during the current searches.
extern std::atomic<int> sigint_received;

// The SIGINT handler: sets the flag; the signal number is not used.
void on_sigint(int signal_number);

// Installs on_sigint for the lifetime of one search (searches may overlap on several threads).
class SigintScope {
 public:
  SigintScope();
  ~SigintScope();
  SigintScope(const SigintScope &) = delete;
  SigintScope &operator=(const SigintScope &) = delete;
};

}  // namespace treesearch
