/*
 * Serves the script's inputs first, then makes each further wait write the picture or print the
 * notice before sleeping until the watch reports a change or a quit.
 */
#include "platform/watched_snapshot.h"

#include <cstdio>

std::uint8_t WatchedSnapshot::readKeyCode() {
  std::uint8_t code = kEscapeCode;
  if (takeKeyCode(script_, code)) return code;
  if (status_.notice == nullptr) {
    noticeSaid_ = nullptr;
    if (screen_ != nullptr) write_(*screen_, context_);
    ++writes_;
  } else if (status_.notice != noticeSaid_ || status_.fileName != noticeFileSaid_) {
    // Said once for as long as it lasts; the picture on disk stays the last one.
    std::fprintf(stderr, "velvis: %s: %s\n", status_.fileName ? status_.fileName : fileName_, status_.notice);
    // Both are compared as pointers, so equal text at another address is said again.
    noticeSaid_ = status_.notice;
    noticeFileSaid_ = status_.fileName;
  }
  return waitForChange(watch_) == ChangeWait::Quit ? kEscapeCode : kFileChangedCode;
}

ViewerInput WatchedSnapshot::readInput() {
  ViewerInput input;
  if (takeScriptInput(script_, input)) return input;
  input.key = {readKeyCode(), 0};
  return input;
}
