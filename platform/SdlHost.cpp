// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window on SDL2: full screen or a resizable window, showing the
// 800x600 frame scaled crisply with its aspect kept (mouse positions come back
// in 800x600 coordinates), SDL events turned into Windows-style messages.
//
// Frames go to the window's own surface, not through a renderer: each frame is
// compared with the one shown before, and only the blocks that changed are
// scaled and sent, so an animated tile or a moving cursor costs a few small
// rectangles instead of the whole window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/resource.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameScaler.h"
#include "platform/Host.h"

namespace platform {
namespace {

// The ends the game hears of from outside, set where they are noticed and
// read by the next poll, which turns them into the window's close: the game
// in progress is saved and the program ends on its one path. SDL itself turns
// SIGINT and SIGTERM into a quit event.
volatile std::sig_atomic_t g_hangUp = 0;       // SIGHUP: the terminal or session went away
volatile std::sig_atomic_t g_displayLost = 0;  // the X server's connection broke

extern "C" void OnHangUp(int) { g_hangUp = 1; }

#if defined(SDL_VIDEO_DRIVER_X11)
// When the connection to the X server breaks, Xlib's own handlers end the
// process at once, inside whatever SDL call noticed it; the static clean-up
// that follows then waits forever on the dead connection. The game's handlers
// only note the loss and return: Xlib marks the connection dead (later calls
// fail quietly) and the game saves and ends on its own path. The exit handler
// exists from Xlib 1.7 on.
extern "C" int OnDisplayIoError(Display*) {
  g_displayLost = 1;
  return 0;
}
extern "C" void OnDisplayGone(Display*, void*) { g_displayLost = 1; }

void WatchDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // SDL loads Xlib itself; its functions are looked up there.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using IoErrorHandler = int (*)(Display*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  using ExitHandler = void (*)(Display*, void*);
  using SetExitHandler = void (*)(Display*, ExitHandler, void*);
  auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  auto setExit = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
  if (setHandler && setExit) {
    (void)setHandler(&OnDisplayIoError);
    setExit(info.info.x11.display, &OnDisplayGone, nullptr);
  }
  dlclose(xlib);  // only drops this look-up's reference: SDL keeps the library loaded
}
#else
void WatchDisplay(SDL_Window*) {}
#endif

// Windows virtual-key codes for the keys the game can see.
uint32_t VirtualKey(const SDL_Keysym& key, bool numLock) {
  SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint32_t>(kVkF1 + (k - SDLK_F1));
  // The keypad reports digits with Num Lock on, and cursor keys without it.
  static const uint32_t kPadOff[10] = {kVkInsert, kVkEnd,   kVkDown, kVkNext, kVkLeft,
                                       kVkClear,  kVkRight, kVkHome, kVkUp,   kVkPrior};
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    int d = k - SDLK_KP_1 + 1;
    return numLock ? kVkNumpad0 + static_cast<uint32_t>(d) : kPadOff[d];
  }
  switch (k) {
    case SDLK_KP_0: return numLock ? kVkNumpad0 : kPadOff[0];
    case SDLK_KP_PERIOD: return numLock ? kVkDecimal : kVkDelete;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_KP_ENTER:
    case SDLK_RETURN: return kVkReturn;
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kVkControl;
    case SDLK_LALT:
    case SDLK_RALT: return kVkMenu;
    case SDLK_PAUSE: return kVkPause;
    case SDLK_CAPSLOCK: return kVkCapital;
    case SDLK_NUMLOCKCLEAR: return kVkNumLock;
    case SDLK_SEMICOLON: return kVkSemicolon;
    case SDLK_EQUALS: return kVkEquals;
    case SDLK_COMMA: return kVkComma;
    case SDLK_MINUS: return kVkMinus;
    case SDLK_PERIOD: return kVkPeriod;
    case SDLK_SLASH: return kVkSlash;
    case SDLK_BACKQUOTE: return kVkBackquote;
    case SDLK_LEFTBRACKET: return kVkLeftBracket;
    case SDLK_BACKSLASH: return kVkBackslash;
    case SDLK_RIGHTBRACKET: return kVkRightBracket;
    case SDLK_QUOTE: return kVkQuote;
    default: return 0;
  }
}

// Keys whose key-down also types a control character, as on the original desktop.
int ControlCharacter(uint32_t vk) {
  switch (vk) {
    case kVkBack: return 8;
    case kVkTab: return 9;
    case kVkReturn: return 13;
    case kVkEscape: return 27;
    default: return -1;
  }
}

class SdlHost final : public Host {
 public:
  explicit SdlHost(const WindowChoice& choice)
      : fullscreen_(choice.fullscreen), modeChanged_(choice.modeChanged), padKeys_(choice.pads) {}
  ~SdlHost() override { CloseWindow(); }

  bool OpenWindow(std::string_view title) override {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's pixels stay in plain memory sent by rectangles (X11 shared
    // memory), instead of a GPU texture presented whole for every change.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string name(title);
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the frame's own size and the page scales it
    // to the browser's window (crisply, by CSS); full screen is the browser's.
    fullscreen_ = false;
    const Uint32 flags = 0;
    const SDL_Rect r{0, 0, 800, 600};
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? FullscreenFlags() : 0);
    const SDL_Rect r = fullscreen_ ? DesktopArea() : WindowedArea();
#endif
    window_ = SDL_CreateWindow(name.c_str(), r.x, r.y, r.w, r.h, flags);
    if (!window_) return Fail("the window cannot be created");
    SDL_SetWindowMinimumSize(window_, 400, 300);
    if (!TakeSurface()) return Fail("the window has no surface to draw on");
    SDL_StartTextInput();
    // Pads are a bonus: without the subsystem the game plays on without them.
    pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // ZORVEX_VIRTUAL_PAD=1 plugs in SDL's virtual pad, for screenshots and
    // scripts on machines without one; it is noticed like any other pad.
    if (const char* virtualPad = std::getenv("ZORVEX_VIRTUAL_PAD");
        pads_ && virtualPad && std::strcmp(virtualPad, "1") == 0)
      (void)SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    WatchDisplay(window_);
    struct sigaction hangUp {};
    hangUp.sa_handler = &OnHangUp;
    sigemptyset(&hangUp.sa_mask);
    (void)sigaction(SIGHUP, &hangUp, nullptr);
    return true;
  }

  std::string FailureReason() const override { return failure_; }

  bool PeekMessage(WindowMessage& out, bool remove) override {
    if (queue_.empty()) Poll();
    if (queue_.empty()) return false;
    out = queue_.front();
    if (remove) queue_.pop_front();
    return true;
  }

  void PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) override {
    if (!window_ || width <= 0 || height <= 0 || g_displayLost) return;
    if (shownWidth_ != width || shownHeight_ != height) {
      shownWidth_ = width;
      shownHeight_ = height;
      shown_.assign(static_cast<size_t>(width) * height, 0);
      Keep(pixels, pitchBytes, {0, 0, width, height});
      Configure();
      ShowAll();
      return;
    }
    ChangedRects(shown_.data(), width * 2, pixels, pitchBytes, width, height, changed_);
    if (changed_.empty()) return;
    for (const Rect& r : changed_) Keep(pixels, pitchBytes, r);
    ShowRects(changed_);
    YieldToBrowser(0);
  }

  void WaitForMessage(uint32_t timeoutMs) override {
    if (queue_.empty() && !g_hangUp && !g_displayLost) SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
  }

  void HideSystemCursor() override {
    if (!g_displayLost) SDL_ShowCursor(SDL_DISABLE);
  }

  bool NumLockOn() override { return (SDL_GetModState() & KMOD_NUM) != 0; }

  void ShowMessageBox(std::string_view title, std::string_view text) override {
    std::string t(title), m(text);
    if (g_displayLost || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), window_) != 0)
      std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
  }

  bool OpenUrl(std::string_view url) override {
    // SDL reports success once it has started the opener, whatever becomes of it.
    if (!UrlOpenerAvailable()) return false;
    std::string u(url);
#ifdef __EMSCRIPTEN__
    // A new tab; the browser may block it, which the page cannot know.
    return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank") ? 1 : 0; }, u.c_str()) == 1;
#else
    return SDL_OpenURL(u.c_str()) == 0;  // starts the desktop's opener directly, no shell
#endif
  }

  bool SetClipboardText(std::string_view text) override {
    std::string t(text);
    return !g_displayLost && SDL_SetClipboardText(t.c_str()) == 0;
  }

  void RaisePriority() override { (void)setpriority(PRIO_PROCESS, 0, -10); }  // best effort

  bool PadConnected() override { return !controllers_.empty(); }

  void CloseWindow() override {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    // A window on a lost display is left alone: SDL would wait for the dead server's answer.
    if (window_ && !g_displayLost) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
  }

 private:
  bool Fail(const char* what) {
    failure_ = std::string(what) + ": " + SDL_GetError();
    return false;
  }

  static Uint32 FullscreenFlags() { return SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS; }

  // The desktop of the display the window is on (or the first one).
  SDL_Rect DesktopArea() const {
    const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    SDL_Rect r{0, 0, 800, 600};
    if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) r = {0, 0, 800, 600};
    return r;
  }

  // A window of the largest whole multiple of 800 x 600 that fits 90 % of the desktop, centred.
  SDL_Rect WindowedArea() const {
    const SDL_Rect desk = DesktopArea();
    const int k = WindowFactor(800, 600, desk.w, desk.h);
    return {desk.x + std::max((desk.w - 800 * k) / 2, 0), desk.y + std::max((desk.h - 600 * k) / 2, 0), 800 * k,
            600 * k};
  }

  // F11 / Alt+Enter: full screen <-> window. Without a window manager the
  // full-screen request alone changes nothing, so the window is also placed
  // over the whole desktop (and back) by hand.
  void ToggleFullscreen() {
#ifdef __EMSCRIPTEN__
    return;  // the browser's own full screen (its F11) serves the page
#endif
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
      const SDL_Rect desk = DesktopArea();
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, desk.x, desk.y);
      SDL_SetWindowSize(window_, desk.w, desk.h);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      const SDL_Rect r = WindowedArea();
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, r.w, r.h);
      SDL_SetWindowPosition(window_, r.x, r.y);
    }
    TakeSurface();
    ReportPointer();
    if (modeChanged_) modeChanged_(fullscreen_);
  }

  // The picture moved in the window (a mode switch, a resize), so the pointer
  // is over another point of the frame: the game hears of it at once, not at
  // the next movement, and the cursor and the tile under it follow.
  void ReportPointer() {
    if (!window_ || !surface_) return;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    const int x = gx - wx, y = gy - wy;
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    Push(kWmMouseMove, ButtonBits(buttons), Point(x, y));
  }

  // (Re)takes the window's surface after a size change and shows the whole frame on it.
  bool TakeSurface() {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return false;
    const bool direct = surface_->format->BytesPerPixel == 4 && surface_->format->Rmask == 0xFF0000 &&
                        surface_->format->Gmask == 0x00FF00 && surface_->format->Bmask == 0x0000FF;
    staging_.clear();
    if (!direct) staging_.assign(static_cast<size_t>(surface_->w) * surface_->h, 0);
    Configure();
    ShowAll();
    return true;
  }

  void Configure() {
    if (!surface_) return;
    const int pw = shownWidth_ > 0 ? shownWidth_ : 800, ph = shownHeight_ > 0 ? shownHeight_ : 600;
    place_ = FitPicture(pw, ph, surface_->w, surface_->h);
    scaler_.Configure(pw, ph, place_.Width(), place_.Height());
  }

  // The 32-bit rows drawn into: the window's own pixels, or a staging copy when its layout differs.
  uint32_t* Canvas(int& pitchBytes) {
    if (staging_.empty()) {
      pitchBytes = surface_->pitch;
      return static_cast<uint32_t*>(surface_->pixels);
    }
    pitchBytes = surface_->w * 4;
    return staging_.data();
  }

  void Keep(const uint16_t* pixels, int pitchBytes, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(&shown_[static_cast<size_t>(y) * shownWidth_ + r.left],
                  reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes + r.left * 2,
                  static_cast<size_t>(r.Width()) * 2);
  }

  // Scales the kept frame's rectangle into the canvas; returns the window rectangle it covered.
  SDL_Rect Draw(const Rect& area, uint32_t* canvas, int pitch) {
    const Rect t = scaler_.TargetOf(area);
    uint32_t* origin =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(canvas) + static_cast<ptrdiff_t>(place_.top) * pitch) +
        place_.left;
    scaler_.Draw(shown_.data(), shownWidth_ * 2, t, origin, pitch);
    return {place_.left + t.left, place_.top + t.top, t.Width(), t.Height()};
  }

  // Sends canvas rectangles to the window, converting through SDL when the layouts differ.
  void Send(const SDL_Rect* rects, int count) {
    if (!staging_.empty()) {
      SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(staging_.data(), surface_->w, surface_->h, 32,
                                                             surface_->w * 4, SDL_PIXELFORMAT_RGB888);
      if (!from) return;
      for (int i = 0; i < count; ++i) {
        SDL_Rect r = rects[i];
        SDL_BlitSurface(from, &rects[i], surface_, &r);
      }
      SDL_FreeSurface(from);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }

  void ShowAll() {
    if (!surface_ || !window_) return;
    int pitch = 0;
    uint32_t* canvas = Canvas(pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y)  // the bars
      std::memset(reinterpret_cast<uint8_t*>(canvas) + static_cast<ptrdiff_t>(y) * pitch, 0,
                  static_cast<size_t>(surface_->w) * 4);
    if (!shown_.empty()) Draw({0, 0, shownWidth_, shownHeight_}, canvas, pitch);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    Send(&all, 1);
  }

  void ShowRects(const std::vector<Rect>& rects) {
    if (!surface_) return;
    int pitch = 0;
    uint32_t* canvas = Canvas(pitch);
    sent_.clear();
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    for (const Rect& r : rects) {
      const SDL_Rect w = Draw(r, canvas, pitch);
      if (w.w > 0 && w.h > 0) sent_.push_back(w);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (!sent_.empty()) Send(sent_.data(), static_cast<int>(sent_.size()));
  }

  void Push(uint16_t message, uint32_t wParam, uint32_t lParam) { queue_.push_back({message, wParam, lParam}); }

  // A page shows a frame and hears of input only once the game hands control
  // back to the browser. The game's waits and animations poll in busy loops,
  // so in a page a frame just presented, or a loop that polled for longer
  // than busyMs, gives the browser its turn. Elsewhere nothing happens.
  static constexpr Uint64 kBusyMs = 12;
  void YieldToBrowser([[maybe_unused]] Uint64 busyMs) {
#ifdef __EMSCRIPTEN__
    const Uint64 now = SDL_GetTicks64();
    if (busyMs == 0 || now - lastYield_ >= busyMs) {
      emscripten_sleep(0);
      lastYield_ = SDL_GetTicks64();
    }
#endif
  }

  static uint32_t ButtonBits(uint32_t state) {
    return ((state & SDL_BUTTON_LMASK) ? kMkLButton : 0) | ((state & SDL_BUTTON_RMASK) ? kMkRButton : 0);
  }

  // A window position in the picture's 800 x 600 coordinates (window points
  // may differ from surface pixels on scaled desktops).
  uint32_t Point(int x, int y) const {
    const int pw = shownWidth_ > 0 ? shownWidth_ : 800, ph = shownHeight_ > 0 ? shownHeight_ : 600;
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (surface_ && ww > 0 && wh > 0) {
      x = static_cast<int>(static_cast<int64_t>(x) * surface_->w / ww);
      y = static_cast<int>(static_cast<int64_t>(y) * surface_->h / wh);
    }
    if (place_.Width() > 0 && place_.Height() > 0) {
      x = static_cast<int>(static_cast<int64_t>(x - place_.left) * pw / place_.Width());
      y = static_cast<int>(static_cast<int64_t>(y - place_.top) * ph / place_.Height());
      if (x < 0 && x > -pw) x = 0;  // the bars count as the picture's edge
      if (y < 0 && y > -ph) y = 0;
    }
    return PackPoint(SDL_clamp(x, 0, pw - 1), SDL_clamp(y, 0, ph - 1));
  }

  static KeyModifiers Modifiers(Uint16 mod) {
    KeyModifiers m;
    m.leftAlt = (mod & KMOD_LALT) != 0;
    m.rightAlt = (mod & KMOD_RALT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.super = (mod & KMOD_GUI) != 0;
    return m;
  }

  // The pump looks for messages several times per pass; the desktop's
  // connection is read at most once a millisecond, SDL's own queue every time.
  void Poll() {
    if ((g_hangUp || g_displayLost) && !closing_) {
      closing_ = true;  // one close is enough; the game ends on it
      Push(kWmDestroy, 0, 0);
      return;
    }
    if (g_displayLost) return;  // nothing more comes from a dead connection
    YieldToBrowser(kBusyMs);
    const Uint64 now = SDL_GetTicks64();
    if (now != lastPump_) {
      lastPump_ = now;
      SDL_PumpEvents();
    }
    SDL_Event e;
    while (queue_.empty() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: Push(kWmDestroy, 0, 0); break;
      case SDL_MOUSEMOTION: Push(kWmMouseMove, ButtonBits(e.motion.state), Point(e.motion.x, e.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        uint32_t state = SDL_GetMouseState(&x, &y);
        auto delta = static_cast<int16_t>(e.wheel.y * 120);
        Push(kWmMouseWheel, (static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16) | ButtonBits(state),
             Point(x, y));
        break;
      }
      case SDL_KEYDOWN: TranslateKeyDown(e.key); break;
      case SDL_KEYUP: {
        uint32_t vk = VirtualKey(e.key.keysym, NumLockOn());
        // Releases of system keys are the desktop's too.
        if (vk != 0 && RouteKey(vk, Modifiers(e.key.keysym.mod)) == KeyRoute::Game)
          Push(kWmKeyUp, vk, 0xC0000001u | (static_cast<uint32_t>(e.key.keysym.scancode) << 16));
        break;
      }
      case SDL_TEXTINPUT:
        if (!TextReachesGame(Modifiers(static_cast<Uint16>(SDL_GetModState())))) break;
        for (char c : Utf8ToCp1251(e.text.text)) Push(kWmChar, static_cast<uint8_t>(c), 1);
        break;
      case SDL_WINDOWEVENT: TranslateWindow(e.window); break;
      case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN: TranslatePadButton(e.cbutton); break;
      case SDL_CONTROLLERAXISMOTION: TranslatePadStick(e.caxis); break;
      default: break;
    }
  }

  // ---- Gamepads: their buttons become the keys of the pad map ----------------

  void OpenPad(int deviceIndex) {
    if (!pads_) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* open : controllers_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
        SDL_GameControllerClose(c);  // already open (added once at start and once as an event)
        return;
      }
    controllers_.push_back(c);
  }

  void ClosePad(SDL_JoystickID id) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
        SDL_GameControllerClose(*it);
        controllers_.erase(it);
        return;
      }
  }

  static bool PadButtonOf(Uint8 button, PadButton& out) {
    switch (button) {
      case SDL_CONTROLLER_BUTTON_A: out = PadButton::kA; return true;
      case SDL_CONTROLLER_BUTTON_B: out = PadButton::kB; return true;
      case SDL_CONTROLLER_BUTTON_X: out = PadButton::kX; return true;
      case SDL_CONTROLLER_BUTTON_Y: out = PadButton::kY; return true;
      case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::kBack; return true;
      case SDL_CONTROLLER_BUTTON_START: out = PadButton::kStart; return true;
      case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::kUp; return true;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::kDown; return true;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::kLeft; return true;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::kRight; return true;
      default: return false;
    }
  }

  void PressPad(PadButton button) {
    const PadKey* b = nullptr;
    for (const PadKey& p : padKeys_)
      if (p.button == button) b = &p;
    if (!b) return;
    if (b->key == 0) {
      Push(kWmShortcut, b->command, 0);
      return;
    }
    Push(kWmKeyDown, static_cast<uint32_t>(b->key), 1);
    if (b->character >= 0) Push(kWmChar, static_cast<uint32_t>(b->character), 1);
    Push(kWmKeyUp, static_cast<uint32_t>(b->key), 0xC0000001u);
  }

  void TranslatePadButton(const SDL_ControllerButtonEvent& e) {
    PadButton button;
    if (PadButtonOf(e.button, button)) PressPad(button);
  }

  // The left stick pushed past three quarters of its way is an arrow; it
  // must come back under a quarter before the same direction counts again.
  void TranslatePadStick(const SDL_ControllerAxisEvent& e) {
    constexpr int kPressed = 24000, kReleased = 8000;
    int* held = nullptr;
    PadButton negative, positive;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
      held = &stickX_;
      negative = PadButton::kLeft;
      positive = PadButton::kRight;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
      held = &stickY_;
      negative = PadButton::kUp;
      positive = PadButton::kDown;
    } else {
      return;
    }
    const int v = e.value;
    if (*held == 0 && (v <= -kPressed || v >= kPressed)) {
      *held = v < 0 ? -1 : 1;
      PressPad(v < 0 ? negative : positive);
    } else if (*held != 0 && v > -kReleased && v < kReleased) {
      *held = 0;
    }
  }

  void TranslateKeyDown(const SDL_KeyboardEvent& key) {
    uint32_t vk = VirtualKey(key.keysym, NumLockOn());
    if (vk == 0) return;
    switch (RouteKey(vk, Modifiers(key.keysym.mod))) {
      case KeyRoute::Game: break;
      case KeyRoute::Dropped: return;
      case KeyRoute::ToggleFullscreen:
        if (!key.repeat) ToggleFullscreen();
        return;
      case KeyRoute::CloseWindow:
        if (!key.repeat) Push(kWmDestroy, 0, 0);  // as the desktop's close: the game is saved
        return;
      case KeyRoute::CtrlKey:
        if (!key.repeat) Push(kWmCtrlKey, vk, 0);
        return;
    }
    Push(kWmKeyDown, vk, 1u | (static_cast<uint32_t>(key.keysym.scancode) << 16));
    int ch = ControlCharacter(vk);
    if (ch >= 0) Push(kWmChar, static_cast<uint32_t>(ch), 1);
  }

  void TranslateButton(const SDL_MouseButtonEvent& b) {
    bool down = b.type == SDL_MOUSEBUTTONDOWN;
    uint16_t message = 0;
    if (b.button == SDL_BUTTON_LEFT) message = down ? kWmLButtonDown : kWmLButtonUp;
    if (b.button == SDL_BUTTON_RIGHT) message = down ? kWmRButtonDown : kWmRButtonUp;
    if (message == 0) return;  // the middle button is not the game's
    Push(message, ButtonBits(SDL_GetMouseState(nullptr, nullptr)), Point(b.x, b.y));
  }

  void TranslateWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN: Push(kWmActivate, 1, 0); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: Push(kWmActivate, 0, 0); break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (TakeSurface()) ReportPointer();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (surface_) ShowAll();
        break;
      default: break;
    }
  }

  bool fullscreen_ = true;
  void (*modeChanged_)(bool) = nullptr;
  std::string failure_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels (owned by SDL)
  std::vector<uint32_t> staging_;   // used only when the window's layout is not 0x00RRGGBB
  std::vector<uint16_t> shown_;     // the frame the window shows now
  int shownWidth_ = 0, shownHeight_ = 0;
  Rect place_;  // the picture's rectangle in the window
  FrameScaler scaler_;
  std::vector<Rect> changed_;
  std::vector<SDL_Rect> sent_;
  std::deque<WindowMessage> queue_;
  Uint64 lastPump_ = ~Uint64{0};
  Uint64 lastYield_ = 0;         // when the browser last had its turn (in a page)
  bool closing_ = false;         // a hang-up or the display's loss has been passed on as a close
  bool pads_ = false;            // the game-controller subsystem runs
  std::vector<PadKey> padKeys_;  // what each button presses, as handed in
  std::vector<SDL_GameController*> controllers_;
  int stickX_ = 0, stickY_ = 0;  // the left stick's direction held: -1, 0, 1
};

// Drivers that show nothing on a screen; taken only when SDL_VIDEODRIVER asks for them.
bool Unseen(const char* driver) {
  return SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0 ||
         SDL_strcasecmp(driver, "evdev") == 0;
}

bool StartVideo(std::string& failure) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && *asked) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    failure = std::string("video driver ") + asked + ": " + SDL_GetError();
    return false;
  }
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || Unseen(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reasons += std::string(reasons.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
  }
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  failure = std::string("no display to show the window on") +
            ((!x || !*x) && (!wayland || !*wayland) ? ": neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no "
                                                      "X11 or Wayland session to use"
                                                    : "") +
            " (" + (reasons.empty() ? std::string("no video driver") : reasons) + ")";
  return false;
}

}  // namespace

bool ShowErrorBox(std::string_view title, std::string_view text) {
  const std::string t(title), m(text);
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), nullptr) == 0;
}

std::unique_ptr<Host> MakeSdlHost(const WindowChoice& choice, std::string& failure) {
  if (SDL_Init(SDL_INIT_EVENTS) != 0 || !StartVideo(failure)) {
    if (failure.empty()) failure = std::string("SDL cannot start: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlHost>(choice);
}

}  // namespace platform
