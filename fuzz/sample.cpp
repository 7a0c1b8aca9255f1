// SPDX-License-Identifier: GPL-3.0-or-later
// Sound samples: the mixer's wave reader (our RIFF check and size limit, then
// SDL2_mixer's chunk reader and its conversion to the device format) on SDL's
// dummy audio driver; an accepted sample is played and unloaded again.
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "platform/Mixer.h"

namespace {

platform::Mixer& RunningMixer() {
  static std::unique_ptr<platform::Mixer> mixer = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<platform::Mixer> m = platform::MakeSdlMixer();
    if (!m->Init() || !m->Start()) std::abort();  // the harness needs a running mixer
    return m;
  }();
  return *mixer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  platform::Mixer& mixer = RunningMixer();
  const int handle = mixer.LoadSample({data, size});
  mixer.PlaySample(handle, 63);
  mixer.UnloadSample(handle);
  return 0;
}
