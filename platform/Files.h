// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the game, named the way the game names them.
//
// The game writes paths Windows-style, with '\' and careless letter case
// ("Inf\Options.inf", "inf\game.inf"). ResolvePath maps such a name onto the
// host file system relative to the working folder (the player's files to
// their own folder, see SetPlayerFolder), one component at a time,
// matching each folder or file name without regard to ASCII case. A name that
// matches nothing keeps its own spelling from there on, so a new file is
// created inside the existing folder whatever case it was named with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host path for a game path ('\' or '/' separated, any case).
[[nodiscard]] std::string ResolvePath(std::string_view gamePath);

// True when the game path names an existing regular file.
[[nodiscard]] bool FileExists(std::string_view gamePath);

// The whole file, or nothing when it cannot be read. Refuses files above maxBytes.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view gamePath,
                                                                size_t maxBytes = size_t{1} << 30);

// ReadWholeFile for a host path that ResolvePath already gave: one open, no
// lookups. tooLarge (when given) tells a file above maxBytes from one that
// cannot be read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& hostPath, size_t maxBytes,
                                                               bool* tooLarge = nullptr);

// A file the player names on the command line (a host path, read as given):
// regular files and pipes alike, up to maxBytes. More than that is TooLarge,
// without reading the rest.
struct NamedFileRead {
  enum class Status { Read, CannotRead, TooLarge };
  Status status = Status::CannotRead;
  std::vector<uint8_t> bytes;  // the whole file when Read
};
[[nodiscard]] NamedFileRead ReadNamedFile(const std::string& hostPath, size_t maxBytes);

// Makes a new file with these bytes, never replacing one (an export beside the
// player's files: a name taken since it was chosen is Exists). A file left
// half written is removed.
enum class CreateResult { Created, Exists, Failed };
[[nodiscard]] CreateResult CreateNewFile(const std::string& hostPath, const void* data, size_t size);

// What a host path names, the link itself for a symbolic link: a name that
// is taken in any way is not free, and only a regular file is opened as one.
enum class HostEntry { Missing, RegularFile, Other };
[[nodiscard]] HostEntry EntryAt(const std::string& hostPath);

// Gives a host file a new name in the same folder (a damaged file set aside
// for the player to keep), replacing whatever had that name: callers pick a
// free one. False when the file keeps its old name.
[[nodiscard]] bool RenameHostFile(const std::string& from, const std::string& to);

// Writes the file anew; false when it cannot be written.
[[nodiscard]] bool WriteWholeFile(std::string_view gamePath, const void* data, size_t size);

// Up to count bytes from offset on; shorter at the end of the file, nothing
// when the file cannot be opened or read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadFileRange(std::string_view gamePath, uint64_t offset,
                                                                size_t count);

// Replaces the file's whole content without ever leaving it half written: a
// temporary file in the same folder is written, flushed to the disk and
// renamed over the old one. On any failure the old file stays as it was, the
// temporary is removed and false is returned. A player's file whose folder
// has gone (Inf deleted while the game runs) gets its folder made again.
[[nodiscard]] bool ReplaceFile(std::string_view gamePath, const void* data, size_t size);

// Why the last ReplaceFile that failed failed, in a few words from the system
// ("Permission denied", "No space left on device"); empty before any failure.
[[nodiscard]] const std::string& LastWriteFailure();

// Whether the player's files can be written. Every ReplaceFile of a file
// under Inf\ (the saved game, the settings) notes how it went, and the
// history notes its own writes; the screens tell the player once when writes
// start failing and show it for as long as any file's last write failed.
struct PlayerWrites {
  bool failing = false;   // the last write of some file failed
  uint32_t episodes = 0;  // how often writes went from all working to failing
  std::string folder;     // the folder of the latest failure (absolute)
};
// file names what was written (any spelling of one file is one file); folder
// is where it failed.
void NotePlayerWrite(std::string_view file, bool ok, std::string_view folder = {});
[[nodiscard]] const PlayerWrites& PlayerWriteState();
// Back to no failure and no episode (module reset, tests).
void ForgetPlayerWrites();

// Tests: until called with "" again, ReplaceFile, WriteWholeFile and
// CreateNewFile fail at once with this reason (a full disk, a read-only
// folder), whoever runs the test. The log and deletions are not touched.
void FailWritesForTests(std::string reason);

// Appends bytes to the file, creating it if needed; false on failure.
bool AppendToFile(std::string_view gamePath, std::string_view bytes);

// Deletes the file if it exists; false only when it exists and stays.
bool RemoveFile(std::string_view gamePath);

// Forgets every folder listing ResolvePath keeps (a test starts from none).
void ForgetFolderListings();

// The working folder as an absolute host path; empty when it cannot be told.
[[nodiscard]] std::string WorkingFolder();

// Makes the game's folder (below) the working folder again: the program's own
// folder, or the installed tree of an installed program.
bool ChangeToProgramFolder();

// Makes the game's folder, the one holding its asset tree ("Modes" and the
// rest), the working folder: the program's own folder when the tree is there
// (the build folder, an unpacked copy), else the installed tree
// ../share/brimov-zorvex beside the program's bin folder. Without either, the
// program's folder.
struct GameFolder {
  std::string path;        // absolute; empty when the program's folder is unknown
  bool installed = false;  // the tree beside bin/, not the program's own folder
};
GameFolder ChangeToGameFolder();

// The player's files, Log.txt, Error.rep, the lock file and everything under Inf\, live in
// the game's folder when it is the program's own and writable. For an
// installed tree, or a folder that cannot be written, they live in
// $XDG_DATA_HOME/brimov-zorvex (default ~/.local/share/brimov-zorvex), which
// is created with its Inf folder. Returns the folder for them, "" for the
// working folder; when it cannot be created, the folder all the same and the
// reason in failure.
[[nodiscard]] std::string ChoosePlayerFolder(bool installed, std::string& failure);

// When the player's folder moves (the game's own folder became read-only),
// the player's files left in from come along into to: the saved game and
// every setting of Inf, the history (with its write-ahead log and any set
// aside), exported replays. Only files that to does not have yet are copied,
// nothing in from is changed, and kCopiedMarkFile in to (naming from) makes
// it happen once: a later start copies nothing, even what the player deleted.
inline constexpr const char* kCopiedMarkFile = "Inf/CopiedFrom.inf";
struct CopiedFiles {
  int copied = 0;       // files copied now
  int failed = 0;       // files that could not be copied
  bool before = false;  // an earlier start copied them already: nothing was done
};
[[nodiscard]] CopiedFiles CopyPlayerFilesOnce(const std::string& from, const std::string& to);

// Sends the player's files to folder from now on ("" = the working folder).
void SetPlayerFolder(std::string folder);
[[nodiscard]] const std::string& PlayerFolder();

// Makes the player's folder and its "Inf" (with any missing parent) when they
// are missing: at start and again before a save finds them gone. False when
// they cannot be made.
bool MakePlayerFolders();

// One copy of the game at a time per player's folder: ClaimPlayerFolder takes
// an advisory lock (flock) on kLockFile there and holds it until
// ReleasePlayerFolder or the end of the process. The kernel drops the lock of
// a process that ends in any way, so a lock left by a crash is stale at once.
// The file holds the claiming process's number, for people; a clean end
// removes it (LeavePlayerFolder), a crash leaves it, stale.
inline constexpr const char* kLockFile = "Zorvex.lock";
enum class FolderClaim {
  Claimed,        // this process holds the folder
  HeldByAnother,  // another running copy holds it
  NotLockable,    // the lock file cannot be made: the game runs unguarded
};
[[nodiscard]] FolderClaim ClaimPlayerFolder();
void ReleasePlayerFolder();
// A clean end: removes the lock file (while still holding its lock, so no
// other copy ever holds a file that is gone) and releases the folder. A claim
// that meets a file removed under it takes the new one.
void LeavePlayerFolder();

}  // namespace platform
