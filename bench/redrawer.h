#pragma once

// One circuit of a file drawn in-process without a window, and redrawn the
// way a key press redraws it: the screen is whitened and a fresh pass reads
// the file from its first line.

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/surface.h"
#include "platform/headless_frontend.h"
#include "platform/keys.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

class Redrawer {
 public:
  Redrawer(std::string path, std::string circuit)
      : path_(std::move(path)), circuit_(std::move(circuit)), console_(std::fopen("/dev/null", "w")) {
    state_->schematic.screen = screen_.get();
    state_->frontend = &frontend_;
    state_->console = console_;
    state_->fileName = path_.c_str();
    state_->requestedCircuit = circuit_.c_str();
  }
  ~Redrawer() { std::fclose(console_); }
  Redrawer(const Redrawer&) = delete;
  Redrawer& operator=(const Redrawer&) = delete;

  // The first pass, which finds the circuit and opens the screen. False when
  // the file cannot be read or has no circuit of that name.
  bool open() { return runDrawingPass(*state_) == PassOutcome::Finished && state_->inCircuit; }

  // One pass over the file, whether or not it finds the circuit.
  bool pass() { return runDrawingPass(*state_) == PassOutcome::Finished; }

  // Whitens the screen as the key wait does after a key, then draws again.
  bool redraw() {
    keys_.codes.clear();
    keys_.next = 0;
    pushKey(keys_, ViewerKey{'r', 0});
    if (awaitKey(*state_) != KeyOutcome::Redraw) return false;
    return open();
  }

 private:
  std::string path_;
  std::string circuit_;
  std::FILE* console_;
  // Large (the 64 KiB read block): on the heap.
  std::unique_ptr<Surface> screen_ = std::make_unique<Surface>();
  std::unique_ptr<ViewerState> state_ = std::make_unique<ViewerState>();
  KeyScript keys_;
  HeadlessFrontend frontend_{keys_};
};
