// The SIGINT handler of the tree search and its installation around each search.
#include "treesearch/interrupt.h"

#include <csignal>
#include <mutex>

namespace treesearch {

std::atomic<int> sigint_received{0};

void on_sigint(int) { sigint_received.store(1); }

namespace {

std::mutex scopeMutex;
int activeSearches = 0;
struct sigaction previousAction;

}  // namespace

SigintScope::SigintScope() {
  std::lock_guard<std::mutex> lock(scopeMutex);
  if (activeSearches++ > 0) return;
  sigint_received.store(0);
  struct sigaction action {};
  action.sa_handler = on_sigint;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousAction);
}

SigintScope::~SigintScope() {
  std::lock_guard<std::mutex> lock(scopeMutex);
  if (--activeSearches > 0) return;
  sigaction(SIGINT, &previousAction, nullptr);
}

}  // namespace treesearch
