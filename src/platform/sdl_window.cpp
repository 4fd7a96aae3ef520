#include "platform/sdl_window.h"

#include <SDL.h>
#include <poll.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL_syswm.h>

#include "graphics/surface.h"
#include "platform/window_module.h"

namespace {

// The default 640 x 350 screen is shown at the 4:3 shape of the monitor it
// was made for, i.e. like 640 x 480 square pixels; every other size has
// square pixels.
constexpr int kDefaultShownWidth = 640;
constexpr int kDefaultShownHeight = 480;
constexpr int kTitleBarAllowance = 40;
constexpr int kSmallestSide = 120;  // no window smaller than this either way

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

template <std::size_t N>
bool keyForScancode(const ScanCodeKey (&table)[N], SDL_Scancode scancode, ViewerKey& key) {
  for (const ScanCodeKey& row : table) {
    if (row.scancode != scancode) continue;
    key = kKeyTable[row.key].key;
    return true;
  }
  return false;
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
// and Ctrl with a letter as its control code. Printable characters come as
// text events instead. A keypad
// key types a digit exactly when the window system makes text of it (Num Lock
// on, or Shift with it off), so its text decides, not SDL's idea of Num Lock.
bool keyFromKeyDown(const SDL_Keysym& keysym, ViewerKey& key) {
  if (keyForScancode(kKeypadMovementKeys, keysym.scancode, key)) return !textFollows();
  if (keyForScancode(kControlKeys, keysym.scancode, key)) return true;
  if ((keysym.mod & KMOD_CTRL) != 0 && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    key = {static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1), 0};
    return true;
  }
  return false;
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

// Nearest neighbour sampled at pixel centres: window pixel d of `shown` shows
// the picture pixel under (d + 1/2) * picture / shown, the one before when that
// falls on a boundary between two (as ImageMagick's -sample does). This is the
// first window pixel that shows picture pixel `source` or a later one.
int firstShowing(int source, int picture, int shown) {
  const long long numerator = 2LL * source * shown + 1 - picture;
  if (numerator <= 0) return 0;
  return static_cast<int>((numerator + 2LL * picture - 1) / (2LL * picture));
}

// One picture row as runs of one colour, each filled over the window rows
// that show it.
void paintRow(SDL_Surface* target, const std::uint8_t* row, int width, const SDL_Rect& area, int top, int height,
              const Uint32* colours) {
  int runStart = 0;
  while (runStart < width) {
    int runEnd = runStart + 1;
    while (runEnd < width && row[runEnd] == row[runStart]) ++runEnd;
    const int left = firstShowing(runStart, width, area.w);
    const int right = firstShowing(runEnd, width, area.w);
    if (right > left) {
      SDL_Rect run{area.x + left, top, right - left, height};
      SDL_FillRect(target, &run, colours[row[runStart] & 15]);
    }
    runStart = runEnd;
  }
}

void paintPicture(SDL_Surface* target, const Surface& screen, bool squarePixels) {
  Uint32 colours[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = kEgaPalette[i];
    colours[i] = SDL_MapRGB(target->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  SDL_FillRect(target, nullptr, colours[0]);  // black bars beside the picture
  const SDL_Rect area = pictureArea(target->w, target->h, shownSize(screen, squarePixels));
  for (int y = 0; y < screen.height; ++y) {
    const int top = firstShowing(y, screen.height, area.h);
    const int bottom = firstShowing(y + 1, screen.height, area.h);
    if (bottom > top) paintRow(target, rowOf(screen, y), screen.width, area, area.y + top, bottom - top, colours);
  }
}

// Twice the size the screen is shown at when the desktop has room for it,
// else that size, else the largest area of that shape that fits.
SDL_Point startingSize(const Surface& screen, bool squarePixels) {
  const SDL_Point shown = shownSize(screen, squarePixels);
  SDL_Rect usable{0, 0, shown.x, shown.y + kTitleBarAllowance};
  SDL_GetDisplayUsableBounds(0, &usable);
  usable.h -= kTitleBarAllowance;
  if (usable.w >= 2 * shown.x && usable.h >= 2 * shown.y) return {2 * shown.x, 2 * shown.y};
  if (usable.w >= shown.x && usable.h >= shown.y) return shown;
  const SDL_Rect area = pictureArea(usable.w, usable.h, shown);
  return {SDL_max(area.w, kSmallestSide), SDL_max(area.h, kSmallestSide)};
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

// Sleeps until the X connection has something to read or a signal comes.
// SIGINT and SIGTERM are held back from the last look at the queue until the
// sleep starts, so one that arrives in between still wakes it. (SDL_WaitEvent
// would also post wake-up messages to the window from a second connection,
// and the last of them can reach the server after the window is gone: an X
// error that ends the program with status 1.) False when the connection broke.
bool sleepUntilInput(int connection) {
  sigset_t quitSignals;
  sigset_t previous;
  sigemptyset(&quitSignals);
  sigaddset(&quitSignals, SIGINT);
  sigaddset(&quitSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &quitSignals, &previous);
  SDL_PumpEvents();
  bool connected = true;
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    pollfd input{connection, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &previous);
    connected = ready < 0 ? errno == EINTR : (input.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return connected;
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

SdlWindow::SdlWindow(KeyScript& script, const char* fileName, const char* circuitName)
    : script_(script), fileName_(fileName), circuitName_(circuitName) {}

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

void SdlWindow::open(const Surface& screen) {
  if (!videoStarted_ || window_ != nullptr) return;
  char title[200];
  std::snprintf(title, sizeof title, "velvis - %s - %s", baseName(fileName_), circuitName_);
  const SDL_Point size = startingSize(screen, squarePixels_);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    std::fprintf(stderr, "velvis: cannot open the window: %s\n", SDL_GetError());
    return;
  }
  SDL_StartTextInput();
  connection_ = windowSystemConnection(window_);
}

void SdlWindow::present(const Surface& screen) {
  shown_ = &screen;
  paint();
}

void SdlWindow::paint() {
  if (window_ == nullptr || shown_ == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  paintPicture(target, *shown_, squarePixels_);
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_ = nullptr;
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
    const bool waiting = connection_ >= 0 ? sleepUntilInput(connection_) : SDL_WaitEvent(nullptr) != 0;
    if (!waiting) return {kEscapeCode, 0};
  }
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
