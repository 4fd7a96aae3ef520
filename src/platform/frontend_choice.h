#pragma once

#include <optional>

#include "platform/file_watch.h"
#include "platform/frontend.h"
#include "platform/headless_frontend.h"
#include "platform/keys.h"
#include "platform/watched_snapshot.h"
#include "platform/window_module.h"

enum class FrontendKind { Headless, WatchedHeadless, Window };

// The front end of a run: a window only when a circuit will be drawn and no
// snapshot is asked for; a snapshot with --watch writes its picture again
// after every change; everything else (listings, snapshots) goes headless.
FrontendKind frontendKindFor(bool drawsCircuit, bool writesSnapshot, bool watches);

// What a front end is made from; a kind leaves the fields it does not use.
struct FrontendRequest {
  FrontendKind kind = FrontendKind::Headless;
  KeyScript* keys = nullptr;
  FileWatch* watch = nullptr;         // watched: the file's watch (a window's may be null)
  const char* fileName = nullptr;     // the window's title; the watched one's notices
  const char* circuitName = nullptr;  // the window's title
  PictureWriter write = nullptr;      // watched headless: writes the picture at every wait
  void* writeContext = nullptr;
};

// The one front end made for a run, from its request, living as long as this.
class MadeFrontend {
 public:
  explicit MadeFrontend(const FrontendRequest& request);
  MadeFrontend(const MadeFrontend&) = delete;
  MadeFrontend& operator=(const MadeFrontend&) = delete;

  Frontend& frontend() { return *frontend_; }
  // How many times a watched headless front end wrote the picture, or tried; 0 for the others.
  int writes() const { return watched_ ? watched_->writes() : 0; }

 private:
  std::optional<HeadlessFrontend> headless_;
  std::optional<WatchedSnapshot> watched_;
  std::optional<ModuleWindow> window_;
  Frontend* frontend_ = nullptr;
};
