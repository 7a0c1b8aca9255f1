// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/data5.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "basics/Ascii.h"
#include "basics/Bytes.h"
#include "core/Ulog.h"
#include "platform/Files.h"
#include "platform/Mixer.h"

namespace resources {

// A sound entry holds no more than the mixer takes as a sample.
static_assert(kMaxSoundEntrySize == platform::kMaxSampleBytes);

namespace {

// The LZW dictionary keeps each code's string as a place in the output it
// was decoded into: a code's string is always old's string plus one byte,
// and those bytes lie side by side in the output. Decoding a code is then
// one forward copy from earlier output.
struct LzwSlot {
  // The string's first byte is at pos in the output, and the string is len bytes long.
  uint32_t pos = 0;
  uint32_t len = 0;
};

// State of the game's archive module: at most one archive is open at a time, and the module
// functions below all work on it.
struct Data5State {
  std::optional<ArchiveFile> archive;
  std::string archiveName;  // as opened, for the damaged-entry lines
  uint16_t key = 0;
  // Set to kArchiveInvalid by a failed open and to kArchiveNotFound by a failed find. A successful
  // open leaves it as it was; only SetArchiveError and ResetArchives set it back.
  uint32_t archiveError = kArchiveOk;
  // Allocated once with the program, reused by every decode.
  std::array<LzwSlot, kLzwMaxCode + 1> dictionary{};
};
// Every LzwDecoder works in this one dictionary, so no two decodes may run at the same time.
Data5State g_data5;

using basics::LoadLe16;
using basics::LoadLe32;

using basics::UpperAscii;

// ---- LZW -------------------------------------------------------------------

// Reads codes least-significant bit first; never past the input.
class CodeReader {
 public:
  explicit CodeReader(std::span<const uint8_t> input)
      : data_(input.data()), size_(input.size()), bitLimit_(uint64_t{input.size()} * 8) {}

  // Takes width bits starting at bitPos_, lowest bits first. Near the end of the input the word is
  // built from the bytes that are left, with zeros above them. Example: bitPos_ = 13 and width 9
  // read byte 1, shift right by 5, and mask with 0x1FF.
  bool Read(int width, uint32_t& code) {
    // A final code with fewer than width bits left is refused without moving bitPos_.
    if (bitPos_ + static_cast<uint64_t>(width) > bitLimit_) return false;
    size_t byte = static_cast<size_t>(bitPos_ >> 3);
    uint32_t word;
    if (byte + 4 <= size_) {
      std::memcpy(&word, data_ + byte, 4);
      // The word is made little-endian so that the shift below counts from the stream's first bit.
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    } else {
      word = 0;
      for (size_t i = 0; byte + i < size_; ++i) word |= uint32_t{data_[byte + i]} << (8 * i);
    }
    code = (word >> (bitPos_ & 7)) & ((1u << width) - 1);
    bitPos_ += static_cast<uint64_t>(width);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t bitLimit_;
  uint64_t bitPos_ = 0;
};

class LzwDecoder {
 public:
  // cap_ is limited to 32 bits because dictionary slots store output positions as uint32_t.
  LzwDecoder(std::span<const uint8_t> input, std::span<uint8_t> output)
      : reader_(input),
        out_(output.data()),
        cap_(std::min<size_t>(output.size(), std::numeric_limits<uint32_t>::max())),
        dict_(g_data5.dictionary) {}

  // Writes a literal first, then reads codes until kLzwEnd. After a control code, the code that
  // follows is handled as data. Codes up to last_ repeat a known string, and a code above last_
  // must be the one being defined. Bytes written before an error stay in the output, and their
  // count is returned with the status.
  DecodeResult Run() {
    CodecStatus status = StartDictionary();
    uint32_t c = 0;
    if (status == CodecStatus::Ok && !reader_.Read(width_, c)) status = CodecStatus::Truncated;
    while (status == CodecStatus::Ok && c != kLzwEnd) {
      // Control leaves the following code in c. A control or end code in that place reaches
      // KnownCode, which reports MisplacedCode.
      if (c == kLzwControl) status = Control(c);
      if (status != CodecStatus::Ok) break;
      // Literals count as known because last_ never drops below kLzwEnd.
      status = (c <= last_) ? KnownCode(c) : NewCode(c);
      if (status == CodecStatus::Ok && !reader_.Read(width_, c)) status = CodecStatus::Truncated;
    }
    // Clear the scratch that CopyEarlier may have left past the last string.
    if (written_ < cap_) std::memset(out_ + written_, 0, std::min<size_t>(kCopyChunk, cap_ - written_));
    return {written_, status};
  }

 private:
  // The first code of a dictionary: always a literal.
  CodecStatus StartDictionary() {
    // Runs at the start and after each dictionary reset. old_ becomes the one literal written, so
    // the next code defined extends it.
    uint32_t first = 0;
    if (!reader_.Read(width_, first)) return CodecStatus::Truncated;
    if (first > 255) return CodecStatus::MisplacedCode;
    if (written_ >= cap_) return CodecStatus::OutputFull;
    out_[written_] = static_cast<uint8_t>(first);
    old_ = {static_cast<uint32_t>(written_), 1};
    ++written_;
    return CodecStatus::Ok;
  }

  // Code 256: one bit wider, or a new dictionary at 12 bits. Leaves in c
  // the next code, which is data whatever its value.
  CodecStatus Control(uint32_t& c) {
    // At full width a control code starts a new dictionary. last_ drops back to kLzwEnd, and the
    // stale slots above it are never read, because KnownCode reads only slots up to last_, and
    // each of those has been defined again since the reset.
    if (width_ < kLzwMaxWidth) {
      ++width_;
    } else {
      width_ = kLzwMinWidth;
      last_ = kLzwEnd;
      if (CodecStatus s = StartDictionary(); s != CodecStatus::Ok) return s;
    }
    return reader_.Read(width_, c) ? CodecStatus::Ok : CodecStatus::Truncated;
  }

  // A code already defined: its string, then old + its first byte.
  CodecStatus KnownCode(uint32_t c) {
    // Literals have no slot; {0, 1} only gives a length for the room check, and the byte itself is
    // written directly.
    LzwSlot s;
    if (c < 256) {
      s = {0, 1};
    } else if (c <= kLzwEnd) {
      return CodecStatus::MisplacedCode;  // control codes have no string
    } else {
      s = dict_[c];
      if (s.len > kLzwMaxString) return CodecStatus::StringTooLong;
    }
    if (s.len > cap_ - written_) return CodecStatus::OutputFull;
    uint8_t* dst = out_ + written_;
    if (c < 256) {
      *dst = static_cast<uint8_t>(c);
    } else {
      CopyEarlier(dst, out_ + s.pos, s.len);
    }
    // Define runs after the copy because the new code is old's string plus the byte that follows
    // it, and that byte is this string's first byte. Example: old at pos 10 with len 3 and
    // written_ = 13 defines {10, 4}.
    if (CodecStatus st = Define(); st != CodecStatus::Ok) return st;
    old_ = {static_cast<uint32_t>(written_), s.len};
    written_ += s.len;
    return CodecStatus::Ok;
  }

  // The code being defined right now: old's string + old's first byte.
  CodecStatus NewCode(uint32_t c) {
    // Only the code being defined next can be unknown; anything else is BadCode, which the game
    // shows as "Error1".
    if (c != last_ + 1) return CodecStatus::BadCode;  // "Error1"
    uint32_t len = old_.len + 1;
    if (len > kLzwMaxString) return CodecStatus::StringTooLong;
    if (len > cap_ - written_) return CodecStatus::OutputFull;
    uint8_t* dst = out_ + written_;
    // Example: old "ab" at pos 5 and written_ = 7 write "aba" at 7..9.
    CopyEarlier(dst, out_ + old_.pos, old_.len);  // old ends where dst starts
    dst[old_.len] = out_[old_.pos];
    if (CodecStatus st = Define(); st != CodecStatus::Ok) return st;
    old_ = {static_cast<uint32_t>(written_), len};
    written_ += len;
    return CodecStatus::Ok;
  }

  static constexpr size_t kCopyChunk = 16;

  // Copies a string of earlier output (src + len <= dst). With room for it,
  // in whole 16-byte chunks: each chunk is loaded before it is stored, and
  // the bytes it needs lie before dst, so the scratch past the string is
  // harmless; later strings overwrite it.
  void CopyEarlier(uint8_t* dst, const uint8_t* src, uint32_t len) {
    // Without room for the string plus one extra chunk, an exact copy is used so that nothing is
    // written past cap_. Example: len 20 takes two chunks, writes 32 bytes and needs 36 bytes of
    // room.
    if (cap_ - written_ < len + kCopyChunk) {
      std::memcpy(dst, src, len);
      return;
    }
    for (uint32_t i = 0; i < len; i += kCopyChunk) {
      uint8_t chunk[kCopyChunk];
      std::memcpy(chunk, src + i, kCopyChunk);
      std::memcpy(dst + i, chunk, kCopyChunk);
    }
  }

  // Defines the next code as old's string followed by the byte just written.
  CodecStatus Define() {
    // dict_ has kLzwMaxCode + 1 slots, so refusing at kLzwMaxCode keeps the index in range.
    if (last_ >= kLzwMaxCode) return CodecStatus::TooManyCodes;
    ++last_;
    dict_[last_] = {old_.pos, old_.len + 1};
    return CodecStatus::Ok;
  }

  CodeReader reader_;
  uint8_t* out_;
  size_t cap_;
  std::array<LzwSlot, kLzwMaxCode + 1>& dict_;
  size_t written_ = 0;
  int width_ = kLzwMinWidth;
  // The highest code defined; starting at kLzwEnd makes kLzwEnd + 1 the first code defined.
  uint32_t last_ = kLzwEnd;
  // The string most recently written; it always ends where the next string starts.
  LzwSlot old_;
};

// ---- Wave ------------------------------------------------------------------

bool ValidWaveBits(int bits) { return bits == 4 || bits == 6 || bits == 8; }

struct WaveParams {
  int32_t l;
  int32_t d;
};

// Callers check ValidWaveBits first; default serves 8 bits.
WaveParams WaveParamsFor(int bits) {
  switch (bits) {
    case 4: return {100, 1};
    case 6: return {30, 12};
    default: return {10, 300};
  }
}

// Precomputes the delta for each code: code - half is the signed step k, so 4-bit codes 0..15 map
// to k = -8..7, and k = 1 gives 4 + 100 = 104. Codes are read lowest bits first, and the deltas
// are summed into 16-bit little-endian samples.
void DecodeSamples(std::span<const uint8_t> codes, uint8_t* out, size_t samples, int bits) {
  std::array<int32_t, 256> delta{};
  const int half = 1 << (bits - 1);
  for (int code = 0; code < 2 * half; ++code) delta[code] = WaveDelta(bits, code - half);
  const uint32_t mask = (1u << bits) - 1;
  size_t next = 0;
  // Past the input it yields zeros; WaveDecode has already checked that the input holds every
  // code, so only the read-ahead byte can fall past the end.
  auto nextByte = [&]() -> uint32_t { return next < codes.size() ? codes[next++] : 0; };
  uint32_t buffer = nextByte();
  int held = 8;
  int32_t acc = 0;
  for (size_t i = 0; i < samples; ++i) {
    uint32_t code = buffer & mask;
    buffer >>= bits;
    held -= bits;
    // Refills even when exactly bits remain. With 6 bits, held goes 8, 2→10, 4→12, 6→14, 8, and so
    // on.
    if (bits >= held) {
      buffer += nextByte() << held;
      held += 8;
    }
    // The sum is done unsigned so that it wraps instead of overflowing; only its low 16 bits are
    // stored.
    acc = static_cast<int32_t>(static_cast<uint32_t>(acc) + static_cast<uint32_t>(delta[code]));
    out[2 * i] = static_cast<uint8_t>(acc);
    out[2 * i + 1] = static_cast<uint8_t>(static_cast<uint32_t>(acc) >> 8);
  }
}

// ---- Archive entries ---------------------------------------------------------

// The most bytes a stream of storedSize can unpack to by method.
uint64_t MaxUnpackedSize(uint8_t method, uint64_t storedSize) {
  // For LZW, each code takes at least kLzwMinWidth bits and yields at most kLzwMaxString bytes,
  // with one extra code allowed for a partial tail. For wave, the header is copied as is, and each
  // stored byte gives at most two 4-bit samples, or 4 bytes.
  if (method == kMethodStored) return storedSize;
  if (method == kMethodLzw) return (storedSize * 8 / kLzwMinWidth + 1) * kLzwMaxString;
  // Wave: header bytes copied, then at least 4 bits of stream per 16-bit sample.
  return storedSize + storedSize * 4 + 2;
}

// A wave method carries its bit depth as its offset above the family's base, so only base + 4,
// base + 6 and base + 8 are known.
bool KnownMethod(uint8_t method) {
  if (method == kMethodStored || method == kMethodLzw) return true;
  if (method > kMethodWave && method <= kMethodWave + 8) return ValidWaveBits(method - kMethodWave);
  if (method > kMethodWaveRiff && method <= kMethodWaveRiff + 8) return ValidWaveBits(method - kMethodWaveRiff);
  return false;
}

bool IsWaveMethod(uint8_t method) { return KnownMethod(method) && method > kMethodWave; }

// ---- Damaged entries ---------------------------------------------------------

// The game's console is code page 866: Cyrillic from UTF-8 source text.
std::string ToCp866(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80 || i + 1 >= utf8.size()) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    if (cp >= 0x410 && cp <= 0x43F)
      out += static_cast<char>(0x80 + (cp - 0x410));
    else if (cp >= 0x440 && cp <= 0x44F)
      out += static_cast<char>(0xE0 + (cp - 0x440));
    else if (cp == 0x401)
      out += static_cast<char>(0xF0);
    else if (cp == 0x451)
      out += static_cast<char>(0xF1);
    else
      out += '?';
  }
  return out;
}

// The game log's line on a damaged entry: which entry, and why.
std::string DamageLogLine(const EntryResult& result, int index) {
  std::string line = "Archive " + g_data5.archiveName + ", entry " + std::to_string(index);
  // The entry's name and sizes are added only when the index names an entry of the open archive.
  if (g_data5.archive && index >= 1 && index <= g_data5.archive->Count()) {
    const DirEntry& e = g_data5.archive->Entry(index);
    line += " (" + e.name + ")";
    if (result.status == EntryStatus::OverGameLimit) {
      return line + ": unpacks to " + std::to_string(e.unpackedSize) + " bytes from " + std::to_string(e.storedSize) +
             ", over the game's limit of " + std::to_string(EntryLimit(e.type, e.method)) + " bytes for its kind";
    }
  }
  line += std::string(": ") + Describe(result.status);
  if (result.status == EntryStatus::DecodeFailed) line += std::string(" (") + Describe(result.codec) + ")";
  return line;
}

// Logs the detailed line first, then writes the two console lines in code page 866 to stdout, with
// the pair chosen by whether the stored data itself was bad. The archive is closed before the
// program ends.
[[noreturn]] void EndOnDamagedEntry(const EntryResult& result, int index) {
  core::WriteLog(DamageLogLine(result, index));
  std::string text;
  if (result.codec == CodecStatus::BadCode) text += "Error1 ";
  bool readFault = result.status == EntryStatus::ReadFailed || result.status == EntryStatus::StoredChecksumBad;
  if (readFault) {
    text += ToCp866("Ошибка чтения файла данных: ") + g_data5.archiveName + "\n";
    text += ToCp866("Неверный код или повреждена запись ") + std::to_string(index) + "\n";
  } else {
    text += ToCp866("Ошибка в файле данных: ") + g_data5.archiveName + "\n";
    text += ToCp866("Ошибка распаковки записи ") + std::to_string(index) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  CloseArchive();
  core::EndProgramAbruptly();
}

// The name without its folder part (everything up to the last '\' or '/').
std::string_view WithoutFolder(std::string_view name) {
  size_t sep = name.find_last_of("\\/");
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

}  // namespace

// ---- Codecs --------------------------------------------------------------------

uint16_t DataChecksum(std::span<const uint8_t> bytes) {
  // Adds each byte XOR its distance from the end, truncated to 16 bits: {1, 2} gives (1^2) + (2^1)
  // = 6, and empty input gives 0.
  uint32_t sum = 0;
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) sum += bytes[i] ^ ((n - i) & 255);
  return static_cast<uint16_t>(sum);
}

// The key stream depends only on key, so running this twice with the same key restores the bytes.
// The state is multiplied before each byte, so even the first byte is not XORed with the key
// itself.
void XorScramble(std::span<uint8_t> bytes, uint16_t key) {
  uint32_t s = key;
  for (uint8_t& b : bytes) {
    s *= kScrambleMultiplier;
    b ^= static_cast<uint8_t>((s & 255) ^ ((s >> 8) & 255));
  }
}

DecodeResult LzwDecode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  return LzwDecoder(input, output).Run();
}

// Returns the offset just past the first "data" tag and its 4-byte length field. A tag at offset 0
// gives 8, so 0 can only mean no tag was found.
size_t RiffHeaderLength(std::span<const uint8_t> input) {
  static constexpr uint8_t kData[4] = {'d', 'a', 't', 'a'};
  for (size_t i = 0; i + 4 <= input.size(); ++i) {
    if (std::memcmp(input.data() + i, kData, 4) == 0) return i + 8;
  }
  return 0;
}

// Division truncates toward zero, so WaveDelta(b, -k) == -WaveDelta(b, k).
int32_t WaveDelta(int bits, int k) {
  WaveParams p = WaveParamsFor(bits);
  return 4 * k * k * k / p.d + p.l * k;
}

DecodeResult WaveDecode(std::span<const uint8_t> input, std::span<uint8_t> output, size_t size, bool riff, int bits) {
  if (!ValidWaveBits(bits)) return {0, CodecStatus::BadMethod};
  if (size > output.size()) return {0, CodecStatus::OutputFull};
  size_t header = 0;
  // A RIFF header is copied as it is, and only when the stream begins with 'R'.
  if (riff && !input.empty() && input[0] == 'R') {
    header = RiffHeaderLength(input);
    if (header == 0 || header > input.size() || header > size) return {0, CodecStatus::NoDataChunk};
    std::memcpy(output.data(), input.data(), header);
  }
  std::span<const uint8_t> codes = input.subspan(header);
  size -= header;
  const size_t samples = size / 2;
  // Example: 100 samples at 6 bits need 600 bits, which is 75 bytes of codes.
  if ((uint64_t{samples} * static_cast<unsigned>(bits) + 7) / 8 > codes.size()) {
    return {0, CodecStatus::Truncated};
  }
  DecodeSamples(codes, output.data() + header, samples, bits);
  return {size, CodecStatus::Ok};
}

bool MethodHasUnpackedChecksum(uint8_t method) { return method < 10; }

size_t EntryLimit(uint8_t type, uint8_t method) {
  if (IsWaveMethod(method) || type == kTypeSound) return kMaxSoundEntrySize;
  if (type == kTypeLay) return kMaxScriptEntrySize;
  return kMaxPictureEntrySize;
}

// Stored data must be exactly the unpacked size, and so must a wave entry's output.
CodecStatus DecodeByMethod(uint8_t method, std::span<const uint8_t> stored, std::span<uint8_t> unpacked) {
  if (method == kMethodStored) {
    if (stored.size() > unpacked.size()) return CodecStatus::OutputFull;
    if (stored.size() < unpacked.size()) return CodecStatus::Truncated;
    if (!stored.empty()) std::memcpy(unpacked.data(), stored.data(), stored.size());
    return CodecStatus::Ok;
  }
  if (method == kMethodLzw) return LzwDecode(stored, unpacked).status;
  if (!KnownMethod(method)) return CodecStatus::BadMethod;
  bool riff = method > kMethodWaveRiff;
  int bits = method - (riff ? kMethodWaveRiff : kMethodWave);
  return WaveDecode(stored, unpacked, unpacked.size(), riff, bits).status;
}

// ---- ArchiveFile -------------------------------------------------------------------

DirEntry ParseDirEntry(std::span<const uint8_t, kDirEntrySize> raw) {
  // Little-endian fields: offset at 0, sizes at 4 and 8, checksums at 12 and 14, type at 16,
  // method at 17, name length at 18 and the name from 19.
  DirEntry e;
  e.offset = LoadLe32(&raw[0]);
  e.storedSize = LoadLe32(&raw[4]);
  e.unpackedSize = LoadLe32(&raw[8]);
  e.storedChecksum = LoadLe16(&raw[12]);
  e.unpackedChecksum = LoadLe16(&raw[14]);
  e.type = raw[16];
  e.method = raw[17];
  // The length byte may claim more than the 13 characters the field holds.
  size_t len = std::min<size_t>(raw[18], kMaxEntryName);
  e.name.assign(reinterpret_cast<const char*>(&raw[19]), len);
  return e;
}

// Checks run in order: open, size range, signature, the size field against the real size, then the
// directory. The first failure returns an error naming the file and, where there is one, the byte
// concerned.
core::ReadResult<ArchiveFile> ArchiveFile::Open(const std::string& hostPath) {
  auto fail = [&hostPath](const char* reason) { return core::ReadError::InFile(hostPath, reason); };
  auto failAt = [&hostPath](uint64_t offset, const char* reason) {
    return core::ReadError::AtByte(hostPath, offset, reason);
  };
  ArchiveFile archive;
  archive.file_.reset(std::fopen(hostPath.c_str(), "rb"));
  std::FILE* f = archive.file_.get();
  if (!f || std::fseek(f, 0, SEEK_END) != 0) return fail("cannot be opened");
  long size = std::ftell(f);
  if (size < static_cast<long>(kHeaderSize)) return fail("shorter than its 16-byte header");
  // Compared in 64 bits: where long has 32 (wasm32), UINT32_MAX as a long is -1.
  if (static_cast<uint64_t>(size) > UINT32_MAX) return fail("not a regular file of at most 4 GiB");
  std::array<uint8_t, kHeaderSize> header;
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header.data(), 1, header.size(), f) != header.size()) {
    return fail("cannot be read");
  }
  if (header[0] != kSignature0 || header[1] != kSignature1) return failAt(0, "no archive signature");
  archive.fileSize_ = static_cast<uint32_t>(size);
  if (LoadLe32(&header[12]) != archive.fileSize_) return failAt(12, "size field differs from the file size");
  // The directory has room for 128 entries and must lie inside the file.
  const int count = header[10];
  if (count > kMaxEntries) return failAt(10, "more than 128 entries");
  if (kHeaderSize + count * kDirEntrySize > archive.fileSize_)
    return failAt(kHeaderSize, "directory runs past the end");
  std::vector<uint8_t> directory(count * kDirEntrySize);
  // Reading the header left the file position at kHeaderSize, where the directory starts.
  if (std::fread(directory.data(), 1, directory.size(), f) != directory.size()) return fail("cannot be read");
  for (int i = 0; i < count; ++i) {
    archive.entries_.push_back(
        ParseDirEntry(std::span<const uint8_t, kDirEntrySize>(directory.data() + i * kDirEntrySize, kDirEntrySize)));
  }
  archive.scrambled_ = header[11] != 0;
  return archive;
}

// Case-insensitive ASCII substring match with 1-based results, where the first match wins: "LOGO"
// finds "TITLELOGO", and an empty query finds entry 1.
int ArchiveFile::Find(std::string_view query) const {
  const std::string wanted = UpperAscii(query);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (UpperAscii(entries_[i].name).find(wanted) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Each stage sets the status it would fail with before it runs, so an early return reports that
// stage. An index out of range returns a default EntryResult.
EntryResult ArchiveFile::Read(int index, uint16_t key, ReadLimits limits) const {
  EntryResult result;
  if (index < 1 || index > Count()) return result;
  const DirEntry& e = entries_[index - 1];
  result.status = EntryStatus::ReadFailed;
  // Summed in 64 bits so that offset plus size cannot wrap.
  if (uint64_t{e.offset} + e.storedSize > fileSize_) return result;
  // Sizes past what the entry's kind can use are refused before anything is read.
  const size_t limit = EntryLimit(e.type, e.method);
  const bool plausible = KnownMethod(e.method) && e.unpackedSize <= kMaxUnpackedSize &&
                         e.unpackedSize <= MaxUnpackedSize(e.method, e.storedSize);
  // Game limits allow stored data up to twice the unpacked limit.
  if (limits == ReadLimits::Game && (e.unpackedSize > limit || e.storedSize > 2 * uint64_t{limit})) {
    // A size no stream of its method can give is damage, whatever the limit.
    if (plausible) {
      result.status = EntryStatus::OverGameLimit;
    } else {
      result.status = EntryStatus::DecodeFailed;
      result.codec = KnownMethod(e.method) ? CodecStatus::ImplausibleSize : CodecStatus::BadMethod;
    }
    return result;
  }
  std::vector<uint8_t> work(e.storedSize);
  if (std::fseek(file_.get(), static_cast<long>(e.offset), SEEK_SET) != 0 ||
      std::fread(work.data(), 1, work.size(), file_.get()) != work.size()) {
    return result;
  }
  // Unscrambled before the checksum, because the stored checksum covers the unscrambled bytes.
  if (scrambled_) XorScramble(work, key);
  result.status = EntryStatus::StoredChecksumBad;
  if (DataChecksum(work) != e.storedChecksum) return result;
  result.status = EntryStatus::DecodeFailed;
  // Preset for the return when the size is not plausible.
  result.codec = !KnownMethod(e.method) ? CodecStatus::BadMethod : CodecStatus::ImplausibleSize;
  if (!plausible) return result;
  result.bytes.assign(e.unpackedSize, 0);
  result.codec = DecodeByMethod(e.method, work, result.bytes);
  if (result.codec != CodecStatus::Ok) return result;
  if (MethodHasUnpackedChecksum(e.method) && DataChecksum(result.bytes) != e.unpackedChecksum) {
    result.status = EntryStatus::UnpackedChecksumBad;
    return result;
  }
  result.status = EntryStatus::Ok;
  return result;
}

// The "?" covers values outside the enum.
const char* Describe(EntryStatus status) {
  switch (status) {
    case EntryStatus::Ok: return "ok";
    case EntryStatus::BadIndex: return "no such entry";
    case EntryStatus::ReadFailed: return "stored data lies outside the archive";
    case EntryStatus::StoredChecksumBad: return "stored-data checksum mismatch (wrong key or damaged entry)";
    case EntryStatus::DecodeFailed: return "damaged stream";
    case EntryStatus::UnpackedChecksumBad: return "unpacked-data checksum mismatch";
    case EntryStatus::OverGameLimit: return "larger than the game reads for its kind";
  }
  return "?";
}

const char* Describe(CodecStatus status) {
  switch (status) {
    case CodecStatus::Ok: return "ok";
    case CodecStatus::Truncated: return "stream ends early";
    case CodecStatus::BadCode: return "LZW code beyond the next free code";
    case CodecStatus::MisplacedCode: return "LZW control code where a string must be";
    case CodecStatus::TooManyCodes: return "LZW code above 4099 defined";
    case CodecStatus::StringTooLong: return "LZW string longer than 65 bytes";
    case CodecStatus::OutputFull: return "stream unpacks to more than the unpacked size";
    case CodecStatus::NoDataChunk: return "RIFF wave without a \"data\" chunk inside the entry";
    case CodecStatus::BadMethod: return "unknown entry method";
    case CodecStatus::ImplausibleSize: return "unpacked size cannot come from the stored size";
  }
  return "?";
}

// ---- The game's archive module ---------------------------------------------------

void OpenArchive(std::string_view name, uint16_t key) {
  CloseArchive();
  std::string full(name.substr(0, kMaxArchiveName));
  if (full.find('.') == std::string::npos) full = (full + ".dat").substr(0, kMaxArchiveName);
  core::ReadResult<ArchiveFile> opened = ArchiveFile::Open(platform::ResolvePath(full));
  if (!opened) {
    g_data5.archiveError = kArchiveInvalid;
    return;
  }
  g_data5.archive = std::move(*opened);
  g_data5.archiveName = full;
  g_data5.key = key;
}

void CloseArchive() { g_data5.archive.reset(); }

// Returns 0 without setting an error when no archive is open. The cast fits because Open refuses
// more than 128 entries.
uint8_t FindEntry(std::string_view query) {
  if (!g_data5.archive) return 0;
  int index = g_data5.archive->Find(query);
  if (index == 0) g_data5.archiveError = kArchiveNotFound;
  return static_cast<uint8_t>(index);
}

uint8_t GetEntryType(int index, uint8_t fallback) {
  if (!g_data5.archive || index < 1 || index > g_data5.archive->Count()) return fallback;
  return g_data5.archive->Entry(index).type;
}

// Returns nullopt only for no archive or a bad index; any damaged entry ends the program instead.
std::optional<std::vector<uint8_t>> GetEntryData(int index) {
  if (!g_data5.archive || index < 1 || index > g_data5.archive->Count()) return std::nullopt;
  EntryResult result = g_data5.archive->Read(index, g_data5.key);
  if (result.status != EntryStatus::Ok) EndOnDamagedEntry(result, index);
  return std::move(result.bytes);
}

uint32_t ArchiveError() { return g_data5.archiveError; }

void SetArchiveError(uint32_t value) { g_data5.archiveError = value; }

// Example: "pics\title.jpg" gives "pics\graphics.dat", and a name with no folder gives "game.dat".
std::string ArchiveNameFor(std::string_view resourceName) {
  size_t sep = resourceName.find_last_of("\\/");
  if (sep == std::string_view::npos) return "game.dat";
  return std::string(resourceName.substr(0, sep)) + "\\graphics.dat";
}

ArchiveResource LoadFromArchive(std::string_view resourceName) {
  OpenArchive(ArchiveNameFor(resourceName), kArchiveKey);
  std::string_view entryName = WithoutFolder(resourceName);
  // The last four characters, taken to be the extension, are dropped: "pics\title.jpg" looks up
  // "title".
  entryName = entryName.substr(0, entryName.size() >= 4 ? entryName.size() - 4 : 0);
  const uint8_t index = FindEntry(entryName);
  if (index == 0) {
    CloseArchive();
    const std::string message = "Resource file " + std::string(resourceName) + " not found!";
    core::WriteLog(message);
    core::DxClose(message);
  }
  ArchiveResource resource;
  resource.type = GetEntryType(index, 0);
  // Clears the errors left by the open and find steps, so the check below sees only the read.
  SetArchiveError(kArchiveOk);
  std::optional<std::vector<uint8_t>> bytes = GetEntryData(index);
  if (!bytes || ArchiveError() != kArchiveOk) {
    CloseArchive();
    core::DxClose("Error in GetData for record " + std::to_string(index));
  }
  CloseArchive();
  resource.bytes = std::move(*bytes);
  return resource;
}

// A loose file with one of these extensions counts as present. A loose .dat file makes the answer
// false without looking inside it. Otherwise the name without its folder is searched in the
// archive, leaving archiveError set if the open or the find fails.
bool ResourceExists(std::string_view name) {
  for (std::string_view ext : {".jpg", ".bmp", ".txt", ".lay", ".lnk"}) {
    if (platform::FileExists(std::string(name) + std::string(ext))) return true;
  }
  if (platform::FileExists(std::string(name) + ".dat")) return false;
  OpenArchive(ArchiveNameFor(name), kArchiveKey);
  if (!g_data5.archive) return false;
  const bool found = FindEntry(WithoutFolder(name)) != 0;
  CloseArchive();
  return found;
}

void ResetArchives() {
  CloseArchive();
  g_data5.archiveName.clear();
  g_data5.key = 0;
  g_data5.archiveError = kArchiveOk;
}

}  // namespace resources
