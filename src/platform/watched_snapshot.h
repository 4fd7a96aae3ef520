#pragma once

#include <cstdint>

#include "platform/file_watch.h"
#include "platform/frontend.h"
#include "platform/keys.h"

// Writes the picture(s) of the screen as it stands; false when one failed
// (after saying why). The run goes on either way.
using PictureWriter = bool (*)(const Surface& screen, void* context);

// No window, with --watch: the keys of the script first; at every key wait
// after them the picture is written, unless it is the last one shown again,
// and the run sleeps until the file has changed (a redraw) or SIGINT or
// SIGTERM ends it (Esc).
class WatchedSnapshot final : public Frontend {
 public:
  WatchedSnapshot(KeyScript& script, FileWatch& watch, const char* fileName, PictureWriter write, void* context)
      : script_(script), watch_(watch), fileName_(fileName), write_(write), context_(context) {}

  bool open(const Surface&) override { return true; }
  void present(const Surface& screen) override { screen_ = &screen; }
  void showStatus(const ViewStatus& status) override { status_ = status; }
  std::uint8_t readKeyCode() override;
  // The script's inputs, pointer ones among them, then as readKeyCode.
  ViewerInput readInput() override;
  void close() override {}

  // How many times the picture(s) were written, or tried.
  int writes() const { return writes_; }

 private:
  KeyScript& script_;
  FileWatch& watch_;
  const char* fileName_;
  PictureWriter write_;
  void* context_;
  const Surface* screen_ = nullptr;
  ViewStatus status_ = {};
  const char* noticeSaid_ = nullptr;
  const char* noticeFileSaid_ = nullptr;
  int writes_ = 0;
};
