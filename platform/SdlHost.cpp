// The game's window on SDL2: one borderless full-screen-desktop window showing
// the 800x600 frame scaled with its aspect kept (mouse positions come back in
// 800x600 coordinates), SDL events turned into Windows-style messages.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <deque>

#include "platform/Host.h"

namespace platform {
namespace {

// Windows virtual-key codes for the keys the game can see.
uint32_t VirtualKey(const SDL_Keysym& key, bool numLock) {
  SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint32_t>(0x70 + (k - SDLK_F1));
  // The keypad reports digits with Num Lock on, and cursor keys without it.
  static const uint32_t kPadOn[10] = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69};
  static const uint32_t kPadOff[10] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    int d = k - SDLK_KP_1 + 1;
    return numLock ? kPadOn[d] : kPadOff[d];
  }
  switch (k) {
    case SDLK_KP_0: return numLock ? kPadOn[0] : kPadOff[0];
    case SDLK_KP_PERIOD: return numLock ? 0x6E : 0x2E;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_KP_ENTER: case SDLK_RETURN: return 0x0D;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

// Keys whose key-down also types a control character, as on the original desktop.
int ControlCharacter(uint32_t vk) {
  switch (vk) {
    case 0x08: return 8;
    case 0x09: return 9;
    case 0x0D: return 13;
    case 0x1B: return 27;
    default: return -1;
  }
}

class SdlHost final : public Host {
 public:
  ~SdlHost() override { CloseWindow(); }

  bool OpenWindow(std::string_view title) override {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string name(title);
    // Created at the desktop's own size and origin, so the window covers the
    // screen even where no window manager carries out the full-screen request.
    SDL_DisplayMode desktop{};
    int w = 800, h = 600;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      w = desktop.w;
      h = desktop.h;
    }
    window_ = SDL_CreateWindow(name.c_str(), 0, 0, w, h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    SDL_RenderSetLogicalSize(renderer_, 800, 600);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 800, 600);
    if (!texture_) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_StartTextInput();
    return true;
  }

  bool PeekMessage(WindowMessage& out, bool remove) override {
    if (queue_.empty()) Poll();
    if (queue_.empty()) return false;
    out = queue_.front();
    if (remove) queue_.pop_front();
    return true;
  }

  void PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) override {
    if (!texture_) return;
    SDL_Rect area{0, 0, width, height};
    SDL_UpdateTexture(texture_, &area, pixels, pitchBytes);
    Redisplay();
  }

  void HideSystemCursor() override { SDL_ShowCursor(SDL_DISABLE); }

  bool NumLockOn() override { return (SDL_GetModState() & KMOD_NUM) != 0; }

  void ShowMessageBox(std::string_view title, std::string_view text) override {
    std::string t(title), m(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), window_) != 0)
      std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
  }

  bool OpenUrl(std::string_view url) override {
    std::string u(url);
    return SDL_OpenURL(u.c_str()) == 0;  // starts the desktop's opener directly, no shell
  }

  void RaisePriority() override { (void)setpriority(PRIO_PROCESS, 0, -10); }  // best effort

  void CloseWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

 private:
  void Redisplay() {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void Push(uint16_t message, uint32_t wParam, uint32_t lParam) { queue_.push_back({message, wParam, lParam}); }

  static uint32_t ButtonBits(uint32_t state) {
    return ((state & SDL_BUTTON_LMASK) ? kMkLButton : 0) | ((state & SDL_BUTTON_RMASK) ? kMkRButton : 0);
  }

  static uint32_t Point(int x, int y) { return PackPoint(SDL_clamp(x, 0, 799), SDL_clamp(y, 0, 599)); }

  void Poll() {
    SDL_Event e;
    while (queue_.empty() && SDL_PollEvent(&e)) Translate(e);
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
      case SDL_KEYDOWN: {
        uint32_t vk = VirtualKey(e.key.keysym, NumLockOn());
        if (vk == 0) break;
        Push(kWmKeyDown, vk, 1u | (static_cast<uint32_t>(e.key.keysym.scancode) << 16));
        int ch = ControlCharacter(vk);
        if (ch >= 0) Push(kWmChar, static_cast<uint32_t>(ch), 1);
        break;
      }
      case SDL_KEYUP: {
        uint32_t vk = VirtualKey(e.key.keysym, NumLockOn());
        if (vk != 0) Push(kWmKeyUp, vk, 0xC0000001u | (static_cast<uint32_t>(e.key.keysym.scancode) << 16));
        break;
      }
      case SDL_TEXTINPUT:
        for (char c : Utf8ToCp1251(e.text.text)) Push(kWmChar, static_cast<uint8_t>(c), 1);
        break;
      case SDL_WINDOWEVENT: TranslateWindow(e.window); break;
      default: break;
    }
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
      case SDL_WINDOWEVENT_RESTORED: Push(kWmActivate, 1, 0); break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED: Push(kWmActivate, 0, 0); break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (texture_) Redisplay();
        break;
      default: break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::deque<WindowMessage> queue_;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlHost>();
}

}  // namespace platform
