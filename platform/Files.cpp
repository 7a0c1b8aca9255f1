// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basics/Ascii.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

using basics::EqualNoCase;
namespace {

#ifdef __EMSCRIPTEN__
// In a browser the player's folder lives in the page's storage (IndexedDB),
// mounted by the page before the game starts; every change is handed to the
// page, which copies it there (a few changes in a row make one copy).
constexpr const char* kBrowserGameFolder = "/game";
constexpr const char* kBrowserPlayerFolder = "/player";
void Changed() {
  EM_ASM({
    if (Module.zorvexFilesChanged) Module.zorvexFilesChanged();
  });
}
#else
void Changed() {}
#endif

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Folder listings kept for case-blind lookups: the game asks for the same
// names many times a second (the saved game at every idle tick). A listing is
// trusted while the folder's change time stays the same, and only once that
// time lies well in the past, because the clock behind it is coarse: two
// changes within one tick would otherwise look like one.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;  // the same name may be another folder after a change of working folder
  timespec changed{};
  std::unordered_map<std::string, std::string> byLowerName;  // lower-case name -> real name
};
struct ListingCache {
  std::unordered_map<std::string, Listing> folders;
};
ListingCache g_listings;
constexpr int64_t kSettledNs = 200'000'000;

bool Settled(const timespec& changed) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const int64_t age =
      (static_cast<int64_t>(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (now.tv_nsec - changed.tv_nsec);
  return age > kSettledNs;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The entry of folder whose name equals component without regard to case; empty if none.
std::string FindNoCase(const std::string& folder, std::string_view component) {
  const std::string key = folder.empty() ? "." : folder;
  struct stat st;
  if (::stat(key.c_str(), &st) != 0) return {};
  // The later of the two change times: a rename inside the folder moves ctime too.
  const timespec changed = st.st_ctim.tv_sec > st.st_mtim.tv_sec ||
                                   (st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec > st.st_mtim.tv_nsec)
                               ? st.st_ctim
                               : st.st_mtim;
  auto cached = g_listings.folders.find(key);
  if (cached != g_listings.folders.end() && cached->second.device == st.st_dev && cached->second.inode == st.st_ino &&
      SameTime(cached->second.changed, changed)) {
    auto hit = cached->second.byLowerName.find(Lower(component));
    return hit == cached->second.byLowerName.end() ? std::string{} : hit->second;
  }
  DIR* dir = ::opendir(key.c_str());
  if (!dir) return {};
  Listing listing;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.changed = changed;
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (found.empty() && EqualNoCase(entry->d_name, component)) found = entry->d_name;
    listing.byLowerName.emplace(Lower(entry->d_name), entry->d_name);  // the first of equal names wins, as above
  }
  ::closedir(dir);
  if (Settled(changed)) {
    if (g_listings.folders.size() > 64) g_listings.folders.clear();  // a tool walking many folders
    g_listings.folders[key] = std::move(listing);
  } else {
    g_listings.folders.erase(key);
  }
  return found;
}

std::string g_playerFolder;  // "" = the working folder

// Log.txt, Error.rep and Inf\... are the player's; everything else is the game's.
bool IsPlayerPath(std::string_view gamePath) {
  while (gamePath.size() >= 2 && gamePath[0] == '.' && (gamePath[1] == '\\' || gamePath[1] == '/'))
    gamePath.remove_prefix(2);
  const size_t end = gamePath.find_first_of("\\/");
  if (end == std::string_view::npos)
    return EqualNoCase(gamePath, "Log.txt") || EqualNoCase(gamePath, "Error.rep") || EqualNoCase(gamePath, kLockFile);
  return EqualNoCase(gamePath.substr(0, end), "Inf");
}

std::string ExecutableFolder() {
#ifdef __EMSCRIPTEN__
  return kBrowserGameFolder;  // where the page's packed asset tree is
#endif
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return {};
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool HoldsAssetTree(const std::string& folder) { return !FindNoCase(folder, "Modes").empty(); }

// Creates every missing folder of an absolute path (new ones private to the player).
bool MakeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ResolvePath(std::string_view gamePath) {
  std::string inPlayerFolder;
  if (!g_playerFolder.empty() && IsPlayerPath(gamePath)) {
    inPlayerFolder = g_playerFolder + "/" + std::string(gamePath);
    gamePath = inPlayerFolder;
  }
  const bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
  std::string result(absolute ? 1 : 0, '/');
  bool matching = true;  // once a component is missing, the rest is taken as written
  size_t pos = 0;
  while (pos <= gamePath.size()) {
    size_t end = gamePath.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = gamePath.size();
    std::string_view component = gamePath.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == ".") continue;
    std::string name(component);
    if (matching && component != "..") {
      std::string candidate = result.empty() ? name : result + (result.back() == '/' ? "" : "/") + name;
      if (!Exists(candidate)) {
        std::string other = FindNoCase(result.empty() ? "." : result, component);
        if (other.empty()) {
          matching = false;
        } else {
          name = other;
        }
      }
    }
    if (!result.empty() && result.back() != '/') result += '/';
    result += name;
  }
  return result;
}

bool FileExists(std::string_view gamePath) {
  struct stat st;
  std::string path = ResolvePath(gamePath);
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view gamePath, size_t maxBytes) {
  return ReadHostFile(ResolvePath(gamePath), maxBytes);
}

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& hostPath, size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  // Without blocking: a FIFO under the name must not hold the reader up (it is refused below).
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::vector<uint8_t>> result;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
      if (tooLarge) *tooLarge = true;
    } else {
      std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
      size_t done = 0;
      while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n > 0) {
          done += static_cast<size_t>(n);
        } else if (n == 0 || errno != EINTR) {
          break;
        }
      }
      if (done == data.size()) result = std::move(data);
    }
  }
  ::close(fd);
  return result;
}

NamedFileRead ReadNamedFile(const std::string& hostPath, size_t maxBytes) {
  NamedFileRead out;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return out;
  }
  // One byte over the limit tells a file that is too large from one that fits.
  std::vector<uint8_t> data(std::min<size_t>(maxBytes, size_t{1} << 16) + 1);
  size_t done = 0;
  bool failed = false;
  for (;;) {
    if (done == data.size()) {
      if (data.size() > maxBytes) break;
      data.resize(std::min(maxBytes + 1, data.size() * 2));
    }
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (failed) return out;
  if (done > maxBytes) {
    out.status = NamedFileRead::Status::TooLarge;
    return out;
  }
  data.resize(done);
  out.status = NamedFileRead::Status::Read;
  out.bytes = std::move(data);
  return out;
}

namespace {
std::string g_failWrites;  // a test's reason why every write fails; "" = none
}  // namespace

CreateResult CreateNewFile(const std::string& hostPath, const void* data, size_t size) {
  if (!g_failWrites.empty()) return CreateResult::Failed;
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  const bool closed = ::close(fd) == 0;
  if (done == size && closed) {
    Changed();
    return CreateResult::Created;
  }
  ::unlink(hostPath.c_str());
  return CreateResult::Failed;
}

HostEntry EntryAt(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return HostEntry::Missing;
  return S_ISREG(st.st_mode) ? HostEntry::RegularFile : HostEntry::Other;
}

bool RenameHostFile(const std::string& from, const std::string& to) {
  const bool renamed = ::rename(from.c_str(), to.c_str()) == 0;
  if (renamed) Changed();
  return renamed;
}

bool WriteWholeFile(std::string_view gamePath, const void* data, size_t size) {
  if (!g_failWrites.empty()) return false;
  std::string path = ResolvePath(gamePath);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = (std::fclose(f) == 0) && ok;
  Changed();
  return ok;
}

std::optional<std::vector<uint8_t>> ReadFileRange(std::string_view gamePath, uint64_t offset, size_t count) {
  std::string path = ResolvePath(gamePath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const size_t wanted = offset >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(count, size - offset));
  std::vector<uint8_t> data(wanted);
  bool ok = ::fseeko(f, static_cast<off_t>(std::min(offset, size)), SEEK_SET) == 0;
  if (ok && wanted > 0) ok = std::fread(data.data(), 1, wanted, f) == wanted;
  std::fclose(f);
  if (!ok) return std::nullopt;
  return data;
}

namespace {
std::string g_writeFailure;
}  // namespace

void FailWritesForTests(std::string reason) { g_failWrites = std::move(reason); }

const std::string& LastWriteFailure() { return g_writeFailure; }

namespace {

struct PlayerWriteBook {
  PlayerWrites state;
  std::vector<std::string> failing;  // the files (lower case) whose last write failed
};
PlayerWriteBook g_playerWrites;

// A file under the player's Inf: a saved game or a setting.
bool IsPlayerInfPath(std::string_view gamePath) {
  while (gamePath.size() >= 2 && gamePath[0] == '.' && (gamePath[1] == '\\' || gamePath[1] == '/'))
    gamePath.remove_prefix(2);
  const size_t end = gamePath.find_first_of("\\/");
  return end != std::string_view::npos && EqualNoCase(gamePath.substr(0, end), "Inf");
}

std::string FolderOfHostPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (folder[0] != '/') {
    const std::string work = WorkingFolder();
    if (!work.empty()) folder = folder == "." ? work : work + "/" + folder;
  }
  return folder;
}

bool ReplaceFileUnnoted(std::string_view gamePath, const void* data, size_t size);

}  // namespace

void NotePlayerWrite(std::string_view file, bool ok, std::string_view folder) {
  PlayerWriteBook& book = g_playerWrites;
  const std::string key = Lower(file);
  const auto at = std::find(book.failing.begin(), book.failing.end(), key);
  if (ok) {
    if (at != book.failing.end()) book.failing.erase(at);
  } else {
    if (book.failing.empty()) ++book.state.episodes;
    if (at == book.failing.end()) book.failing.push_back(key);
    book.state.folder = std::string(folder);
  }
  book.state.failing = !book.failing.empty();
}

const PlayerWrites& PlayerWriteState() { return g_playerWrites.state; }

void ForgetPlayerWrites() { g_playerWrites = PlayerWriteBook{}; }

bool ReplaceFile(std::string_view gamePath, const void* data, size_t size) {
  const bool ok = ReplaceFileUnnoted(gamePath, data, size);
  if (IsPlayerInfPath(gamePath)) NotePlayerWrite(gamePath, ok, ok ? "" : FolderOfHostPath(ResolvePath(gamePath)));
  return ok;
}

namespace {

bool ReplaceFileUnnoted(std::string_view gamePath, const void* data, size_t size) {
  if (!g_failWrites.empty()) {
    g_writeFailure = g_failWrites;
    return false;
  }
  std::string path = ResolvePath(gamePath);
  std::string temporary = path + ".new-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ENOENT && IsPlayerPath(gamePath) && MakePlayerFolders()) {
    path = ResolvePath(gamePath);
    temporary = path + ".new-" + std::to_string(::getpid());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (fd < 0) {
    g_writeFailure = std::strerror(errno);
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  bool ok = true;
  int failure = 0;  // errno of the first step that failed
  while (ok && done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      ok = n < 0 && errno == EINTR;
      if (!ok) failure = n < 0 ? errno : ENOSPC;
    }
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    failure = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    g_writeFailure = std::strerror(failure != 0 ? failure : EIO);
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  Changed();
  return true;
}

}  // namespace

bool AppendToFile(std::string_view gamePath, std::string_view bytes) {
  std::string path = ResolvePath(gamePath);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  Changed();
  return ok;
}

void ForgetFolderListings() { g_listings.folders.clear(); }

std::string WorkingFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool RemoveFile(std::string_view gamePath) {
  std::string path = ResolvePath(gamePath);
  if (!Exists(path)) return true;
  const bool removed = std::remove(path.c_str()) == 0;
  if (removed) Changed();
  return removed;
}

GameFolder ChangeToGameFolder() {
  GameFolder chosen;
  const std::string own = ExecutableFolder();
  if (own.empty()) return chosen;
  chosen.path = own;
  if (!HoldsAssetTree(own)) {
    const std::string installed = (own == "/" ? "" : own) + "/../share/brimov-zorvex";
    if (HoldsAssetTree(installed)) {
      chosen.path = installed;
      chosen.installed = true;
    }
  }
  if (::chdir(chosen.path.c_str()) != 0) return GameFolder{};
  if (std::string folder = WorkingFolder(); !folder.empty()) chosen.path = folder;
  return chosen;
}

std::string ChoosePlayerFolder(bool installed, std::string& failure) {
#ifdef __EMSCRIPTEN__
  (void)installed;
  if (!MakeFolders(std::string(kBrowserPlayerFolder) + "/Inf"))
    failure = std::string("cannot create ") + kBrowserPlayerFolder + "/Inf: " + std::strerror(errno);
  return kBrowserPlayerFolder;
#endif
  // An installed tree is shared and may be writable to root only: never write there.
  if (!installed && ::access(".", W_OK) == 0) return {};
  std::string base;
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home ? home : "/tmp") + "/.local/share";
  }
  const std::string folder = base + "/brimov-zorvex";
  if (!MakeFolders(folder + "/Inf")) failure = "cannot create " + folder + "/Inf: " + std::strerror(errno);
  return folder;
}

namespace {

// Whether a name in the player's folder (not in Inf) is one of their files.
bool IsPlayerTopFile(const std::string& name) {
  const auto starts = [&](std::string_view p) { return name.compare(0, p.size(), p) == 0; };
  const auto ends = [&](std::string_view p) {
    return name.size() >= p.size() && name.compare(name.size() - p.size(), p.size(), p) == 0;
  };
  return name == "history.sqlite" || name == "history.sqlite-wal" || starts("history.sqlite.set-aside-") ||
         (starts("replay-") && ends(".txt"));
}

// Copies one regular file to a name that must be free; false when it could not be.
bool CopyNewFile(const std::string& from, const std::string& to) {
  if (EntryAt(from) != HostEntry::RegularFile) return false;
  const std::optional<std::vector<uint8_t>> bytes = ReadHostFile(from, size_t{1} << 30);
  return bytes && CreateNewFile(to, bytes->data(), bytes->size()) == CreateResult::Created;
}

}  // namespace

CopiedFiles CopyPlayerFilesOnce(const std::string& from, const std::string& to) {
  CopiedFiles result;
  std::string toInf = FindNoCase(to, "Inf");
  if (toInf.empty()) toInf = "Inf";
  const std::string mark = to + "/" + toInf + "/CopiedFrom.inf";
  if (const auto named = ReadHostFile(mark, 4096); named && std::string(named->begin(), named->end()) == from + "\n") {
    result.before = true;
    return result;
  }
  struct Pair {
    std::string from, to;
  };
  std::vector<Pair> files;
  const auto collect = [&](const std::string& fromFolder, const std::string& toFolder, bool inInf) {
    DIR* dir = ::opendir(fromFolder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // A temporary of a save cut short is no one's file.
      if (name == "." || name == ".." || name.find(".new-") != std::string::npos) continue;
      if (!inInf && !IsPlayerTopFile(name)) continue;
      if (inInf && EqualNoCase(name, "CopiedFrom.inf")) continue;
      files.push_back({fromFolder + "/" + name, toFolder + "/" + name});
    }
    ::closedir(dir);
  };
  collect(from, to, false);
  const std::string fromInf = FindNoCase(from, "Inf");
  if (!fromInf.empty()) collect(from + "/" + fromInf, to + "/" + toInf, true);
  std::sort(files.begin(), files.end(), [](const Pair& a, const Pair& b) { return a.from < b.from; });
  const bool historyThere = EntryAt(to + "/history.sqlite") != HostEntry::Missing;
  for (const Pair& f : files) {
    if (EntryAt(f.from) != HostEntry::RegularFile || EntryAt(f.to) != HostEntry::Missing) continue;
    // A write-ahead log belongs to its own database only.
    if (historyThere && f.to == to + "/history.sqlite-wal") continue;
    if (CopyNewFile(f.from, f.to))
      ++result.copied;
    else
      ++result.failed;
  }
  if (result.failed == 0) {
    const std::string line = from + "\n";
    (void)MakeFolders(to + "/" + toInf);
    ::unlink(mark.c_str());
    (void)CreateNewFile(mark, line.data(), line.size());
  }
  return result;
}

void SetPlayerFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  g_playerFolder = std::move(folder);
}

const std::string& PlayerFolder() { return g_playerFolder; }

bool MakePlayerFolders() {
  std::string base = g_playerFolder.empty() ? WorkingFolder() : g_playerFolder;
  if (base.empty()) return false;
  if (base[0] != '/') base = WorkingFolder() + "/" + base;
  if (!MakeFolders(base)) return false;
  // An "inf" of any case already there is the player's Inf.
  if (!FindNoCase(base, "Inf").empty()) return true;
  return MakeFolders(base + "/Inf");
}

namespace {

struct FolderLock {
  int fd = -1;
};
FolderLock g_lock;

}  // namespace

FolderClaim ClaimPlayerFolder() {
  if (g_lock.fd >= 0) return FolderClaim::Claimed;
  (void)MakePlayerFolders();
  const std::string path = ResolvePath(kLockFile);
  int fd = -1;
  for (int attempt = 0;; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return FolderClaim::NotLockable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      ::close(fd);
      return held ? FolderClaim::HeldByAnother : FolderClaim::NotLockable;
    }
    // A copy that was leaving may have removed the file between our open and
    // our lock: a lock on a removed file guards nothing, so take the new one.
    struct stat locked {
    }, named{};
    if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev)
      break;
    ::close(fd);
    if (attempt == 10) return FolderClaim::NotLockable;
  }
  // The holder's number, for a person looking; the lock itself is what counts.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  g_lock.fd = fd;
  return FolderClaim::Claimed;
}

void ReleasePlayerFolder() {
  if (g_lock.fd < 0) return;
  ::close(g_lock.fd);  // closing drops the lock
  g_lock.fd = -1;
}

void LeavePlayerFolder() {
  if (g_lock.fd < 0) return;
  (void)::unlink(ResolvePath(kLockFile).c_str());
  ReleasePlayerFolder();
}

bool ChangeToProgramFolder() { return !ChangeToGameFolder().path.empty(); }

}  // namespace platform
