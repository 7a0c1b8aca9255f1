// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using core::ParseWindowSetting;

// Only a single word, fullscreen or windowed in any case and with surrounding whitespace, is
// accepted; an empty or partial word, two words, a second line, a trailing NUL or a word past the
// first 64 bytes all give nullopt.
TEST(WindowSetting, ReadsOneWordInAnyCase) {
  struct Case {
    std::string text;
    std::optional<bool> expected;
  } cases[] = {
      {"fullscreen\r\n", true},
      {"windowed\r\n", false},
      {"  Windowed  \n", false},
      {"FULLSCREEN", true},
      {"", std::nullopt},
      {"\r\n", std::nullopt},
      {"window", std::nullopt},
      {"windowed fullscreen", std::nullopt},
      {"fullscreen\nwindowed", std::nullopt},
      {std::string("windowed\0", 9), std::nullopt},
      {std::string(70, ' ') + "windowed", std::nullopt},  // beyond the 64 bytes read
  };
  // The text is quoted in the failure message so its leading and trailing whitespace shows.
  for (const Case& c : cases) EXPECT_EQ(ParseWindowSetting(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WindowSetting, StoredBesideTheOtherSettingsAndReadBack) {
  testsupport::TempDir dir;
  // With the Inf folder present but no Window.inf, loading gives nullopt.
  dir.Write("Inf/Options.inf", std::string(8, '\0'));
  EXPECT_EQ(core::LoadWindowSetting(), std::nullopt);
  // Saving writes the word with a CRLF ending into its own file, Inf/Window.inf.
  ASSERT_TRUE(core::SaveWindowSetting(false));
  EXPECT_EQ(dir.Read("Inf/Window.inf"), "windowed\r\n");
  EXPECT_EQ(core::LoadWindowSetting(), false);
  ASSERT_TRUE(core::SaveWindowSetting(true));
  EXPECT_EQ(core::LoadWindowSetting(), true);
  EXPECT_EQ(dir.Read("Inf/Options.inf"), std::string(8, '\0')) << "the options file is not touched";
  // Oversized contents read as no setting, so such a file falls back like a missing one.
  dir.Write("Inf/Window.inf", std::string(100, 'x'));  // too large to be ours
  EXPECT_EQ(core::LoadWindowSetting(), std::nullopt);
}

// A mode option on the command line beats the stored choice and the later of two options wins;
// with neither, the game starts fullscreen. Help and version are flags that still let mode options
// apply, while an unknown word such as --window or --versions sets an error.
TEST(CommandLine, ModeOptionsOverrideTheStoredChoice) {
  struct Case {
    std::vector<const char*> args;
    std::optional<bool> stored;
    bool fullscreen;
    bool help;
    bool error;
    // Defaults to false so cases without a version column need not list it.
    bool version = false;
  } cases[] = {
      {{}, std::nullopt, true, false, false},
      {{}, false, false, false, false},
      {{"--fullscreen"}, false, true, false, false},
      {{"--windowed"}, true, false, false, false},
      {{"--windowed", "--fullscreen"}, false, true, false, false},
      {{"--help"}, std::nullopt, true, true, false},
      {{"-h", "--windowed"}, std::nullopt, false, true, false},
      {{"--window"}, false, false, false, true},
      {{"--version"}, std::nullopt, true, false, false, true},
      {{"--windowed", "--version"}, std::nullopt, false, false, false, true},
      {{"--versions"}, std::nullopt, true, false, true, false},
  };
  for (const Case& c : cases) {
    // argv[0] holds the program name, as a real argument vector would.
    std::vector<const char*> argv{"brimov-zorvex"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const core::CommandLine line = core::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(core::StartFullscreen(line, c.stored), c.fullscreen) << argv.size();
    EXPECT_EQ(line.help, c.help) << argv.size();
    EXPECT_EQ(!line.error.empty(), c.error) << argv.size();
    EXPECT_EQ(line.version, c.version) << argv.size();
  }
}

// The code comes from the following argument or from the text after "=", and the last --lang wins;
// a missing or empty code, or the unknown --language, sets an error and leaves the language empty.
TEST(CommandLine, LanguageTakesTheNextWord) {
  struct Case {
    std::vector<const char*> args;
    std::string language;
    bool error;
  } cases[] = {
      {{"--lang", "ru"}, "ru", false},
      {{"--lang=xx", "--windowed"}, "xx", false},
      {{"--lang", "ru", "--lang", "en"}, "en", false},  // the last one wins
      {{"--windowed", "--lang"}, "", true},             // no code follows
      {{"--lang="}, "", true},
      {{"--language", "ru"}, "", true},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"brimov-zorvex"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const core::CommandLine line = core::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.language, c.language) << c.args[0];
    EXPECT_EQ(!line.error.empty(), c.error) << c.args[0];
  }
}

}  // namespace
