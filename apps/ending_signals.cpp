/*
 * Routes SIGINT, SIGTERM and SIGHUP to one detached thread that waits for them with sigwait, so
 * registered clean-ups run as ordinary code under one recursive mutex. A SIGINT goes to the
 * interrupt handler when one is set. Any other signal taken runs every clean-up newest first,
 * restores the default action and raises the signal again. EndingSignalsHeld holds that same
 * mutex, so a signal that comes while one is alive waits until the holder has registered its
 * clean-up.
 */
#include "apps/ending_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <thread>

namespace simulator {
namespace {

struct Cleanups {
  // Recursive, so a thread that holds EndingSignalsHeld can still register or forget a clean-up
  // without deadlocking.
  std::recursive_mutex mutex;
  std::map<int, std::function<void()>> byToken;
  // Tokens only grow, so the map's order is registration order and reverse iteration runs the
  // newest clean-up first.
  int nextToken = 1;
  std::function<void()> interrupt;  // guarded by mutex
};

Cleanups& cleanups() {
  static auto* c = new Cleanups();  // the signal thread may use it while statics are destroyed
  return *c;
}

// The signals taken, less those the program was started with ignored.
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) sigaddset(&set, signal);
  }
  return set;
}

[[noreturn]] void endBy(int signal) {
  {
    std::lock_guard lock(cleanups().mutex);
    for (auto it = cleanups().byToken.rbegin(); it != cleanups().byToken.rend(); ++it) it->second();
  }
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  // catchEndingSignals blocked the signal in every thread, so it must be unblocked here before the
  // raise can deliver it with its default action.
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::raise(signal);
  _exit(128 + signal);  // only if the signal's default action did not end the process
}

}  // namespace

void catchEndingSignals() {
  sigset_t set = endingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int signal = 0;
      // A failed sigwait is retried until it reports a signal.
      while (sigwait(&set, &signal) != 0) {
      }
      if (signal == SIGINT) {
        std::function<void()> interrupt;
        {
          std::lock_guard lock(cleanups().mutex);
          interrupt = cleanups().interrupt;
        }
        if (interrupt) {
          interrupt();
          continue;
        }
      }
      endBy(signal);
    }
  }).detach();
}

int onEndingSignal(std::function<void()> cleanup) {
  std::lock_guard lock(cleanups().mutex);
  int token = cleanups().nextToken++;
  cleanups().byToken.emplace(token, std::move(cleanup));
  return token;
}

void forgetEndingCleanup(int token) {
  std::lock_guard lock(cleanups().mutex);
  cleanups().byToken.erase(token);
}

void setInterruptHandler(std::function<void()> handler) {
  std::lock_guard lock(cleanups().mutex);
  cleanups().interrupt = std::move(handler);
}

EndingSignalsHeld::EndingSignalsHeld() : lock_(cleanups().mutex) {}

}  // namespace simulator
