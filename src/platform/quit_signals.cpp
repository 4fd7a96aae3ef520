#include "platform/quit_signals.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The temporaries not yet released, read by the handler: changed only while
// the quit signals are blocked, so that it never sees a name half copied, a
// file not yet made or the list being moved. Only the thread that writes
// files takes the signals (the others keep them away).
char** gTemporaries = nullptr;
std::size_t gTemporaryCount = 0;
std::size_t gTemporaryRoom = 0;

volatile std::sig_atomic_t gHeld = 0;       // SIGINT and SIGTERM are held back (--watch)
volatile std::sig_atomic_t gEndAtOnce = 0;  // held, but the run waits on another program
volatile std::sig_atomic_t gQuitSignal = 0;

bool isHeld(int signal) { return gHeld != 0 && gEndAtOnce == 0 && signal != SIGHUP; }

// Async-signal-safe only. The signal is raised again with its default
// action once the temporary is gone, so the run ends as the signal asked
// and the parent sees which signal it was.
void onQuitSignal(int signal) {
  if (isHeld(signal)) {
    gQuitSignal = signal;
    return;
  }
  for (std::size_t i = 0; i < gTemporaryCount; ++i) unlink(gTemporaries[i]);
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

sigset_t quitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  return signals;
}

// The ones that --watch holds back: SIGHUP ends a watched run as any other.
sigset_t heldSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM}) sigaddset(&signals, signal);
  return signals;
}

void catchSignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  action.sa_mask = quitSignals();  // one handler at a time
  sigaction(signal, &action, nullptr);
}

// A signal that the run was started with ignored stays ignored (nohup, a
// background job); one already caught is caught by this same handler.
void catchQuitSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) catchSignal(signal);
  }
}

sigset_t blockQuitSignals() {
  const sigset_t signals = quitSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &signals, &previous);
  return previous;
}

void restoreSignals(const sigset_t& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

// With the quit signals blocked. False, with errno, when there is no room.
bool rememberTemporary(const char* name) {
  if (gTemporaryCount == gTemporaryRoom) {
    const std::size_t room = gTemporaryRoom == 0 ? 16 : 2 * gTemporaryRoom;
    void* grown = std::realloc(gTemporaries, room * sizeof(char*));
    if (grown == nullptr) return false;
    gTemporaries = static_cast<char**>(grown);
    gTemporaryRoom = room;
  }
  char* copy = strdup(name);
  if (copy == nullptr) return false;
  gTemporaries[gTemporaryCount++] = copy;
  return true;
}

// With the quit signals blocked. Released mostly in the order made: the
// search starts at the first.
void forgetTemporary(const char* name) {
  for (std::size_t i = 0; i < gTemporaryCount; ++i) {
    if (std::strcmp(gTemporaries[i], name) != 0) continue;
    std::free(gTemporaries[i]);
    std::memmove(gTemporaries + i, gTemporaries + i + 1, (gTemporaryCount - i - 1) * sizeof(char*));
    --gTemporaryCount;
    return;
  }
}

}  // namespace

int createGuardedTemporary(char* pattern) {
  catchQuitSignals();
  const sigset_t previous = blockQuitSignals();
  int fd = mkostemp(pattern, O_CLOEXEC);
  int reason = errno;
  if (fd >= 0 && !rememberTemporary(pattern)) {
    reason = ENOMEM;
    unlink(pattern);
    close(fd);
    fd = -1;
  }
  restoreSignals(previous);
  errno = reason;
  return fd;
}

int releaseGuardedTemporary(const char* from, const char* to) {
  const sigset_t previous = blockQuitSignals();
  int reason = 0;
  if (to != nullptr && std::rename(from, to) != 0) reason = errno;
  if (to == nullptr || reason != 0) unlink(from);
  forgetTemporary(from);
  restoreSignals(previous);
  return reason;
}

void keepQuitSignalsAway() {
  const sigset_t signals = quitSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void holdQuitSignals() {
  gHeld = 1;
  for (int signal : {SIGINT, SIGTERM}) catchSignal(signal);
  catchQuitSignals();  // SIGHUP
  const sigset_t held = heldSignals();
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

bool quitSignalCame() { return gQuitSignal != 0; }

void beginStreamWait() {
  if (gHeld == 0) return;
  gEndAtOnce = 1;
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  quitWakingMask(mask);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void endStreamWait() {
  if (gHeld == 0 || gEndAtOnce == 0) return;
  const sigset_t held = heldSignals();
  sigprocmask(SIG_BLOCK, &held, nullptr);
  gEndAtOnce = 0;
}

void quitWakingMask(sigset_t& mask) {
  sigdelset(&mask, SIGINT);
  sigdelset(&mask, SIGTERM);
}
