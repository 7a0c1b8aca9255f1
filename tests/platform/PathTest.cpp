// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/Files.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ResolvePath;

TEST(ResolvePath, MatchesEveryComponentWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.Write("Inf/Options.inf", "x");
  dir.Write("modes/main/Image.jpg", "x");
  struct Case {
    const char* game;
    const char* host;
  } cases[] = {
      {"Inf\\Options.inf", "Inf/Options.inf"},
      {"inf\\options.INF", "Inf/Options.inf"},
      {"Modes\\Main\\image.jpg", "modes/main/Image.jpg"},
      {"modes/main/Image.jpg", "modes/main/Image.jpg"},
      {".\\inf\\\\OPTIONS.inf", "Inf/Options.inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.game), c.host) << c.game;
}

TEST(ResolvePath, NewFileLandsInTheExistingFolderWhateverItsCase) {
  testsupport::TempDir dir;
  dir.Write("Inf/scores.inf", "x");
  EXPECT_EQ(ResolvePath("inf\\game.inf"), "Inf/game.inf");
  ASSERT_TRUE(platform::WriteWholeFile("inf\\game.inf", "abc", 3));
  EXPECT_EQ(dir.Read("Inf/game.inf"), "abc");
  EXPECT_FALSE(dir.Exists("inf"));
}

TEST(ResolvePath, MissingFolderKeepsTheRestAsWritten) {
  testsupport::TempDir dir;
  EXPECT_EQ(ResolvePath("Nowhere\\Sub\\File.TXT"), "Nowhere/Sub/File.TXT");
  EXPECT_FALSE(platform::FileExists("Nowhere\\Sub\\File.TXT"));
  EXPECT_FALSE(platform::ReadWholeFile("Nowhere\\Sub\\File.TXT").has_value());
}

// Case-blind lookups keep folder listings between calls; every change of a
// folder, however soon after the last look, must still be seen.
TEST(ResolvePath, SeesEveryChangeOfAFolderItHasLookedInto) {
  testsupport::TempDir dir;
  dir.Write("Inf/scores.inf", "x");
  const auto settle = [&] {  // the folders' change times lie well in the past
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(dir.Path() / "Inf", old);
    std::filesystem::last_write_time(dir.Path(), old);
  };
  settle();
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));  // now from the kept listing
  dir.Write("Inf/GAME.inf", "saved");
  EXPECT_TRUE(platform::FileExists("inf\\game.inf"));
  settle();
  EXPECT_TRUE(platform::FileExists("inf\\game.inf"));
  ASSERT_TRUE(platform::RemoveFile("inf\\game.inf"));
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));
  // Two changes in quick succession, with a look in between.
  dir.Write("Inf/one.inf", "1");
  EXPECT_TRUE(platform::FileExists("INF\\ONE.INF"));
  dir.Write("Inf/two.inf", "2");
  EXPECT_TRUE(platform::FileExists("INF\\TWO.INF"));
  // A rename within the folder (its modification time set back by hand).
  settle();
  EXPECT_FALSE(platform::FileExists("inf\\three.inf"));
  std::filesystem::rename(dir.Path() / "Inf/two.inf", dir.Path() / "Inf/Three.inf");
  std::filesystem::last_write_time(dir.Path() / "Inf",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_TRUE(platform::FileExists("inf\\three.inf"));
}

TEST(ResolvePath, AnotherFolderOfTheSameNameIsLookedIntoAfresh) {
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  {
    testsupport::TempDir first;
    first.Write("Inf/a.inf", "x");
    std::filesystem::last_write_time(first.Path() / "Inf", old);
    EXPECT_TRUE(platform::FileExists("inf\\A.INF"));
  }
  testsupport::TempDir second;
  second.Write("Inf/b.inf", "x");
  std::filesystem::last_write_time(second.Path() / "Inf", old);
  EXPECT_FALSE(platform::FileExists("inf\\A.INF"));
  EXPECT_TRUE(platform::FileExists("inf\\B.INF"));
}

TEST(Files, ReadRefusesOversizedFilesAndFolders) {
  testsupport::TempDir dir;
  dir.Write("big.bin", std::string(100, 'a'));
  dir.Write("sub/x", "");
  EXPECT_TRUE(platform::ReadWholeFile("big.bin", 100).has_value());
  EXPECT_FALSE(platform::ReadWholeFile("big.bin", 99).has_value());
  EXPECT_FALSE(platform::ReadWholeFile("sub").has_value());
  EXPECT_FALSE(platform::FileExists("sub"));
  auto empty = platform::ReadWholeFile("SUB\\X");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(Files, HostReadTellsTooLargeFromUnreadable) {
  testsupport::TempDir dir;
  dir.Write("big.bin", std::string(100, 'a'));
  dir.Write("sub/x", "");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);  // a FIFO with no writer: opening it blocking would never return
  struct Case {
    const char* path;
    size_t maxBytes;
    bool read;
    bool tooLarge;
  };
  const Case cases[] = {
      {"big.bin", 100, true, false}, {"big.bin", 99, false, true}, {"sub", 1000, false, false},
      {"pipe", 1000, false, false},  {"none", 1000, false, false},
  };
  for (const Case& c : cases) {
    bool tooLarge = !c.tooLarge;
    auto data = platform::ReadHostFile(c.path, c.maxBytes, &tooLarge);
    EXPECT_EQ(data.has_value(), c.read) << c.path;
    EXPECT_EQ(tooLarge, c.tooLarge) << c.path;
    if (data) {
      EXPECT_EQ(data->size(), 100u);
    }
  }
}

TEST(Files, NamedFileReadsFilesAndPipesUpToItsLimit) {
  testsupport::TempDir dir;
  dir.Write("exact.txt", std::string(100, 'a'));
  dir.Write("long.txt", std::string(200000, 'b'));  // past the first buffer of the streaming read
  dir.Write("sub/x", "");
  using Status = platform::NamedFileRead::Status;
  struct Case {
    const char* path;
    size_t maxBytes;
    Status status;
    size_t size;
  } cases[] = {
      {"exact.txt", 100, Status::Read, 100},      {"exact.txt", 99, Status::TooLarge, 0},
      {"long.txt", 200000, Status::Read, 200000}, {"long.txt", 199999, Status::TooLarge, 0},
      {"sub", 1000, Status::CannotRead, 0},       {"none", 1000, Status::CannotRead, 0},
  };
  for (const Case& c : cases) {
    const platform::NamedFileRead r = platform::ReadNamedFile(c.path, c.maxBytes);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.maxBytes;
    EXPECT_EQ(r.bytes.size(), c.size) << c.path << " " << c.maxBytes;
  }
  // A pipe (a shell's <(...)) has no size to look at: it is read to its end.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "moves 1,1\n", 10), 10);
  ::close(fds[1]);
  const platform::NamedFileRead piped = platform::ReadNamedFile("/dev/fd/" + std::to_string(fds[0]), 100);
  ::close(fds[0]);
  EXPECT_EQ(piped.status, Status::Read);
  EXPECT_EQ(std::string(piped.bytes.begin(), piped.bytes.end()), "moves 1,1\n");
}

TEST(Files, CreateNewNeverReplacesAFile) {
  testsupport::TempDir dir;
  dir.Write("taken.txt", "old");
  EXPECT_EQ(platform::CreateNewFile("new.txt", "abc", 3), platform::CreateResult::Created);
  EXPECT_EQ(platform::ReadWholeFile("new.txt").value(), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(platform::CreateNewFile("taken.txt", "new", 3), platform::CreateResult::Exists);
  EXPECT_EQ(platform::ReadWholeFile("taken.txt").value(), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(platform::CreateNewFile("missing/folder.txt", "x", 1), platform::CreateResult::Failed);
}

// A name taken in any way (a folder, a link, even one pointing nowhere) is
// not Missing; only a regular file reads as one, and a link is not followed.
TEST(Files, EntryTellsRegularFilesFromAnythingElse) {
  testsupport::TempDir dir;
  dir.Write("file.txt", "x");
  dir.Write("sub/x", "");
  ASSERT_EQ(::symlink("file.txt", "link"), 0);
  ASSERT_EQ(::symlink("none", "dangling"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  using platform::HostEntry;
  const struct {
    const char* path;
    HostEntry entry;
  } cases[] = {
      {"file.txt", HostEntry::RegularFile}, {"sub", HostEntry::Other},  {"link", HostEntry::Other},
      {"dangling", HostEntry::Other},       {"pipe", HostEntry::Other}, {"none", HostEntry::Missing},
      {"none/x", HostEntry::Missing},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::EntryAt(c.path), c.entry) << c.path;
}

// A rename moves the file whole and leaves nothing under the old name; one
// that cannot happen leaves the file where it was.
TEST(Files, RenameMovesTheFileOrLeavesItAlone) {
  testsupport::TempDir dir;
  dir.Write("history.sqlite", "games");
  ASSERT_TRUE(platform::RenameHostFile("history.sqlite", "history.sqlite.set-aside-1"));
  EXPECT_FALSE(dir.Exists("history.sqlite"));
  EXPECT_EQ(dir.Read("history.sqlite.set-aside-1"), "games");
  EXPECT_FALSE(platform::RenameHostFile("history.sqlite", "elsewhere"));  // gone already
  EXPECT_FALSE(platform::RenameHostFile("history.sqlite.set-aside-1", "missing/folder"));
  EXPECT_EQ(dir.Read("history.sqlite.set-aside-1"), "games");
}

TEST(Files, RemoveAndAppend) {
  testsupport::TempDir dir;
  EXPECT_TRUE(platform::RemoveFile("Error.rep"));  // missing is fine
  ASSERT_TRUE(platform::AppendToFile("log.txt", "a"));
  ASSERT_TRUE(platform::AppendToFile("LOG.TXT", "b"));
  EXPECT_EQ(dir.Read("log.txt"), "ab");
  EXPECT_TRUE(platform::RemoveFile("Log.Txt"));
  EXPECT_FALSE(dir.Exists("log.txt"));
}

}  // namespace

namespace {

// The player's files go to their own folder; the game's assets stay where they are.
TEST(PlayerFolder, SendsLogReportAndInfThereAndNothingElse) {
  testsupport::TempDir home;
  const std::string player = home.Path().string() + "/player";
  testsupport::TempDir game;
  game.Write("Modes/main/buttons.inf", "1");
  game.Write("Inf/gamma.inf", "game's");
  std::filesystem::create_directories(player + "/Inf");
  platform::SetPlayerFolder(player + "/");
  struct Case {
    const char* gamePath;
    std::string host;
  } cases[] = {
      {"inf\\game.inf", player + "/Inf/game.inf"},
      {"Inf\\Options.inf", player + "/Inf/Options.inf"},
      {".\\INF\\scores.inf", player + "/Inf/scores.inf"},
      {"Log.txt", player + "/Log.txt"},
      {"error.REP", player + "/error.REP"},
      {"Modes\\main\\buttons.inf", "Modes/main/buttons.inf"},
      {"Mouse\\mouse.inf", "Mouse/mouse.inf"},
      {"Information.txt", "Information.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.gamePath), c.host) << c.gamePath;
  ASSERT_TRUE(platform::WriteWholeFile("inf\\game.inf", "abc", 3));
  EXPECT_TRUE(std::filesystem::exists(player + "/Inf/game.inf"));
  EXPECT_FALSE(game.Exists("Inf/game.inf"));
  EXPECT_FALSE(platform::FileExists("inf\\gamma.inf")) << "the player's Inf is the only Inf";
  platform::SetPlayerFolder("");
  EXPECT_TRUE(platform::FileExists("inf\\gamma.inf"));
  EXPECT_EQ(ResolvePath("inf\\game.inf"), "Inf/game.inf");
}

TEST(PlayerFolder, WritableOwnFolderKeepsThemAnInstalledTreeUsesXdgDataHome) {
  testsupport::TempDir home;
  const std::string xdg = home.Path().string() + "/data";
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  std::string failure;
  EXPECT_EQ(platform::ChoosePlayerFolder(false, failure), "");
  EXPECT_EQ(platform::ChoosePlayerFolder(true, failure), xdg + "/brimov-zorvex");
  EXPECT_TRUE(failure.empty()) << failure;
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/brimov-zorvex/Inf"));
  // A relative XDG_DATA_HOME is ignored for HOME/.local/share.
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", home.Path().c_str(), 1);
  EXPECT_EQ(platform::ChoosePlayerFolder(true, failure), home.Path().string() + "/.local/share/brimov-zorvex");
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() / ".local/share/brimov-zorvex/Inf"));
  // A folder that cannot be made is still named, with the reason.
  home.Write("blocked", "a file where a folder should be");
  ::setenv("XDG_DATA_HOME", (home.Path() / "blocked").c_str(), 1);
  failure.clear();
  (void)platform::ChoosePlayerFolder(true, failure);
  EXPECT_NE(failure.find("cannot create"), std::string::npos);
  ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

namespace {

// A deleted Inf (and, for a player's own folder, its missing parents) is made
// again by the first save, in both layouts; other folders are never made.
TEST(PlayerFolder, ASaveMakesTheMissingFoldersAgain) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    std::string player;  // "" = the working folder (a portable copy)
    std::string inf;     // where the saved game lands
  } cases[] = {
      {"portable: Inf in the game's folder", "", "Inf"},
      {"installed: the player's folder and its parents", dir.Path().string() + "/share/data/brimov-zorvex",
       dir.Path().string() + "/share/data/brimov-zorvex/Inf"},
  };
  for (const Case& c : cases) {
    platform::SetPlayerFolder(c.player);
    std::filesystem::remove_all(dir.Path() / "Inf");
    std::filesystem::remove_all(dir.Path() / "share");
    ASSERT_TRUE(platform::ReplaceFile("inf\\game.inf", "abc", 3)) << c.what;
    EXPECT_EQ(dir.Read(c.inf + "/game.inf"), "abc") << c.what;
    EXPECT_TRUE(platform::ReplaceFile("Inf\\scores.inf", "s", 1)) << c.what << ": the same Inf, any case";
    EXPECT_TRUE(std::filesystem::exists(c.inf + "/scores.inf")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "inf")) << c.what << ": the folder is spelled Inf";
  }
  platform::SetPlayerFolder("");
  EXPECT_FALSE(platform::ReplaceFile("Modes\\new\\f.bin", "x", 1)) << "not a player's folder: not made";
  EXPECT_FALSE(dir.Exists("Modes"));
}

// Runs body in a child process that reports through a pipe: 'C' claimed, 'H'
// held by another, 'N' not lockable; then waits for the parent's byte and ends
// the way `ending` says (0: releases and exits, 9: killed by SIGKILL holding it).
pid_t ClaimInChild(int toParent[2], int toChild[2], int ending) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const platform::FolderClaim c = platform::ClaimPlayerFolder();
  const char answer = c == platform::FolderClaim::Claimed ? 'C' : c == platform::FolderClaim::HeldByAnother ? 'H' : 'N';
  (void)!::write(toParent[1], &answer, 1);
  char go = 0;
  (void)!::read(toChild[0], &go, 1);
  if (ending == 9) ::raise(SIGKILL);
  platform::ReleasePlayerFolder();
  ::_exit(0);
}

TEST(PlayerFolder, OneCopyHoldsTheFolderAndACrashLeavesNoLockBehind) {
  testsupport::TempDir dir;
  platform::SetPlayerFolder(dir.Path().string() + "/player");
  for (int ending : {9, 0}) {
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ClaimInChild(toParent, toChild, ending);
    char answer = 0;
    ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'C') << "the first copy claims the folder";
    EXPECT_EQ(platform::ClaimPlayerFolder(), platform::FolderClaim::HeldByAnother) << "a second copy is told";
    EXPECT_TRUE(dir.Exists("player/Zorvex.lock"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "player/Inf")) << "claiming makes the folders";
    const char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, ending == 9);
    EXPECT_EQ(platform::ClaimPlayerFolder(), platform::FolderClaim::Claimed)
        << (ending == 9 ? "a lock left by a crash is stale" : "released on exit");
    EXPECT_EQ(platform::ClaimPlayerFolder(), platform::FolderClaim::Claimed) << "claiming again keeps it";
    platform::ReleasePlayerFolder();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
  }
  platform::SetPlayerFolder("");
}

// A clean end takes its lock file away; the next copy claims the folder anew.
TEST(PlayerFolder, LeavingRemovesTheLockFile) {
  testsupport::TempDir dir;
  platform::SetPlayerFolder(dir.Path().string() + "/player");
  ASSERT_EQ(platform::ClaimPlayerFolder(), platform::FolderClaim::Claimed);
  EXPECT_TRUE(dir.Exists("player/Zorvex.lock"));
  platform::LeavePlayerFolder();
  EXPECT_FALSE(dir.Exists("player/Zorvex.lock"));
  platform::LeavePlayerFolder();  // twice: nothing more happens
  ASSERT_EQ(platform::ClaimPlayerFolder(), platform::FolderClaim::Claimed);
  EXPECT_TRUE(dir.Exists("player/Zorvex.lock"));
  platform::LeavePlayerFolder();
  platform::SetPlayerFolder("");
}

}  // namespace

namespace {

// Every save of a file under Inf notes whether it worked: a run of failures
// counts once, per file, until each failing file was written again.
TEST(PlayerWrites, ARunOfFailedSavesCountsOnceUntilEveryFileWorksAgain) {
  testsupport::TempDir dir;
  platform::ForgetPlayerWrites();
  platform::SetPlayerFolder("");
  dir.Write("Inf/keep", "");
  const std::string pid = std::to_string(::getpid());
  const auto block = [&](const char* file) {  // a folder where the temporary goes stops root too
    std::filesystem::create_directories(dir.Path() / "Inf" / (std::string(file) + ".new-" + pid));
  };
  const auto unblock = [&](const char* file) {
    std::filesystem::remove(dir.Path() / "Inf" / (std::string(file) + ".new-" + pid));
  };
  const auto save = [](const char* gamePath) { return platform::ReplaceFile(gamePath, "x", 1); };
  const platform::PlayerWrites& w = platform::PlayerWriteState();

  EXPECT_TRUE(save("Inf\\Options.inf"));
  EXPECT_FALSE(w.failing);
  EXPECT_EQ(w.episodes, 0u);
  block("game.inf");
  EXPECT_FALSE(save("inf\\game.inf"));
  EXPECT_TRUE(w.failing);
  EXPECT_EQ(w.episodes, 1u);
  EXPECT_EQ(w.folder, dir.Path().string() + "/Inf") << "the folder that cannot be written, absolute";
  EXPECT_FALSE(save("Inf\\game.inf")) << "another spelling, the same file";
  EXPECT_TRUE(save("Inf\\Options.inf")) << "another file works: game.inf still fails";
  EXPECT_TRUE(w.failing);
  EXPECT_EQ(w.episodes, 1u) << "the same run of failures";
  block("Name.inf");
  EXPECT_FALSE(save("Inf\\Name.inf"));
  unblock("game.inf");
  EXPECT_TRUE(save("inf\\game.inf"));
  EXPECT_TRUE(w.failing) << "Name.inf still fails";
  unblock("Name.inf");
  EXPECT_TRUE(save("Inf\\Name.inf"));
  EXPECT_FALSE(w.failing);
  EXPECT_EQ(w.episodes, 1u);
  block("game.inf");
  EXPECT_FALSE(save("Inf\\game.inf"));
  EXPECT_EQ(w.episodes, 2u) << "failing again after working is a new run";
  // Files outside Inf are no player's saves (an export, a tool's output).
  platform::ForgetPlayerWrites();
  std::filesystem::create_directories(dir.Path() / ("out.bin.new-" + pid));
  EXPECT_FALSE(save("out.bin"));
  EXPECT_FALSE(w.failing);
  // The history notes its own writes the same way.
  platform::NotePlayerWrite("history.sqlite", false, "/somewhere");
  EXPECT_TRUE(w.failing);
  EXPECT_EQ(w.folder, "/somewhere");
  platform::NotePlayerWrite("history.sqlite", true);
  EXPECT_FALSE(w.failing);
  platform::ForgetPlayerWrites();
}

// The player's files of a folder that can no longer be written come along
// into the new one: only those it lacks, once, and the old ones stay.
TEST(PlayerFolder, TheFilesComeAlongOnceAndNeverReplaceNewerOnes) {
  testsupport::TempDir dir;
  const std::string from = (dir.Path() / "game").string(), to = (dir.Path() / "data/brimov-zorvex").string();
  const std::vector<std::pair<std::string, std::string>> old = {
      {"game/Inf/game.inf", "saved game"},       {"game/Inf/scores.inf", "old scores"},
      {"game/Inf/Language.inf", "ru\n"},         {"game/history.sqlite", "db"},
      {"game/history.sqlite-wal", "wal"},        {"game/history.sqlite.set-aside-1", "kept"},
      {"game/replay-0K7M-3QPF-1.txt", "replay"}, {"game/Inf/Options.inf.new-4242", "half a save"},
      {"game/Log.txt", "the old log"},           {"game/Modes/main/Image.bmp", "an asset"},
  };
  for (const auto& [name, content] : old) dir.Write(name, content);
  dir.Write("data/brimov-zorvex/Inf/scores.inf", "new scores");

  const platform::CopiedFiles first = platform::CopyPlayerFilesOnce(from, to);
  EXPECT_EQ(first.copied, 6);
  EXPECT_EQ(first.failed, 0);
  EXPECT_FALSE(first.before);
  for (const char* name : {"Inf/game.inf", "Inf/Language.inf", "history.sqlite", "history.sqlite-wal",
                           "history.sqlite.set-aside-1", "replay-0K7M-3QPF-1.txt"})
    EXPECT_EQ(dir.Read("data/brimov-zorvex/" + std::string(name)), dir.Read("game/" + std::string(name))) << name;
  EXPECT_EQ(dir.Read("data/brimov-zorvex/Inf/scores.inf"), "new scores") << "a file there already stays";
  for (const char* name : {"Inf/Options.inf", "Inf/Options.inf.new-4242", "Log.txt", "Modes"})
    EXPECT_FALSE(dir.Exists("data/brimov-zorvex/" + std::string(name))) << name << " is no player's file";
  for (const auto& [name, content] : old) EXPECT_EQ(dir.Read(name), content) << name << " is left as it was";

  // Once: a file the player deleted since is not brought back.
  std::filesystem::remove(dir.Path() / "data/brimov-zorvex/Inf/game.inf");
  const platform::CopiedFiles second = platform::CopyPlayerFilesOnce(from, to);
  EXPECT_TRUE(second.before);
  EXPECT_EQ(second.copied, 0);
  EXPECT_FALSE(dir.Exists("data/brimov-zorvex/Inf/game.inf"));

  // A history there already keeps its own write-ahead log.
  testsupport::TempDir other;
  other.Write("game/history.sqlite", "old db");
  other.Write("game/history.sqlite-wal", "old wal");
  other.Write("new/history.sqlite", "new db");
  const platform::CopiedFiles third =
      platform::CopyPlayerFilesOnce((other.Path() / "game").string(), (other.Path() / "new").string());
  EXPECT_EQ(third.copied, 0);
  EXPECT_FALSE(other.Exists("new/history.sqlite-wal"));
  EXPECT_TRUE(other.Exists("new/Inf/CopiedFrom.inf")) << "made with its Inf";
}

}  // namespace
