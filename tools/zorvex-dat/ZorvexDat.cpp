// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-dat: lists, extracts and builds the game's resource archives.
//
//   zorvex-dat list ARCHIVE
//   zorvex-dat extract ARCHIVE NAME|#INDEX OUT      (OUT "-" is standard output)
//   zorvex-dat pack OUT.dat [--scramble] [--wave BITS] FILE...
//
// Exit status: 0 success; 1 a bad archive, a damaged entry or a refused
// input (with a message on standard error); 2 a wrong command line. An entry
// over the game's limit for its kind is well formed: listed and extracted,
// with the limit named (a warning on standard error). The
// command line is relied on by the asset build: keep it stable.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "resources/data5.h"
#include "resources/data5pack.h"

namespace {

using namespace resources;

// The three exit statuses the command line promises: success, a refused or damaged input, and a
// wrong command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fputs(
      "usage: zorvex-dat list ARCHIVE\n"
      "       zorvex-dat extract ARCHIVE NAME|#INDEX OUT\n"
      "       zorvex-dat pack OUT.dat [--scramble] [--wave 4|6|8] FILE...\n"
      "pack: entry name = file name without folder and extension (at most 13 characters);\n"
      "      type from the extension: .bmp 0, .jpg 1, .lay 2, .wav 3;\n"
      "      LZW when smaller, else stored; with --wave, .wav files use the delta code.\n",
      stderr);
  return kExitUsage;
}

// Returns the failure status so that callers can report and exit in one statement: return
// Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "zorvex-dat: %s\n", message.c_str());
  return kExitFailed;
}

// Fills why only when it returns nothing. The size check runs before each 64 KiB chunk is
// appended, so a file over kMaxUnpackedSize is abandoned without ever being held whole.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (bytes.size() + n > kMaxUnpackedSize) {
      std::fclose(f);
      why = "larger than the 256 MiB an entry may hold";
      return std::nullopt;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread returning 0 means either end of file or an error, and ferror tells the two apart before
  // the file is closed.
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    why = "read error";
    return std::nullopt;
  }
  return bytes;
}

// Writes the whole file through a temporary name, so a failed run leaves no half file.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Standard output is flushed here so that a write error shows up as false instead of being lost
  // at exit. Callers report failures using errno.
  if (path == "-")
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
  return platform::ReplaceFile(path, bytes.data(), bytes.size());
}

// Prints the failure through Fail but drops its status, and the caller returns kExitFailed itself.
std::optional<ArchiveFile> OpenOrReport(const std::string& path) {
  core::ReadResult<ArchiveFile> archive = ArchiveFile::Open(path);
  if (!archive) {
    Fail("not a valid archive: " + archive.error().Describe());
    return std::nullopt;
  }
  return std::move(*archive);
}

std::string MethodName(uint8_t method) {
  if (method == kMethodStored) return "stored";
  if (method == kMethodLzw) return "lzw";
  // The RIFF range is tested first and the label subtracts a literal. For example, a method of 36
  // inside that range prints as "wave6+riff". A value outside every range prints as "?" followed
  // by the number, for example "?99".
  if (method > kMethodWaveRiff && method <= kMethodWaveRiff + 8) return "wave" + std::to_string(method - 30) + "+riff";
  if (method > kMethodWave && method <= kMethodWave + 8) return "wave" + std::to_string(method - 20);
  return "?" + std::to_string(method);
}

std::string DamageText(const EntryResult& r) {
  std::string text = Describe(r.status);
  // Only a decode failure carries a codec reason worth adding; other statuses are described by
  // their own text alone.
  if (r.status == EntryStatus::DecodeFailed) text += std::string(" (") + Describe(r.codec) + ")";
  return text;
}

// Past what the game reads for its kind: well formed all the same.
bool OverGameLimit(const DirEntry& e) {
  const size_t limit = EntryLimit(e.type, e.method);
  // The stored size may be up to twice the unpacked limit, and it is doubled in 64 bits so that it
  // cannot wrap. With a limit of 1000, an unpacked size of 1001 or a stored size of 2001 is over.
  return e.unpackedSize > limit || e.storedSize > 2 * uint64_t{limit};
}

std::string GameLimitText(const DirEntry& e) {
  return "over the game's limit of " + std::to_string(EntryLimit(e.type, e.method)) + " bytes for its kind";
}

std::string CheckText(const EntryResult& r, const DirEntry& e) {
  if (r.status != EntryStatus::Ok) return "BAD: " + DamageText(r);
  // For methods without a checksum of the unpacked bytes, only the stored checksum was verified,
  // and the word says so. The limit note is only added to entries that read correctly.
  std::string text = MethodHasUnpackedChecksum(e.method) ? "ok" : "ok (stored only)";
  if (OverGameLimit(e)) text += "; " + GameLimitText(e);
  return text;
}

int List(const std::string& path) {
  std::optional<ArchiveFile> archive = OpenOrReport(path);
  if (!archive) return kExitFailed;
  std::printf("%s: %d entries, %u bytes, %s\n", path.c_str(), archive->Count(), archive->FileSize(),
              archive->Scrambled() ? "scrambled" : "not scrambled");
  std::printf("%5s  %-13s  %4s  %-10s  %10s  %10s  %s\n", "index", "name", "type", "method", "stored", "unpacked",
              "checksums");
  int damaged = 0;
  // Entries are numbered from 1. Every entry is read in full so that its checksums are checked,
  // and a damaged one is counted but the table still goes on to the end.
  for (int i = 1; i <= archive->Count(); ++i) {
    const DirEntry& e = archive->Entry(i);
    const EntryResult r = archive->Read(i, kArchiveKey, ReadLimits::Format);
    if (r.status != EntryStatus::Ok) ++damaged;
    std::printf("%5d  %-13s  %4d  %-10s  %10u  %10u  %s\n", i, e.name.c_str(), e.type, MethodName(e.method).c_str(),
                e.storedSize, e.unpackedSize, CheckText(r, e).c_str());
  }
  // Damage turns the exit status to 1 only after the whole table has been printed.
  if (damaged > 0) return Fail(path + ": " + std::to_string(damaged) + " damaged entries");
  return kExitOk;
}

int Extract(const std::string& path, const std::string& which, const std::string& out) {
  std::optional<ArchiveFile> archive = OpenOrReport(path);
  if (!archive) return kExitFailed;
  int index = 0;
  // Only "#" followed by one to four digits counts as an index, so stoi cannot overflow. Anything
  // else, such as "#12345" or "#x", is looked up as a name.
  if (which.size() > 1 && which[0] == '#' && which.find_first_not_of("0123456789", 1) == std::string::npos &&
      which.size() < 6) {
    index = std::stoi(which.substr(1));
    // "#0" passes the digit test and is rejected here, so it is never passed to Read.
    if (index < 1 || index > archive->Count()) {
      return Fail(path + ": no entry " + which + " (" + std::to_string(archive->Count()) + " entries)");
    }
  } else {
    index = archive->Find(which);
    if (index == 0) return Fail(path + ": no entry name contains \"" + which + "\"");
  }
  const EntryResult r = archive->Read(index, kArchiveKey, ReadLimits::Format);
  if (r.status != EntryStatus::Ok) {
    return Fail(path + ": entry " + std::to_string(index) + " is damaged: " + DamageText(r));
  }
  // An entry over the game's limit is still extracted; it only draws a warning.
  if (const DirEntry& e = archive->Entry(index); OverGameLimit(e)) {
    std::fprintf(stderr, "zorvex-dat: warning: %s: entry %d (%s): %s\n", path.c_str(), index, e.name.c_str(),
                 GameLimitText(e).c_str());
  }
  if (!WriteFile(out, r.bytes)) return Fail(out + ": cannot write: " + std::strerror(errno));
  return kExitOk;
}

// A waveBits value of 0 means --wave was not given, so .wav files are packed like any other file.
struct PackOptions {
  std::string out;
  bool scramble = false;
  int waveBits = 0;
  std::vector<std::string> files;
};

// Parses the arguments after "pack"; nullopt on a wrong command line.
std::optional<PackOptions> ParsePack(int argc, char** argv) {
  PackOptions o;
  bool optionsDone = false;
  // Arguments are read from argv[2] on. "--" ends option parsing so that later names may begin
  // with "-". A lone "-" is not taken as an option, so it can name standard output as OUT. The
  // first non-option is OUT and the rest are inputs. Options may follow OUT: "pack o.dat a.wav
  // --wave 6 b.wav" applies 6 bits to both waves.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a == "--scramble") {
      o.scramble = true;
    } else if (!optionsDone && a == "--wave") {
      if (i + 1 >= argc) return std::nullopt;
      const std::string bits = argv[++i];
      if (bits != "4" && bits != "6" && bits != "8") return std::nullopt;
      // Only "4", "6" or "8" can reach this line, so one character gives the number.
      o.waveBits = bits[0] - '0';
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      return std::nullopt;
    } else if (o.out.empty()) {
      o.out = a;
    } else {
      o.files.push_back(a);
    }
  }
  if (o.out.empty() || o.files.empty()) return std::nullopt;
  return o;
}

std::string LowerAscii(std::string s) {
  // Only A..Z change. Bytes of UTF-8 file names are left alone.
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}

// Entry name (no folder, no extension) and lower-case extension of a path.
std::pair<std::string, std::string> SplitName(const std::string& path) {
  // Only "/" separates folders. A leading dot, as in ".wav", is taken as part of the name. For
  // example, "art/Tile.BMP" gives {"Tile", ".bmp"} and "a.b.wav" gives {"a.b", ".wav"}. The name
  // keeps its case.
  const size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {base, ""};
  return {base.substr(0, dot), LowerAscii(base.substr(dot))};
}

std::optional<uint8_t> TypeFor(const std::string& extension) {
  if (extension == ".bmp") return kTypeBmp;
  if (extension == ".jpg") return kTypeJpg;
  if (extension == ".lay") return kTypeLay;
  if (extension == ".wav") return kTypeSound;
  return std::nullopt;
}

int Pack(const PackOptions& o) {
  std::vector<std::string> names;
  for (const std::string& file : o.files) names.push_back(SplitName(file).first);
  // Names are checked together before any file is read, so a problem with any one name stops the
  // run with nothing read or written.
  if (std::optional<std::string> problem = FindNameProblem(names)) return Fail(*problem);
  std::vector<PackedEntry> entries;
  // The final archive size is tracked in 64 bits: the header, one directory record per file, and
  // each stored payload as it is packed. This lets the 4 GiB limit be checked before anything is
  // built.
  uint64_t total = kHeaderSize + o.files.size() * kDirEntrySize;
  for (const std::string& file : o.files) {
    const auto [name, extension] = SplitName(file);
    const std::optional<uint8_t> type = TypeFor(extension);
    if (!type) return Fail(file + ": unknown extension (expected .bmp, .jpg, .lay or .wav)");
    std::string why;
    const std::optional<std::vector<uint8_t>> data = ReadFile(file, why);
    if (!data) return Fail(file + ": " + why);
    // The delta code is used only for .wav files and only when --wave was given. Without --wave, a
    // .wav file goes through PackData like the other types.
    if (extension == ".wav" && o.waveBits != 0) {
      std::optional<PackedEntry> entry = PackWave(name, *type, *data, o.waveBits);
      if (!entry) return Fail(file + ": a RIFF wave needs a \"data\" chunk");
      entries.push_back(std::move(*entry));
    } else {
      entries.push_back(PackData(name, *type, *data));
    }
    total += entries.back().stored.size();
    // Packed all the same (the archive is the builder's), but the game will refuse it.
    const PackedEntry& e = entries.back();
    // The limit is checked against the packed entry's own type and method, because the method
    // chosen can change the limit.
    if (const size_t limit = EntryLimit(e.type, e.method); e.unpackedSize > limit) {
      std::fprintf(stderr, "zorvex-dat: warning: %s: %u bytes, more than the %zu the game reads for its kind\n",
                   file.c_str(), e.unpackedSize, limit);
    }
  }
  if (total > UINT32_MAX) return Fail("the archive would exceed 4 GiB");
  // The archive is built only after every input has been read and checked, so a refused input
  // leaves OUT untouched.
  if (!WriteFile(o.out, BuildArchive(entries, o.scramble)))
    return Fail(o.out + ": cannot write: " + std::strerror(errno));
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  // Argument counts must match exactly. Extra arguments, an unknown command, or pack options that
  // ParsePack refuses all end in the usage text with status 2.
  if (command == "list" && argc == 3) return List(argv[2]);
  if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
  if (command == "pack") {
    if (std::optional<PackOptions> options = ParsePack(argc, argv)) return Pack(*options);
  }
  return Usage();
}
