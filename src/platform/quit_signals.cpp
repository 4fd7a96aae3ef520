#include "platform/quit_signals.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Read by the handler: changed only while the quit signals are blocked, so
// that it never sees a name half copied or a file not yet made.
char gTemporary[PATH_MAX];
volatile std::sig_atomic_t gHasTemporary = 0;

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
  if (gHasTemporary != 0) unlink(gTemporary);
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

}  // namespace

int createGuardedTemporary(char* pattern) {
  catchQuitSignals();
  if (std::strlen(pattern) >= sizeof gTemporary) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const sigset_t previous = blockQuitSignals();
  const int fd = mkostemp(pattern, O_CLOEXEC);
  const int reason = errno;
  if (fd >= 0) {
    std::strcpy(gTemporary, pattern);
    gHasTemporary = 1;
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
  gHasTemporary = 0;
  restoreSignals(previous);
  return reason;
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
