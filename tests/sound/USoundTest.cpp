// SPDX-License-Identifier: GPL-3.0-or-later
// USound through a recording fake of the mixer: which sample plays at which
// level for every sound number, the volume steps, start-up failures, missing
// and damaged samples, archive-packed samples, and the shutdown order. The
// screens and the rules ask for their sounds through the real code paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Board.h"
#include "platform/Mixer.h"
#include "resources/data5.h"
#include "resources/data5pack.h"
#include "screens/UModes.h"
#include "sound/USound.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/TempDir.h"

namespace {

using soundtest::AsString;
using soundtest::Tone;
using soundtest::Wave;

// Records every call; hands out handles 101, 102 .. for the waves it accepts.
class RecordingMixer final : public platform::Mixer {
 public:
  // One entry per call, such as "load 101" or "play 102 60", in call order. Tests compare whole
  // runs of these strings.
  std::vector<std::string> calls;
  std::vector<std::vector<uint8_t>> loaded;  // bytes of every accepted sample, in load order
  // Set to false to make Init or Start fail, as a missing audio system or a busy device would.
  bool initWorks = true, startWorks = true;

  bool Init() override { return Record("init", initWorks); }
  bool Start() override { return Record("start", startWorks); }
  int LoadSample(std::span<const uint8_t> bytes) override {
    // Only a buffer of at least 12 bytes that starts with RIFF is accepted. Anything else is
    // refused with handle 0, the real mixer's refusal value, so a text file counts as a damaged
    // sample.
    const bool wave = bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF");
    if (!wave) {
      calls.push_back("load refused");
      return 0;
    }
    loaded.emplace_back(bytes.begin(), bytes.end());
    // The first accepted wave gets 101, the next 102 and so on. Handles follow accepted loads
    // only, so a refused or missing slot shifts later slots' handles down, and an unloaded handle
    // is never given out again.
    const int handle = 100 + static_cast<int>(loaded.size());
    calls.push_back("load " + std::to_string(handle));
    return handle;
  }
  // Handle 0 is recorded as well, so tests see every request that reaches the mixer, loaded or
  // not.
  void PlaySample(int handle, int level) override {
    calls.push_back("play " + std::to_string(handle) + " " + std::to_string(level));
  }
  void SetEffectVolume(uint8_t volume) override { calls.push_back("volume " + std::to_string(volume)); }
  void UnloadSample(int handle) override { calls.push_back("unload " + std::to_string(handle)); }
  void StopAllSamples() override { calls.push_back("stop all"); }
  void StopMixer() override { calls.push_back("stop mixer"); }
  void Uninit() override { calls.push_back("uninit"); }
  // A fixed text that USound's log lines quote, as in "Sound is off: fake failure".
  std::string LastError() const override { return "fake failure"; }

  // The calls starting with prefix, in order.
  [[nodiscard]] std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind from position 0 matches only at the start, so this keeps the calls that begin with
    // prefix.
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  // Logs the call's name and returns the result the test chose for it.
  bool Record(const char* what, bool result) {
    calls.emplace_back(what);
    return result;
  }
};

// The wave written for a slot: a tone whose pitch tells the slots apart.
std::vector<uint8_t> SlotWave(int slot) { return Wave(Tone(400 + 10 * slot, 8000, slot)); }

// The sample paths use backslashes, as in audio\click.wav. This turns them into forward-slash
// paths for writing the files.
std::string HostPath(std::string_view gamePath) {
  std::string p(gamePath);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from reset modules, from exit turned into a thrown ProgramExit (which
    // DxCloseStopsTheSound relies on), and from a new log.
    app::ResetModules();
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    core::CreateLog();
    auto mixer = std::make_unique<RecordingMixer>();
    // The raw pointer is kept before ownership moves to SetMixer, and it is valid only while that
    // mixer stays installed.
    mixer_ = mixer.get();
    platform::SetMixer(std::move(mixer));
  }
  // Resets the modules again, so no test's state reaches the next.
  void TearDown() override { app::ResetModules(); }

  void WriteAllSamples() const {
    // Writes one wave per slot, each at its own game path, so all eight load.
    for (int slot = 0; slot < sound::kSampleSlots; ++slot)
      dir_.Write(HostPath(sound::kSampleFiles[slot]), AsString(SlotWave(slot)));
  }
  // Starts with all eight samples loaded (handles 101 .. 108) and a level.
  void StartWithSamples(int level) {
    WriteAllSamples();
    sound::StartSoundHere();
    sound::SetSoundLevel(level);
    // Clearing drops the init, start, load and volume calls, leaving only the test's own calls.
    mixer_->calls.clear();
  }
  // Lines of Log.txt after its header.
  [[nodiscard]] std::vector<std::string> LogLines() const {
    std::istringstream in(dir_.Read("Log.txt"));
    std::vector<std::string> lines;
    std::string line;
    // The first line is the log's header and is dropped. The rest lose any trailing carriage
    // return, so lines ending in CR LF compare equal to plain text.
    std::getline(in, line);
    while (std::getline(in, line)) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }

  testsupport::TempDir dir_;
  // Points into the mixer that SetMixer owns; it is never deleted here.
  RecordingMixer* mixer_ = nullptr;
};

// ---- The sound table -------------------------------------------------------

TEST_F(SoundTest, EveryNumberPlaysItsSlotAtItsLevelOrNothing) {
  // At level 5 the table maps sounds 2 and 3 to slot 1 at 60 and sound 10 to slot 0 at 60. Sounds
  // 11 to 15 go to slots 3 to 7 at 30, 35, 40, 50 and 63, and sound 20 to slot 2 at 40. The handle
  // is 101 plus the slot.
  StartWithSamples(5);
  struct Case {
    int number;
    const char* play;  // nullptr: silent
  };
  const Case cases[] = {
      {2, "play 102 60"},  {3, "play 102 60"},  {10, "play 101 60"}, {11, "play 104 30"}, {12, "play 105 35"},
      {13, "play 106 40"}, {14, "play 107 50"}, {15, "play 108 63"}, {20, "play 103 40"}, {0, nullptr},
      {1, nullptr},        {4, nullptr},        {5, nullptr},        {9, nullptr},        {16, nullptr},
      {19, nullptr},       {21, nullptr},       {255, nullptr},      {-3, nullptr},
  };
  for (const Case& c : cases) {
    mixer_->calls.clear();
    sound::PlaySound(c.number);
    // Numbers without an entry must send no call at all, not even a play of handle 0.
    const std::vector<std::string> expected = c.play ? std::vector<std::string>{c.play} : std::vector<std::string>{};
    EXPECT_EQ(mixer_->calls, expected) << "sound " << c.number;
  }
}

TEST_F(SoundTest, SamplesLoadInSlotOrderFromTheirFiles) {
  // In slot order, handle 101 is slot 0 (move.wav) and 108 is destr5.wav. The mixer starts before
  // any load, and a clean start writes nothing to the log.
  WriteAllSamples();
  sound::StartSoundHere();
  ASSERT_EQ(mixer_->loaded.size(), 8u);
  for (int slot = 0; slot < sound::kSampleSlots; ++slot) EXPECT_EQ(mixer_->loaded[slot], SlotWave(slot)) << slot;
  EXPECT_EQ(mixer_->calls.front(), "init");
  EXPECT_EQ(mixer_->calls[1], "start");
  EXPECT_TRUE(LogLines().empty());
}

// ---- Levels and volume -----------------------------------------------------

TEST_F(SoundTest, EachLevelSetsItsEffectVolume) {
  // Level 0 sends 240, the muting value. Levels 1 to 7 climb from 0 to 96 in steps of 16, the 4 dB
  // steps of the effect volume. Each change sends exactly one call, even before sound has started.
  const int expected[] = {240, 0, 16, 32, 48, 64, 80, 96};
  for (int level = 0; level <= 7; ++level) {
    mixer_->calls.clear();
    sound::SetSoundLevel(level);
    EXPECT_EQ(sound::SoundLevel(), level);
    EXPECT_EQ(mixer_->calls, std::vector<std::string>{"volume " + std::to_string(expected[level])}) << level;
  }
}

TEST_F(SoundTest, LevelZeroPlaysNothingAtAll) {
  // Level 0 stops every request before it reaches the mixer, rather than only muting the mixer.
  StartWithSamples(0);
  for (int n = -1; n <= 40; ++n) sound::PlaySound(n);
  EXPECT_TRUE(mixer_->Only("play").empty());
}

TEST_F(SoundTest, LevelOnePlaysAtEffectVolumeZero) {
  StartWithSamples(5);
  // Level 1 is the quietest audible setting. Effect volume 0 still plays, about 24 dB below full.
  sound::SetSoundLevel(1);
  sound::PlaySound(10);
  EXPECT_EQ(mixer_->calls, (std::vector<std::string>{"volume 0", "play 101 60"}));
}

// ---- Failures: the game goes on in silence ---------------------------------

TEST_F(SoundTest, AMixerThatCannotStartLoadsNothingAndLogsOneLine) {
  struct Case {
    const char* what;
    bool init, start;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no audio system", false, true, {"init"}},
      {"device busy or missing", true, false, {"init", "start"}},
  };
  for (const Case& c : cases) {
    // Calling SetUp again gives each case reset modules, a new log and a new RecordingMixer. The
    // sample files are written again into the same folder.
    SetUp();
    WriteAllSamples();
    mixer_->initWorks = c.init;
    mixer_->startWorks = c.start;
    sound::StartSoundHere();
    // A failed Init ends start-up before Start, and in both cases no sample is loaded.
    EXPECT_EQ(mixer_->calls, c.calls) << c.what;
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Sound is off: fake failure"}) << c.what;
    // Later requests reach the mixer with handle 0, which plays nothing.
    sound::SetSoundLevel(5);
    mixer_->calls.clear();
    sound::PlaySound(15);
    // Sound 15 still sends its level of 63, with handle 0 since nothing loaded.
    EXPECT_EQ(mixer_->calls, std::vector<std::string>{"play 0 63"}) << c.what;
  }
}

TEST_F(SoundTest, PlayRequestsBeforeStartSoundOnlyPassHandleZero) {
  // Before StartSound the level is 0, so this request sends nothing.
  sound::PlaySound(10);  // level still 0
  sound::SetSoundLevel(5);
  mixer_->calls.clear();
  sound::PlaySound(10);
  sound::PlaySound(4);
  // Sound 10 sends handle 0 at its level, and sound 4, which has no entry, sends nothing.
  EXPECT_EQ(mixer_->calls, std::vector<std::string>{"play 0 60"});
}

TEST_F(SoundTest, MissingAndDamagedSamplesLogOneLineEachAndStaySilent) {
  WriteAllSamples();
  // Slot 2 goes missing and slot 1 holds text, which RecordingMixer refuses. The log lists both in
  // slot order, with the mixer's error for the damaged one.
  std::filesystem::remove(dir_.Path() / "audio/new.wav");
  dir_.Write("audio/click.wav", "not a wave at all");
  sound::StartSoundHere();
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Sound audio\\click.wav cannot be played: fake failure",
                                                  "Sound audio\\new.wav not found"}));
  EXPECT_EQ(mixer_->loaded.size(), 6u);
  sound::SetSoundLevel(5);
  mixer_->calls.clear();
  sound::PlaySound(3);
  sound::PlaySound(20);
  sound::PlaySound(10);
  // Sounds 3 and 20 fall on the two failed slots and send handle 0. Sound 10 still reaches slot
  // 0's handle 101, which loaded first.
  EXPECT_EQ(mixer_->calls, (std::vector<std::string>{"play 0 60", "play 0 40", "play 101 60"}));
}

TEST_F(SoundTest, ASampleAboveTheSizeLimitIsNotRead) {
  WriteAllSamples();
  std::vector<uint8_t> huge = SlotWave(0);
  // At one byte past kMaxSampleBytes the file is refused as it is read, before the mixer sees it,
  // so seven samples load.
  huge.resize(platform::kMaxSampleBytes + 1, 0);
  dir_.Write("audio/move.wav", AsString(huge));
  sound::StartSoundHere();
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0].rfind("Sound audio\\move.wav cannot be read", 0), 0u) << LogLines()[0];
  EXPECT_EQ(mixer_->loaded.size(), 7u);
}

TEST_F(SoundTest, OnTheRealMixerSamplesPastTheDecodedLimitsStaySilentNamedInTheLog) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The real mixer on SDL's dummy driver takes the place of the recording one. mixer_ is cleared
  // because the recording mixer is no longer installed.
  platform::SetMixer(platform::MakeSdlMixer());
  mixer_ = nullptr;
  WriteAllSamples();
  // Slot by slot in load order: 3.5 MB decoded each for destr1 .. destr5, so
  // the fifth passes the 16 MB of all samples; four minutes of ADPCM for move.
  struct Case {
    int slot;
    std::vector<uint8_t> wave;
    const char* logged;  // the end of its log line; nullptr: loads
  } cases[] = {
      {0, soundtest::ImaAdpcmWave(1000000), "a sample may take"},
      {1, SlotWave(1), nullptr},
      {3, soundtest::LowWave(165000), nullptr},
      {4, soundtest::LowWave(165000), nullptr},
      {5, soundtest::LowWave(165000), nullptr},
      {6, soundtest::LowWave(165000), nullptr},
      {7, soundtest::LowWave(165000), "the samples loaded leave of 16.0 MB"},
  };
  // Slot 2 keeps the tone that WriteAllSamples wrote. The refused cases in table order, slot 0
  // then slot 7, match the log's order because samples load in slot order.
  std::vector<const Case*> refused;
  for (const Case& c : cases) {
    dir_.Write(HostPath(sound::kSampleFiles[c.slot]), AsString(c.wave));
    if (c.logged) refused.push_back(&c);
  }
  sound::StartSoundHere();
  const std::vector<std::string> lines = LogLines();
  // There is exactly one line per refused slot. Each starts with the slot's path and "cannot be
  // played: it would take ", and carries the limit it passed.
  ASSERT_EQ(lines.size(), refused.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string start = "Sound " + std::string(sound::kSampleFiles[refused[i]->slot]) + " cannot be played: ";
    EXPECT_EQ(lines[i].rfind(start + "it would take ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(refused[i]->logged), std::string::npos) << lines[i];
  }
  // The game plays on with what fits; the refused samples are silent.
  sound::SetSoundLevel(7);
  // Sounds 3, 10, 11, 15 and 20 reach slots 1, 0, 3, 7 and 2, loaded and refused alike, and each
  // request must simply return.
  for (int n : {3, 10, 11, 15, 20}) sound::PlaySound(n);
  sound::StopSound();
  // Stopping sound releases the samples first; then the SDL mixer itself is dropped so it does not
  // reach the next test.
  platform::SetMixer(nullptr);
}

// ---- Samples packed in archives --------------------------------------------

class ArchiveSoundTest : public SoundTest {
 protected:
  // Packs the slots' waves under their entry names (wave code of `bits`).
  void Pack(const std::string& archive, std::initializer_list<int> slots, int bits) const {
    std::vector<resources::PackedEntry> entries;
    for (int slot : slots) {
      std::string name(sound::kSampleFiles[slot].substr(6));  // after "audio\"
      name.resize(name.size() - 4);
      // bits picks the wave code; these tests use 4, 6 and 8.
      std::optional<resources::PackedEntry> e = resources::PackWave(name, resources::kTypeSound, SlotWave(slot), bits);
      EXPECT_TRUE(e.has_value());
      entries.push_back(std::move(*e));
    }
    const std::vector<uint8_t> file = resources::BuildArchive(entries, true);
    dir_.Write(archive, AsString(file));
  }
};

TEST_F(ArchiveSoundTest, SamplesComeFromTheFolderArchiveThenGameDat) {
  // Slots 0 to 3 come from the archive in the audio folder and slots 4 to 7 from game.dat. With no
  // loose files present, all eight must load without a log line.
  Pack("audio/graphics.dat", {0, 1, 2, 3}, 8);
  Pack("game.dat", {4, 5, 6, 7}, 6);
  sound::StartSoundHere();
  EXPECT_TRUE(LogLines().empty());
  ASSERT_EQ(mixer_->loaded.size(), 8u);
  for (int slot = 0; slot < sound::kSampleSlots; ++slot) {
    const std::vector<uint8_t>& got = mixer_->loaded[slot];
    const std::vector<uint8_t> original = SlotWave(slot);
    ASSERT_EQ(got.size(), original.size()) << slot;
    // The header passes unchanged; the samples come back close (the code is lossy).
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 44, got.begin())) << slot;
    // worst is the largest absolute difference between matching 16-bit little-endian samples after
    // the 44-byte header, and it must stay under 600.
    int worst = 0;
    for (size_t i = 44; i + 1 < got.size(); i += 2) {
      const int a = static_cast<int16_t>(original[i] | original[i + 1] << 8);
      const int b = static_cast<int16_t>(got[i] | got[i + 1] << 8);
      worst = std::max(worst, std::abs(a - b));
    }
    EXPECT_LT(worst, 600) << slot;
  }
}

TEST_F(ArchiveSoundTest, ALooseFileWinsOverItsArchiveEntry) {
  Pack("audio/graphics.dat", {0, 1, 2, 3, 4, 5, 6, 7}, 4);
  // Slot 7's wave, written as move.wav, shows that the loose file was loaded rather than slot 0's
  // entry.
  dir_.Write("audio/move.wav", AsString(SlotWave(7)));
  sound::StartSoundHere();
  ASSERT_EQ(mixer_->loaded.size(), 8u);
  EXPECT_EQ(mixer_->loaded[0], SlotWave(7));
}

TEST_F(ArchiveSoundTest, ADamagedEntryIsLoggedAndTheGameGoesOn) {
  Pack("audio/graphics.dat", {0, 1, 2, 3, 4, 5, 6, 7}, 8);
  std::string file = dir_.Read("audio/graphics.dat");
  file[file.size() - 10] ^= 0x5A;  // inside the last entry's data: destr5
  dir_.Write("audio/graphics.dat", file);
  // The damaged entry produces a log line, not an exception, and the other seven entries still
  // load.
  EXPECT_NO_THROW(sound::StartSoundHere());
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Sound audio\\destr5.wav its entry in audio\\graphics.dat is damaged", 0), 0u) << lines[0];
  EXPECT_EQ(mixer_->loaded.size(), 7u);
}

// ---- Shutdown --------------------------------------------------------------

TEST_F(SoundTest, StopSoundReleasesTheSlotsInOrderThenTheMixer) {
  StartWithSamples(5);
  sound::StopSound();
  // Samples are unloaded in slot order, 101 to 108, before all plays stop, and only then does the
  // mixer stop and uninitialise.
  EXPECT_EQ(mixer_->calls,
            (std::vector<std::string>{"unload 101", "unload 102", "unload 103", "unload 104", "unload 105",
                                      "unload 106", "unload 107", "unload 108", "stop all", "stop mixer", "uninit"}));
  mixer_->calls.clear();
  sound::PlaySound(10);  // after the end: handle 0 only
  EXPECT_EQ(mixer_->calls, std::vector<std::string>{"play 0 60"});
}

TEST_F(SoundTest, DxCloseStopsTheSound) {
  StartWithSamples(5);
  // DxClose runs the registered hook and, in ThrowOnExit mode, ends by throwing ProgramExit. By
  // then the hook must have released all eight samples, with the mixer uninitialised last.
  core::RegisterExitHook([] { sound::StopSound(); });
  EXPECT_THROW(core::DxClose(""), core::ProgramExit);
  EXPECT_EQ(mixer_->Only("unload").size(), 8u);
  EXPECT_EQ(mixer_->calls.back(), "uninit");
}

// ---- The callers ------------------------------------------------------------

// Forwards the rules' sounds as the main screen does.
struct SoundingObserver final : game::BoardObserver {
  void PlaySound(int number) override { sound::PlaySound(number); }
};

TEST_F(SoundTest, ResolutionsPlayTheRemovalSoundOfTheirSize) {
  StartWithSamples(5);
  struct Case {
    int matched;
    const char* play;
  };
  // n equal tiles side by side in row 3 are n matched cells (a match has at least two).
  for (const Case c : {Case{2, "play 105 35"}, Case{3, "play 106 40"}, Case{4, "play 107 50"}, Case{5, "play 108 63"},
                       Case{6, "play 108 63"}}) {
    game::Game g;
    // ResolveBoard returns the matched cells. 2 to 5 cells ask for sounds 12 to 15, and 6 cells
    // still play the largest, slot 7 at 63.
    for (int x = 1; x <= c.matched; ++x) game::SetCell(g.Record, x, 3, 2);
    SoundingObserver observer;
    mixer_->calls.clear();
    EXPECT_EQ(game::ResolveBoard(g, observer), c.matched);
    EXPECT_EQ(mixer_->calls, std::vector<std::string>{c.play}) << c.matched << " cells";
  }
}

TEST_F(SoundTest, NewTilesChime) {
  StartWithSamples(5);
  core::RandomGenerator random;
  game::Game g;
  game::NewGame(g, random);
  SoundingObserver observer;
  mixer_->calls.clear();
  // PlaceNewTiles right after NewGame returns false here and asks for sound 20, which is slot 2 at
  // level 40.
  EXPECT_FALSE(game::PlaceNewTiles(g, random, observer));
  EXPECT_EQ(mixer_->calls, std::vector<std::string>{"play 103 40"});
}

// A screen whose buttons come from a buttons.inf, as every screen's do.
class OneButtonMode final : public screens::tmode {
 public:
  // Builds a solid background and one button from a buttons.inf text. The point 110,55 used below
  // lies on that button.
  void Load() override {
    Name = "Sounding";
    Image = screentest::Solid(800, 600, 0x1111);
    screens::ReadButtonsFile("1\r\n100 50 40 20 0 0\r\n", "buttons.inf", *this);
    Button(1).IdleImage = screentest::Solid(40, 20, 0x2222);
    Button(1).HoverImage = screentest::Solid(40, 20, 0x3333);
    Button(1).PressedImage = screentest::Solid(40, 20, 0x4444);
    Loaded = true;
  }
};

class ButtonSoundTest : public screentest::ScreenFixture {
 protected:
  // The base fixture is set up first. The recording mixer and level 5 are installed before the
  // switch, and the calls made while switching are then cleared; sound is never started here.
  void SetUp() override {
    ScreenFixture::SetUp();
    auto mixer = std::make_unique<RecordingMixer>();
    mixer_ = mixer.get();
    platform::SetMixer(std::move(mixer));
    sound::SetSoundLevel(5);
    screens::SwitchToMode(mode_);
    mixer_->calls.clear();
  }
  RecordingMixer* mixer_ = nullptr;
  OneButtonMode mode_;
};

TEST_F(ButtonSoundTest, HoveringIsSilentAndPressingClicks) {
  mode_.MouseMove(110, 55);
  // Hovering over the button sends nothing to the mixer.
  ASSERT_EQ(mode_.HoveredButton, 1);
  EXPECT_TRUE(mixer_->calls.empty());
  // The press enters through the input dispatch as a left-button-down message with its packed
  // point, just as a window would send it.
  core::DispatchInputEvent(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(110, 55));
  EXPECT_EQ(mixer_->calls, std::vector<std::string>{"play 0 60"});  // the click slot, not loaded here
}

}  // namespace
