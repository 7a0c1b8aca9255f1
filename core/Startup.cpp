#include "core/Startup.h"

#include <exception>

#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace core {
namespace {

constexpr const char* kWindowTitle = "Brimov Zorvex";

// TEMPORARY: stands in for the game's screens until the mode framework lands;
// it shows a black screen and takes no input.
class TemporaryBlackScreen final : public InputReceiver {
 public:
  void MouseDown(int, int, int) override {}
  void MouseUp(int, int, int) override {}
  void MouseMove(int, int) override {}
  void MouseWheel(int) override {}
  void KeyPress(int, int) override {}
  void KeyUp(int) override {}
  void Idle() override {}
  void Redraw(bool) override {
    display::DisplayState& d = display::Dx();
    d.DrawColor = 0;
    display::ClearSurface(d.BackBuffer);
    display::Present();
  }
};
TemporaryBlackScreen g_placeholder;

InputReceiver* CurrentReceiver() { return &g_placeholder; }

void CursorPosition(int& x, int& y) {
  x = display::Dx().MouseX;
  y = display::Dx().MouseY;
}

bool RedrawCurrent() {
  if (InputReceiver* mode = CurrentReceiver()) {
    mode->Redraw(true);
    return true;
  }
  return false;
}

void InstallHooks() {
  PumpHooks hooks;
  hooks.currentMode = &CurrentReceiver;
  hooks.mouseMoved = &display::MouseMoved;
  hooks.mousePosition = &CursorPosition;
  hooks.restoreDisplay = &display::Restore;
  hooks.endOfPass = &display::ShowOnWindow;
  SetPumpHooks(hooks);
  display::SetRedrawHook(&RedrawCurrent);
}

}  // namespace

void ModuleSetup() {
  ResetPumpForTests();           // input queue flags and an empty queue
  display::BuildGammaTable();    // pixel formats: the gamma curve
  // The transition maps are drawn here, while the generator still holds 0.
  CreateLog();
  RegisterExitHook([] { display::Shutdown(); });
}

void StartUp() {
  display::DisplaySetup();
  InstallHooks();
  if (InputReceiver* mode = CurrentReceiver()) mode->Redraw(true);
  Pump().DisplayReady = true;
  Pump().DispatchEnabled = true;
}

int RunGame() {
  platform::ChangeToProgramFolder();
  ModuleSetup();
  platform::RemoveFile("Error.rep");
  SeedRandomFromClock();
  std::unique_ptr<platform::Host> host = platform::MakeSdlHost();
  if (!host || !host->OpenWindow(kWindowTitle)) return 255;
  platform::SetHost(std::move(host));
  platform::CurrentHost().RaisePriority();
  try {
    StartUp();
    for (;;) {
      PumpMessages();
      platform::SleepMs(5);
    }
  } catch (const ProgramExit&) {
    throw;
  } catch (...) {
    DxClose("Internal error");
  }
}

}  // namespace core
