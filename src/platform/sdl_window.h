#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_watch.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/picture_scale.h"

struct SDL_Point;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

// The real window: shows the screen scaled to the window and turns the
// keyboard into the viewer's key codes. Keys of the script come first.
class SdlWindow final : public Frontend {
 public:
  SdlWindow(KeyScript& script, const char* fileName, const char* circuitName, FileWatch* watch);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL video. False, with a message in `error`, when there is no
  // display that would show the window.
  bool start(char* error, std::size_t errorSize);

  void useSquarePixels() override { squarePixels_ = true; }
  bool open(const Surface& screen) override;
  void present(const Surface& screen) override;
  void showScreenAs(ScreenSize atZoomOne) override { zoomBase_ = atZoomOne; }
  bool openVector(const VectorPicture& picture) override;
  void presentVector(const VectorPicture& picture) override;
  void showStatus(const ViewStatus& status) override;
  std::uint8_t readKeyCode() override;
  ViewerInput readInput() override;
  void showPlace(const char* path, const char* under) override;
  void close() override;

 private:
  bool quitRequested();
  ViewerKey waitForKey();
  bool keyFromEvent(const SDL_Event& event, ViewerKey& key);
  ViewerInput waitForInput();
  bool inputFromEvent(const SDL_Event& event, ViewerInput& input);
  bool inputFromKey(const SDL_Event& event, ViewerInput& input);
  bool inputFromButton(const SDL_Event& event, ViewerInput& input);
  bool inputFromMotion(const SDL_Event& event, ViewerInput& input);
  bool pointerAt(int windowX, int windowY, PointerInput& pointer) const;
  bool pointerNow(PointerInput& pointer) const;
  void retitle();
  bool openAt(SDL_Point shown);
  void paint();
  void paintScreen(SDL_Surface* target);
  void paintVector(SDL_Surface* target);
  bool sleepUntilInput();
  bool sleepOffX();
  void formatTitle(char* title, std::size_t titleSize, const ViewStatus* status) const;

  KeyScript& script_;
  const char* fileName_;
  const char* circuitName_;
  FileWatch* watch_;  // null without --watch
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  int connection_ = -1;             // the X connection of the window, if it is on X
  const Surface* shown_ = nullptr;  // the screen last presented, for repaints
  const VectorPicture* vector_ = nullptr;  // or the picture drawn as vectors
  std::vector<std::uint32_t> frame_;       // the vector picture at the window's size
  int frameLeft_ = 0, frameTop_ = 0;       // where it stands in the window
  int frameWidth_ = 0, frameHeight_ = 0;
  double enlargement_ = 1;                 // its pixels per picture pixel, across
  double enlargementY_ = 1;                // and down (the classic screen's pixels are not square)
  ScreenSize zoomBase_ = {0, 0};           // a zoomed screen's size at zoom 1 (0 x 0: not zoomed)
  bool dragging_ = false;                  // a button is down over the picture
  bool dragMoved_ = false;                 // and has moved: no click when it comes up
  std::string placePath_;                  // the title's path and part under the pointer
  std::string placeUnder_;
  ViewStatus status_ = {};                 // the last --watch status, for a new title
  bool hasStatus_ = false;
  AxisScale columns_;               // how the screen maps onto the window, per side
  AxisScale rows_;
  ScaleWork scaling_;
  std::vector<std::uint32_t> scaledRow_;  // one row of the window's picture
  std::uint8_t queuedScan_ = 0;     // second byte of an extended key
  bool scanQueued_ = false;
  bool squarePixels_ = false;  // also for a screen of the default size
};
