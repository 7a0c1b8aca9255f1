// SPDX-License-Identifier: GPL-3.0-or-later
// data5: the read-only resource archives "game.dat" and "graphics.dat" and
// the codecs of their entries.
//
// An archive is a 16-byte header, a directory of at most 128 entries of 32
// bytes and the stored bytes of every entry, optionally scrambled
// (XorScramble) and packed: stored, LZW, or a lossy delta code for sampled
// sound. Two checksums (DataChecksum) guard each entry.
//
// Callers:
//  - the picture loader calls LoadFromArchive when a resource has no loose
//    file; screens call ResourceExists for optional button pictures;
//  - the zorvex-dat tool and the tests use ArchiveFile and the codecs
//    directly, with no fatal ends.
//
// One archive is open at a time (OpenArchive .. CloseArchive), as in the
// game: every archive load opens, reads and closes again.
//
// Archives are outside input. Nothing read from one is trusted: the
// directory, sizes and streams are checked before any buffer is touched, and
// an entry that fails a check ends the game the same way as a checksum
// mismatch (two lines in code page 866 on standard output). The codecs
// themselves never fail fatally: they report a CodecStatus.
//
// Limits: entry count <= 128; entry data must lie inside the file; an
// unpacked size must be reachable from the stored size by the entry's method
// and at most kMaxUnpackedSize; LZW codes 9..12 bits, strings <= 65 bytes,
// no code beyond the next free one.
//
// The game never unpacks an entry past what its kind can use (EntryLimit): a
// layer script kMaxScriptEntrySize, a sound kMaxSoundEntrySize, a picture
// (and an entry of a type the loader does not know) kMaxPictureEntrySize; its
// stored bytes at most twice that (a packer stores what LZW cannot shrink).
// Both are checked against the directory before anything is read or
// allocated. Such an entry is well formed, only larger than the game runs:
// it reads as OverGameLimit, not as damage, and the tools (ReadLimits::Format)
// read it whole. The decoders never write past the declared size, so a stream
// that says more than its size stops there (OutputFull).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"

namespace resources {

// ---- Constants shared with the archive builder ---------------------------

// The one 16-bit key both archives are scrambled with.
inline constexpr uint16_t kArchiveKey = 0x5A3B;
// The odd multiplier F of the XorScramble state.
inline constexpr uint32_t kScrambleMultiplier = 261;

inline constexpr uint8_t kSignature0 = 0x94;                   // header byte 0
inline constexpr uint8_t kSignature1 = 0x80;                   // header byte 1
inline constexpr size_t kHeaderSize = 16;                      // bytes before the directory
inline constexpr size_t kDirEntrySize = 32;                    // bytes per directory entry
inline constexpr int kMaxEntries = 128;                        // room in the directory
inline constexpr size_t kMaxEntryName = 13;                    // characters of an entry name
inline constexpr size_t kMaxArchiveName = 60;                  // characters of an archive name
inline constexpr size_t kMaxUnpackedSize = size_t{256} << 20;  // refused above

// What one entry may unpack to, by kind. A script: the script reader's own
// limit (layers::kMaxScriptBytes; the largest the game ships is 1,168 bytes).
// A sound: the mixer's limit for a sample (platform::kMaxSampleBytes). A
// picture: the loader's limit for a loose picture file
// (layers::kMaxPictureFileBytes).
inline constexpr size_t kMaxScriptEntrySize = size_t{128} << 10;
inline constexpr size_t kMaxSoundEntrySize = size_t{1} << 20;
inline constexpr size_t kMaxPictureEntrySize = size_t{64} << 20;

// Resource types of an entry.
inline constexpr uint8_t kTypeBmp = 0;
inline constexpr uint8_t kTypeJpg = 1;
inline constexpr uint8_t kTypeLay = 2;
// The packer's type for sounds (.wav): not a picture type, so a loader that
// reads it keeps the name's extension in charge.
inline constexpr uint8_t kTypeSound = 3;

// Entry methods (decoder selection).
inline constexpr uint8_t kMethodStored = 0;
inline constexpr uint8_t kMethodLzw = 1;
inline constexpr uint8_t kMethodWave = 20;      // + bits (4, 6, 8): codes only
inline constexpr uint8_t kMethodWaveRiff = 30;  // + bits: RIFF header passed through

// LZW stream format.
inline constexpr int kLzwMinWidth = 9;
inline constexpr int kLzwMaxWidth = 12;
inline constexpr uint32_t kLzwControl = 256;   // widen, or a new dictionary at 12 bits
inline constexpr uint32_t kLzwEnd = 257;       // end of stream
inline constexpr uint32_t kLzwMaxCode = 4099;  // highest code ever defined
inline constexpr size_t kLzwMaxString = 65;    // longest string of one code

// ---- Codecs (pure: bytes in, bytes out) -----------------------------------

// Outcome of a decoder; anything but Ok means a damaged stream.
enum class CodecStatus {
  Ok,
  Truncated,        // the stream ends before its end code / last sample
  BadCode,          // an LZW code beyond the next free code ("Error1")
  MisplacedCode,    // an LZW control code (or a non-literal first code) where a string must be
  TooManyCodes,     // an LZW stream defining a code above 4099 without a new dictionary
  StringTooLong,    // an LZW string longer than kLzwMaxString
  OutputFull,       // the stream unpacks to more than the room given
  NoDataChunk,      // a RIFF wave without "data" or with a header past the end
  BadMethod,        // an entry method outside the decoder table
  ImplausibleSize,  // the unpacked size cannot come from the stored size
};

// Bytes written and how decoding ended.
struct DecodeResult {
  size_t written = 0;
  CodecStatus status = CodecStatus::Ok;
};

// The 16-bit entry checksum: sum of b[i] XOR ((n - i) AND 255), modulo 65536.
[[nodiscard]] uint16_t DataChecksum(std::span<const uint8_t> bytes);

// Scrambles or unscrambles in place (the same call does both).
void XorScramble(std::span<uint8_t> bytes, uint16_t key);

// Decodes an LZW stream into output (never past output.size(); up to 16
// bytes after the last one written are cleared). Uses the module's one
// dictionary; allocates nothing.
[[nodiscard]] DecodeResult LzwDecode(std::span<const uint8_t> input, std::span<uint8_t> output);

// Decodes a delta-coded wave of `bits` (4, 6 or 8) into output; size is the
// output size including any header (at most output.size()). With riff set
// and input starting with 'R', the header up to and including the length
// after the first "data" is copied. written = size less the header length.
[[nodiscard]] DecodeResult WaveDecode(std::span<const uint8_t> input, std::span<uint8_t> output, size_t size, bool riff,
                                      int bits);

// Header length of a RIFF wave: offset of the first "data" + 8 (its name
// and length); 0 when there is none.
[[nodiscard]] size_t RiffHeaderLength(std::span<const uint8_t> input);

// delta(k) of the wave code of `bits`, for k in -2^(bits-1) .. 2^(bits-1)-1.
[[nodiscard]] int32_t WaveDelta(int bits, int k);

// Decodes stored (already unscrambled) bytes by method into exactly
// unpackedSize bytes (a stream that delivers fewer leaves zeros).
[[nodiscard]] CodecStatus DecodeByMethod(uint8_t method, std::span<const uint8_t> stored, std::span<uint8_t> unpacked);

// Most bytes an entry of this type and method may unpack to (see Limits):
// a wave method or the packer's sound type (3) is a sound, type 2 a script,
// anything else a picture.
[[nodiscard]] size_t EntryLimit(uint8_t type, uint8_t method);

// True when the method's second (unpacked) checksum is tested: methods below 10.
[[nodiscard]] bool MethodHasUnpackedChecksum(uint8_t method);

// ---- Archive file (non-fatal reader, for the tool and the module) ---------

// One directory entry, as stored.
struct DirEntry {
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  uint32_t unpackedSize = 0;
  uint16_t storedChecksum = 0;    // of the stored bytes after unscrambling
  uint16_t unpackedChecksum = 0;  // of the unpacked bytes (methods below 10)
  uint8_t type = 0;
  uint8_t method = 0;
  std::string name;  // at most 13 characters
};

// How reading one entry went.
enum class EntryStatus {
  Ok,
  BadIndex,             // not 1 .. count
  ReadFailed,           // data past the end of the file, or the read failed
  StoredChecksumBad,    // first checksum (after unscrambling)
  DecodeFailed,         // the stream is damaged (see codec)
  UnpackedChecksumBad,  // second checksum
  OverGameLimit,        // well formed, but larger than the game reads for its kind (EntryLimit)
};

// Whose limits a read keeps: the game's (an entry past EntryLimit is
// OverGameLimit, nothing read) or the format's alone (the tools read every
// well-formed entry, up to kMaxUnpackedSize).
enum class ReadLimits { Game, Format };

// The decoded bytes of one entry (bytes.size() is the unpacked size).
struct EntryResult {
  EntryStatus status = EntryStatus::BadIndex;
  CodecStatus codec = CodecStatus::Ok;  // set with DecodeFailed
  std::vector<uint8_t> bytes;
};

// An archive file with its header and directory read and checked.
class ArchiveFile {
 public:
  // Opens a host path; an error when missing, shorter than 16 bytes, foreign,
  // its size field differs from the file size, or its directory is invalid
  // (naming the header byte at fault where there is one).
  [[nodiscard]] static core::ReadResult<ArchiveFile> Open(const std::string& hostPath);

  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] bool Scrambled() const { return scrambled_; }
  [[nodiscard]] uint32_t FileSize() const { return fileSize_; }
  // Entry 1 .. Count().
  [[nodiscard]] const DirEntry& Entry(int index) const { return entries_.at(index - 1); }
  // 1-based index of the first entry whose name contains query (ASCII case
  // ignored), 0 when none.
  [[nodiscard]] int Find(std::string_view query) const;
  // Reads, unscrambles with key (if the archive is scrambled), checks and decodes.
  [[nodiscard]] EntryResult Read(int index, uint16_t key, ReadLimits limits = ReadLimits::Game) const;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  uint32_t fileSize_ = 0;
  bool scrambled_ = false;
  std::vector<DirEntry> entries_;
};

// Parses a 32-byte directory entry.
[[nodiscard]] DirEntry ParseDirEntry(std::span<const uint8_t, kDirEntrySize> raw);

// A one-line English description of a status, for tools and logs.
[[nodiscard]] const char* Describe(EntryStatus status);
[[nodiscard]] const char* Describe(CodecStatus status);

// ---- The game's archive module (one archive open at a time) ---------------

// ArchiveError values.
inline constexpr uint32_t kArchiveOk = 0;
inline constexpr uint32_t kArchiveInvalid = 1;   // missing or invalid archive
inline constexpr uint32_t kArchiveNotFound = 2;  // entry not found

// Opens a game-path archive (cut to 60 characters, ".dat" appended when it
// has no '.'); on failure the archive stays closed and ArchiveError is 1.
void OpenArchive(std::string_view name, uint16_t key);

// Closes the archive if it is open.
void CloseArchive();

// 1-based index of the first entry whose name contains query (ASCII case
// ignored); 0 when none (ArchiveError 2) or no archive is open.
[[nodiscard]] uint8_t FindEntry(std::string_view query);

// The entry's resource type; fallback when no archive is open or index > count.
[[nodiscard]] uint8_t GetEntryType(int index, uint8_t fallback);

// The unpacked bytes of entry index (1 .. count); nullopt when the index is
// out of range. A damaged entry prints two lines in code page 866 on standard
// output and ends the program (core::EndProgramAbruptly).
[[nodiscard]] std::optional<std::vector<uint8_t>> GetEntryData(int index);

// The 32-bit error of the last OpenArchive / FindEntry (see kArchive*).
[[nodiscard]] uint32_t ArchiveError();
void SetArchiveError(uint32_t value);

// The archive that serves a resource name: the folder part + "\graphics.dat",
// or "game.dat" for a name without folder.
[[nodiscard]] std::string ArchiveNameFor(std::string_view resourceName);

// A resource's bytes and its entry type (0 BMP, 1 JPG, 2 LAY; other values
// leave the name's extension in charge).
struct ArchiveResource {
  std::vector<uint8_t> bytes;
  int type = 0;
};

// The archive fallback of the picture loader for a name with a 3-letter
// extension and no loose file: opens the archive, finds the entry (name
// without folder and extension), reads it, closes. Ends the program through
// core::DxClose with "Resource file <name> not found!" or "Error in GetData
// for record <n>", and on a damaged entry as GetEntryData does.
[[nodiscard]] ArchiveResource LoadFromArchive(std::string_view resourceName);

// True when a resource named without extension exists as a loose file
// (.jpg .bmp .txt .lay .lnk) or, unless a loose "<name>.dat" exists, as an
// entry of the archive chosen for the name.
[[nodiscard]] bool ResourceExists(std::string_view name);

// Back to the start state: closes the archive and clears ArchiveError.
void ResetArchives();

}  // namespace resources
