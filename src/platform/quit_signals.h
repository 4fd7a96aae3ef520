#pragma once

#include <csignal>

// SIGINT, SIGTERM and SIGHUP end a run as they end any program, but never
// leave a temporary output file behind: the one being written is removed
// first. With --watch, SIGINT and SIGTERM are held back instead and end the
// run at its next wait for a change, except while it waits on another program.

// Creates a temporary file from `pattern` as mkostemp does (O_CLOEXEC), so
// that a quit signal removes it before it ends the run. Any number at once,
// all made and released by the one thread that takes the quit signals. The
// descriptor, or -1 with errno.
int createGuardedTemporary(char* pattern);

// Gives the guarded temporary `from` the name `to`, or with `to` null removes
// it; either way a quit signal leaves it alone from then on. 0, or the errno
// of the rename (the temporary is removed then).
int releaseGuardedTemporary(const char* from, const char* to);

// A thread other than the one writing files calls this first: a quit
// signal then never comes to it while the temporaries' list is changed.
void keepQuitSignalsAway();

// From here on SIGINT and SIGTERM are held back until waitForChange, which
// they end: a picture being written to a file is never cut off.
void holdQuitSignals();

// Whether a held SIGINT or SIGTERM has come: the run should end.
bool quitSignalCame();

// Between these two the run waits on another program (the reader of a FIFO,
// a pipe or a socket that the picture is written through): a quit signal
// ends it at once, even while the signals are held.
void beginStreamWait();
void endStreamWait();

// The mask to sleep with while the signals are held, so that a quit signal
// ends the sleep.
void quitWakingMask(sigset_t& mask);
