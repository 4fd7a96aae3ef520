#include "platform/sdl_window.h"

#include <SDL.h>
#include <poll.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <SDL_syswm.h>

#include "graphics/surface.h"
#include "platform/window_module.h"

namespace {

// The default 640 x 350 screen is shown at the 4:3 shape of the monitor it
// was made for, i.e. like 640 x 480 square pixels; every other size has
// square pixels.
constexpr int kDefaultShownWidth = 640;
constexpr int kDefaultShownHeight = 480;
// The frame a window manager puts around the window, which cannot be asked
// for before the window exists: room for it, left and right, top and bottom.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
constexpr int kSmallestSide = 120;  // no window smaller than this either way
constexpr std::size_t kTitleSize = 600;

// A key that is not a character: the window's scan code and the key's row in
// the key table.
struct ScanCodeKey {
  SDL_Scancode scancode;
  KeyId key;
};

const ScanCodeKey kControlKeys[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEsc},     {SDL_SCANCODE_BACKSPACE, kKeyBackspace}, {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_RETURN, kKeyEnter},   {SDL_SCANCODE_RETURN2, kKeyEnter},       {SDL_SCANCODE_KP_ENTER, kKeyEnter},
    {SDL_SCANCODE_UP, kKeyUp},          {SDL_SCANCODE_DOWN, kKeyDown},           {SDL_SCANCODE_LEFT, kKeyLeft},
    {SDL_SCANCODE_RIGHT, kKeyRight},    {SDL_SCANCODE_HOME, kKeyHome},           {SDL_SCANCODE_END, kKeyEnd},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp},  {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},   {SDL_SCANCODE_INSERT, kKeyInsert},
    {SDL_SCANCODE_DELETE, kKeyDelete},  {SDL_SCANCODE_F1, kKeyF1},               {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_F3, kKeyF3},          {SDL_SCANCODE_F4, kKeyF4},               {SDL_SCANCODE_F5, kKeyF5},
    {SDL_SCANCODE_F6, kKeyF6},          {SDL_SCANCODE_F7, kKeyF7},               {SDL_SCANCODE_F8, kKeyF8},
    {SDL_SCANCODE_F9, kKeyF9},          {SDL_SCANCODE_F10, kKeyF10},             {SDL_SCANCODE_F11, kKeyF11},
    {SDL_SCANCODE_F12, kKeyF12},
};

// The keypad while it is not typing digits.
const ScanCodeKey kKeypadMovementKeys[] = {
    {SDL_SCANCODE_KP_8, kKeyUp},     {SDL_SCANCODE_KP_2, kKeyDown},     {SDL_SCANCODE_KP_4, kKeyLeft},
    {SDL_SCANCODE_KP_6, kKeyRight},  {SDL_SCANCODE_KP_7, kKeyHome},     {SDL_SCANCODE_KP_1, kKeyEnd},
    {SDL_SCANCODE_KP_9, kKeyPageUp}, {SDL_SCANCODE_KP_3, kKeyPageDown}, {SDL_SCANCODE_KP_0, kKeyInsert},
    {SDL_SCANCODE_KP_PERIOD, kKeyDelete},
};

// Ctrl with a key that makes a control character (letters are done apart):
// Ctrl+[ is 27, Esc; ^ and _ are on the 6 and - keys; Ctrl+2 (@, NUL) gave 0, 3.
struct ControlCharacter {
  SDL_Keycode keycode;
  ViewerKey key;
};

const ControlCharacter kControlCharacters[] = {
    {SDLK_LEFTBRACKET, {kEscapeCode, 0}}, {SDLK_BACKSLASH, {28, 0}}, {SDLK_RIGHTBRACKET, {29, 0}},
    {SDLK_6, {30, 0}},                    {SDLK_MINUS, {31, 0}},     {SDLK_SPACE, {32, 0}},
    {SDLK_2, {0, 3}},
};

// The key as the old keyboard gave it with the modifiers held.
template <std::size_t N>
bool keyForScancode(const ScanCodeKey (&table)[N], const SDL_Keysym& keysym, ViewerKey& key) {
  for (const ScanCodeKey& row : table) {
    if (row.scancode != keysym.scancode) continue;
    const KeyRow& known = kKeyTable[row.key];
    key = known.key;
    if ((keysym.mod & KMOD_CTRL) != 0 && known.ctrlScan != 0) key = {0, known.ctrlScan};
    else if ((keysym.mod & KMOD_ALT) != 0 && known.altScan != 0) key = {0, known.altScan};
    return true;
  }
  return false;
}

bool controlCharacter(SDL_Keycode keycode, ViewerKey& key) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    key = {static_cast<std::uint8_t>(keycode - SDLK_a + 1), 0};
    return true;
  }
  for (const ControlCharacter& row : kControlCharacters) {
    if (row.keycode != keycode) continue;
    key = row.key;
    return true;
  }
  return false;
}

// Keys that only change what other keys do, and make no key of their own.
bool isModifier(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_MODE;
}

// Whether the event after a key-down is the text that key types. SDL queues
// the two together, so the text is there already if there is one.
bool textFollows() {
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

// A key that gave its code at the key-down gives no second one by its text.
void dropTextOfKey() {
  SDL_Event text;
  if (textFollows()) SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
}

// Keys that give no character: the named keys, the keypad's movement keys,
// Ctrl with a key that makes a control character, and every other key but a
// modifier as a key without a code. Printable characters come as text events
// instead. A keypad key types a digit exactly when the window system makes
// text of it (Num Lock on, or Shift with it off), so its text decides, not
// SDL's idea of Num Lock.
bool keyFromKeyDown(const SDL_Keysym& keysym, ViewerKey& key) {
  if (keyForScancode(kKeypadMovementKeys, keysym, key)) return !textFollows();
  if (keyForScancode(kControlKeys, keysym, key)) return true;
  if ((keysym.mod & KMOD_CTRL) != 0 && controlCharacter(keysym.sym, key)) return true;
  if (isModifier(keysym.scancode) || textFollows()) return false;
  key = kUncodedKey;
  return true;
}

// One code for the first character of a text event: ASCII as itself,
// anything else as '?', which redraws as every character does. SDL sends no
// text for control characters, so no text is Esc or an extended key.
ViewerKey keyFromText(const char* text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  return {lead < 0x80 ? lead : static_cast<std::uint8_t>('?'), 0};
}

// The size the screen is shown at before any scaling.
SDL_Point shownSize(const Surface& screen, bool squarePixels) {
  if (!squarePixels && screen.width == kDefaultScreenWidth && screen.height == kDefaultScreenHeight) {
    return {kDefaultShownWidth, kDefaultShownHeight};
  }
  return {screen.width, screen.height};
}

// The largest area of the window with the shape the screen is shown at, centred.
SDL_Rect pictureArea(int windowWidth, int windowHeight, SDL_Point shown) {
  SDL_Rect area{0, 0, windowWidth, windowHeight};
  if (static_cast<long long>(windowWidth) * shown.y <= static_cast<long long>(windowHeight) * shown.x) {
    area.h = static_cast<int>(static_cast<long long>(windowWidth) * shown.y / shown.x);
  } else {
    area.w = static_cast<int>(static_cast<long long>(windowHeight) * shown.x / shown.y);
  }
  area.x = (windowWidth - area.w) / 2;
  area.y = (windowHeight - area.h) / 2;
  return area;
}

// One row of the scaled picture into the window surface, in its own format.
void putRow(SDL_Surface* target, int left, int top, const std::uint32_t* rgb, int width) {
  auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + top * target->pitch) + left;
  // The usual window formats on X take 0xRRGGBB as it is.
  if (target->format->format == SDL_PIXELFORMAT_RGB888 || target->format->format == SDL_PIXELFORMAT_ARGB8888) {
    const Uint32 alpha = target->format->Amask;
    for (int x = 0; x < width; ++x) row[x] = rgb[x] | alpha;
    return;
  }
  for (int x = 0; x < width; ++x) {
    const Uint32 pixel = SDL_MapRGB(target->format, rgb[x] >> 16 & 0xFF, rgb[x] >> 8 & 0xFF, rgb[x] & 0xFF);
    if (target->format->BytesPerPixel == 4) {
      row[x] = pixel;
    } else {
      SDL_Rect dot{left + x, top, 1, 1};
      SDL_FillRect(target, &dot, pixel);
    }
  }
}

// Where the window first stands, with its frame inside the usable work area
// (the desktop without its panels): twice the size the screen is shown at
// when that fits, else the largest area of that shape that does.
SDL_Rect startingPlace(SDL_Point shown) {
  SDL_Rect usable{0, 0, 2 * shown.x + kFrameWidth, 2 * shown.y + kFrameHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int width = SDL_max(usable.w - kFrameWidth, 1);
  const int height = SDL_max(usable.h - kFrameHeight, 1);
  SDL_Rect place{0, 0, 2 * shown.x, 2 * shown.y};
  if (width < place.w || height < place.h) {
    const SDL_Rect area = pictureArea(width, height, shown);
    place.w = SDL_max(area.w, kSmallestSide);
    place.h = SDL_max(area.h, kSmallestSide);
  }
  // The place asked for is that of the frame's corner (the window's gravity).
  place.x = usable.x + (width - place.w) / 2;
  place.y = usable.y + (height - place.h) / 2;
  return place;
}

bool environmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Video drivers that SDL falls back on when nothing can be shown.
bool showsNothing(const char* driver) {
  static const char* const kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};
  if (driver == nullptr) return true;
  for (const char* invisible : kInvisibleDrivers) {
    if (std::strcmp(driver, invisible) == 0) return true;
  }
  return false;
}

// The X connection the window's events come on, or -1 on another system.
int windowSystemConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

SdlWindow::SdlWindow(KeyScript& script, const char* fileName, const char* circuitName, FileWatch* watch)
    : script_(script), fileName_(fileName), circuitName_(circuitName), watch_(watch) {}

SdlWindow::~SdlWindow() {
  close();
  if (videoStarted_) SDL_Quit();
}

bool SdlWindow::start(char* error, std::size_t errorSize) {
  // A driver named by the user is taken as it is, even one that shows nothing.
  const bool driverChosen = environmentHas("SDL_VIDEODRIVER");
  if (!driverChosen && !environmentHas("DISPLAY") && !environmentHas("WAYLAND_DISPLAY")) {
    std::snprintf(error, errorSize, "no display for the window (DISPLAY is not set)%s", kSnapshotHint);
    return false;
  }
  // The window's own pixel buffer, no graphics card renderer: that would cost
  // a GL driver, about 100 MB and a crowd of threads for one still picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::snprintf(error, errorSize, "cannot open the display: %s%s", SDL_GetError(), kSnapshotHint);
    return false;
  }
  videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && showsNothing(driver)) {
    std::snprintf(error, errorSize, "no display for the window (only the \"%s\" video driver)%s",
                  driver ? driver : "none", kSnapshotHint);
    SDL_Quit();
    videoStarted_ = false;
    return false;
  }
  return true;
}

bool SdlWindow::open(const Surface& screen) { return openAt(shownSize(screen, squarePixels_)); }

bool SdlWindow::openVector(const VectorPicture& picture) { return openAt({picture.width, picture.height}); }

bool SdlWindow::openAt(SDL_Point shown) {
  if (window_ != nullptr) return true;
  char title[kTitleSize];
  formatTitle(title, sizeof title, nullptr);
  const SDL_Rect place = startingPlace(shown);
  window_ = SDL_CreateWindow(title, place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    const char* reason = SDL_GetError();
    std::fprintf(stderr, "velvis: cannot open the window: %s%s\n", reason[0] ? reason : "SDL gave no reason",
                 kSnapshotHint);
    return false;
  }
  SDL_StartTextInput();
  connection_ = windowSystemConnection(window_);
  return true;
}

// The file and the circuit; with --watch also the time of the picture, and
// the notice when it is not the file as it stands.
void SdlWindow::formatTitle(char* title, std::size_t titleSize, const ViewStatus* status) const {
  const int length = std::snprintf(title, titleSize, "velvis - %s - %s%s%s", baseName(fileName_),
                                   placePath_.empty() ? circuitName_ : placePath_.c_str(),
                                   placeUnder_.empty() ? "" : " - ", placeUnder_.c_str());
  if (status == nullptr || length < 0 || static_cast<std::size_t>(length) >= titleSize) return;
  char drawn[16] = "";
  std::tm local{};
  if (localtime_r(&status->drawnAt, &local) != nullptr) std::strftime(drawn, sizeof drawn, "%H:%M:%S", &local);
  std::snprintf(title + length, titleSize - static_cast<std::size_t>(length), " - drawn %s%s%s%s%s", drawn,
                status->notice ? " - " : "", status->notice && status->fileName ? baseName(status->fileName) : "",
                status->notice && status->fileName ? ": " : "", status->notice ? status->notice : "");
}

void SdlWindow::showStatus(const ViewStatus& status) {
  status_ = status;
  hasStatus_ = true;
  retitle();
}

void SdlWindow::showPlace(const char* path, const char* under) {
  const std::string newPath = path ? path : "", newUnder = under ? under : "";
  if (newPath == placePath_ && newUnder == placeUnder_) return;
  placePath_ = newPath;
  placeUnder_ = newUnder;
  retitle();
}

void SdlWindow::retitle() {
  if (window_ == nullptr) return;
  char title[kTitleSize];
  formatTitle(title, sizeof title, hasStatus_ ? &status_ : nullptr);
  SDL_SetWindowTitle(window_, title);
}

void SdlWindow::present(const Surface& screen) {
  shown_ = &screen;
  vector_ = nullptr;
  paint();
}

void SdlWindow::presentVector(const VectorPicture& picture) {
  vector_ = &picture;
  shown_ = nullptr;
  paint();
}

void SdlWindow::paint() {
  if (window_ == nullptr || (shown_ == nullptr && vector_ == nullptr)) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));  // black bars beside the picture
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  if (vector_ != nullptr) paintVector(target);
  else paintScreen(target);
  if (locked) SDL_UnlockSurface(target);
  SDL_UpdateWindowSurface(window_);
}

// A zoomed screen is shown in the shape of its screen at zoom 1, the
// pointer's positions in that one's pixels.
void SdlWindow::paintScreen(SDL_Surface* target) {
  const bool zoomed = zoomBase_.width > 0;
  const ScreenSize base = zoomed ? zoomBase_ : ScreenSize{shown_->width, shown_->height};
  Surface shape;
  shape.width = base.width;
  shape.height = base.height;
  const SDL_Rect area = pictureArea(target->w, target->h, shownSize(shape, squarePixels_));
  if (area.w <= 0 || area.h <= 0) return;
  frameLeft_ = area.x;
  frameTop_ = area.y;
  frameWidth_ = area.w;
  frameHeight_ = area.h;
  enlargement_ = static_cast<double>(area.w) / base.width;
  enlargementY_ = static_cast<double>(area.h) / base.height;
  makeAxisScale(columns_, shown_->width, area.w);
  makeAxisScale(rows_, shown_->height, area.h);
  startScaling(scaling_, area.w);
  scaledRow_.resize(static_cast<std::size_t>(area.w));
  for (int y = 0; y < area.h; ++y) {
    scaleRow(*shown_, columns_, rows_, y, scaling_, scaledRow_.data());
    putRow(target, area.x, area.y + y, scaledRow_.data(), area.w);
  }
}

// Drawn anew at the size of the window's picture area, so that it is as sharp
// there as at its own size. A picture that cannot be drawn leaves the bars' black.
void SdlWindow::paintVector(SDL_Surface* target) {
  const SDL_Rect area = pictureArea(target->w, target->h, {vector_->width, vector_->height});
  if (area.w <= 0 || area.h <= 0 || vector_->width <= 0) return;
  const FrameRequest request{area.w, area.h, static_cast<double>(area.w) / vector_->width};
  frameLeft_ = area.x;
  frameTop_ = area.y;
  frameWidth_ = area.w;
  frameHeight_ = area.h;
  enlargement_ = enlargementY_ = request.enlargement;
  frame_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
  if (!vector_->draw(vector_->context, request, frame_.data(), area.w)) return;
  for (int y = 0; y < area.h; ++y) {
    putRow(target, area.x, area.y + y, frame_.data() + static_cast<std::size_t>(y) * area.w, area.w);
  }
}

void SdlWindow::close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_ = nullptr;
  vector_ = nullptr;
  connection_ = -1;
}

std::uint8_t SdlWindow::readKeyCode() {
  if (scanQueued_) {
    scanQueued_ = false;
    return queuedScan_;
  }
  // A close request or a signal wins over the rest of the script.
  std::uint8_t code = 0;
  if (!quitRequested() && takeKeyCode(script_, code)) {
    if (code == 0) scanQueued_ = takeKeyCode(script_, queuedScan_);
    return code;
  }
  const ViewerKey key = waitForKey();
  if (key.code == 0) {
    queuedScan_ = key.scan;
    scanQueued_ = true;
  }
  return key.code;
}

// SDL turns SIGINT and SIGTERM, and the window's close button, into a quit
// event; a signal during a pass is waiting here for the next key read.
bool SdlWindow::quitRequested() {
  if (!videoStarted_) return false;
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

ViewerKey SdlWindow::waitForKey() {
  // Without a window no key can come: end the run as Esc does.
  if (window_ == nullptr) return {kEscapeCode, 0};
  SDL_Event event;
  ViewerKey key{kEscapeCode, 0};
  for (;;) {
    while (SDL_PollEvent(&event) != 0) {
      if (keyFromEvent(event, key)) return key;
    }
    if (watch_ != nullptr && takeSettledChange(*watch_)) return {kFileChangedCode, 0};
    if (!sleepUntilInput()) return {kEscapeCode, 0};
  }
}

// Sleeps until the X connection has something to read, the watched file
// changes or its burst of changes is over, or a signal comes. SIGINT and
// SIGTERM are held back from the last look at the queue until the sleep
// starts, so one that arrives in between still wakes it. (SDL_WaitEvent would
// also post wake-up messages to the window from a second connection, and the
// last of them can reach the server after the window is gone: an X error
// that ends the program with status 1.) False when the connection broke.
bool SdlWindow::sleepUntilInput() {
  if (connection_ < 0) return sleepOffX();
  sigset_t quitSignals;
  sigset_t previous;
  sigemptyset(&quitSignals);
  sigaddset(&quitSignals, SIGINT);
  sigaddset(&quitSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &quitSignals, &previous);
  SDL_PumpEvents();
  bool connected = true;
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    pollfd inputs[2] = {{connection_, POLLIN, 0}, {watch_ ? watch_->fd : -1, POLLIN, 0}};
    timespec timeout;
    const timespec* limit = watch_ ? timeUntilQuiet(*watch_, timeout) : nullptr;
    const int ready = ppoll(inputs, watch_ ? 2 : 1, limit, &previous);
    connected = ready < 0 ? errno == EINTR : (inputs[0].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    if (ready > 0 && (inputs[1].revents & POLLIN) != 0) takeFileEvents(*watch_);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return connected;
}

// Another window system than X: SDL's own wait, which with a watch has to
// look at the file's events every few milliseconds.
bool SdlWindow::sleepOffX() {
  if (watch_ == nullptr) return SDL_WaitEvent(nullptr) != 0;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(kQuietMilliseconds / 2));
  takeFileEvents(*watch_);
  return true;
}

bool SdlWindow::keyFromEvent(const SDL_Event& event, ViewerKey& key) {
  switch (event.type) {
    case SDL_QUIT:
      key = {kEscapeCode, 0};
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        key = {kEscapeCode, 0};
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED) {
        paint();
      }
      return false;
    case SDL_KEYDOWN:
      if (!keyFromKeyDown(event.key.keysym, key)) return false;
      dropTextOfKey();
      return true;
    case SDL_TEXTINPUT:
      if (event.text.text[0] == '\0') return false;
      key = keyFromText(event.text.text);
      return true;
    default:
      return false;
  }
}

ViewerInput SdlWindow::readInput() {
  ViewerInput input;
  if (!quitRequested() && takeScriptInput(script_, input)) return input;
  return waitForInput();
}

// As waitForKey, with what the pointer does over the picture.
ViewerInput SdlWindow::waitForInput() {
  ViewerInput input;
  input.key = {kEscapeCode, 0};
  if (window_ == nullptr) return input;
  SDL_Event event;
  for (;;) {
    while (SDL_PollEvent(&event) != 0) {
      if (inputFromEvent(event, input)) return input;
    }
    if (watch_ != nullptr && takeSettledChange(*watch_)) {
      input = {};
      input.key = {kFileChangedCode, 0};
      return input;
    }
    if (!sleepUntilInput()) {
      input = {};
      input.key = {kEscapeCode, 0};
      return input;
    }
  }
}

// The picture pixel under the window pixel (x, y); false off the picture.
bool SdlWindow::pointerAt(int windowX, int windowY, PointerInput& pointer) const {
  if (frameWidth_ <= 0 || windowX < frameLeft_ || windowY < frameTop_ || windowX >= frameLeft_ + frameWidth_ ||
      windowY >= frameTop_ + frameHeight_) {
    return false;
  }
  pointer.x = (windowX - frameLeft_) / enlargement_;
  pointer.y = (windowY - frameTop_) / enlargementY_;
  return true;
}

bool SdlWindow::pointerNow(PointerInput& pointer) const {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return SDL_GetMouseFocus() == window_ && pointerAt(x, y, pointer);
}

bool SdlWindow::inputFromEvent(const SDL_Event& event, ViewerInput& input) {
  input = {};
  switch (event.type) {
    case SDL_MOUSEWHEEL: {
      const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (notches == 0 || !pointerNow(input.pointer)) return false;
      input.isPointer = input.pointerKnown = true;
      input.pointer.action = notches > 0 ? PointerAction::ZoomIn : PointerAction::ZoomOut;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return inputFromButton(event, input);
    case SDL_MOUSEMOTION: return inputFromMotion(event, input);
    case SDL_KEYDOWN:
      if (inputFromKey(event, input)) return true;
      [[fallthrough]];
    default:
      if (!keyFromEvent(event, input.key)) return false;
      input.shift = event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_SHIFT) != 0;
      input.pointerKnown = pointerNow(input.pointer);
      return true;
  }
}

// The keys that act at the pointer: Ctrl with +, - and 0 zoom, Alt+Left goes back.
bool SdlWindow::inputFromKey(const SDL_Event& event, ViewerInput& input) {
  const SDL_Keysym& keysym = event.key.keysym;
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0, alt = (keysym.mod & KMOD_ALT) != 0;
  PointerAction action;
  if (ctrl && (keysym.sym == SDLK_PLUS || keysym.sym == SDLK_EQUALS || keysym.sym == SDLK_KP_PLUS)) {
    action = PointerAction::ZoomIn;
  } else if (ctrl && (keysym.sym == SDLK_MINUS || keysym.sym == SDLK_KP_MINUS)) {
    action = PointerAction::ZoomOut;
  } else if (ctrl && (keysym.sym == SDLK_0 || keysym.sym == SDLK_KP_0)) {
    action = PointerAction::ZoomReset;
  } else if (alt && keysym.scancode == SDL_SCANCODE_LEFT) {
    action = PointerAction::Back;
  } else {
    return false;
  }
  dropTextOfKey();
  // Away from the picture the keys zoom about its middle.
  if (!pointerNow(input.pointer)) {
    input.pointer.x = frameWidth_ / enlargement_ / 2;
    input.pointer.y = frameHeight_ / enlargementY_ / 2;
  }
  input.isPointer = input.pointerKnown = true;
  input.pointer.action = action;
  return true;
}

// The left or middle button drags, or clicks when it comes up where it went
// down; the right button and the back button go back.
bool SdlWindow::inputFromButton(const SDL_Event& event, ViewerInput& input) {
  const SDL_MouseButtonEvent& button = event.button;
  const bool drags = button.button == SDL_BUTTON_LEFT || button.button == SDL_BUTTON_MIDDLE;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    if (drags) {
      dragging_ = pointerAt(button.x, button.y, input.pointer);
      dragMoved_ = false;
      return false;
    }
    if (button.button != SDL_BUTTON_RIGHT && button.button != SDL_BUTTON_X1) return false;
    input.isPointer = true;
    input.pointer.action = PointerAction::Back;
    return true;
  }
  if (!drags || !dragging_) return false;
  dragging_ = false;
  if (dragMoved_ || button.button != SDL_BUTTON_LEFT || !pointerAt(button.x, button.y, input.pointer)) return false;
  input.isPointer = input.pointerKnown = true;
  input.pointer.action = PointerAction::Click;
  return true;
}

// While a button is down, a move drags the picture along (the moves queued
// right behind it taken at once); otherwise it names what is under the pointer.
bool SdlWindow::inputFromMotion(const SDL_Event& event, ViewerInput& input) {
  int dx = event.motion.xrel, dy = event.motion.yrel, x = event.motion.x, y = event.motion.y;
  // Only the moves next in the queue: one after a button's release is no drag.
  SDL_Event next;
  while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_MOUSEMOTION && SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) {
    dx += next.motion.xrel;
    dy += next.motion.yrel;
    x = next.motion.x;
    y = next.motion.y;
  }
  input.isPointer = true;
  input.pointerKnown = pointerAt(x, y, input.pointer);
  if (!dragging_) {
    input.pointer.action = PointerAction::Hover;
    return true;
  }
  if (dx == 0 && dy == 0) return false;
  dragMoved_ = true;
  input.pointer.action = PointerAction::Drag;
  input.pointer.dx = dx / enlargement_;
  input.pointer.dy = dy / enlargementY_;
  return true;
}
