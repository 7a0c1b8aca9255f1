// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/data5pack.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "basics/Bytes.h"

namespace resources {
namespace {

// Packs codes least-significant bit first, as the decoders read them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  // Put ORs the code in above the bits already held and then sends out each full byte, lowest
  // first. The code must fit in width bits, because it is not masked. Between calls fewer than 8
  // bits are held, so the 64-bit accumulator has room for any 32-bit code. For example, Put(0x1FF,
  // 9) on an empty writer sends 0xFF and keeps one bit, set to 1.
  void Put(uint32_t code, int width) {
    acc_ |= uint64_t{code} << held_;
    held_ += width;
    while (held_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      held_ -= 8;
    }
  }

  // Sends the last partial byte, with its unused high bits zero, and clears the state so that
  // later output starts at a byte boundary.
  void Finish() {
    if (held_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0;
    held_ = 0;
  }

 private:
  // The writer only refers to the caller's vector, so that vector must outlive it.
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int held_ = 0;
};

// Greedy LZW in step with the decoder: every data code after the first of a
// dictionary defines code 257 + k at the decoder, so the k-th code can be at
// most 257 + k and the width grows (code 256) just before that no longer
// fits. The encoder uses codes up to 4095 (the most 12 bits say) and starts
// a new dictionary once all are defined.
class LzwEncoder {
 public:
  explicit LzwEncoder(std::vector<uint8_t>& out) : writer_(out), table_(kTableSize, 0) {}

  // The caller must pass at least one byte, since data[0] is read at once; LzwEncode filters out
  // empty data. w is the code of the longest match found so far, and wlen is its length in bytes.
  void Encode(std::span<const uint8_t> data) {
    NewDictionary();
    uint32_t w = data[0];
    size_t wlen = 1;
    for (size_t i = 1; i < data.size(); ++i) {
      const uint8_t c = data[i];
      // Once a match is kLzwMaxString bytes long it is not extended, so no string the decoder
      // builds can exceed that length.
      if (wlen < kLzwMaxString) {
        if (uint32_t x = Find(w, c); x != 0) {
          w = x;
          ++wlen;
          continue;
        }
      }
      // The match cannot grow, so its code is sent, w + c is defined as the decoder will define
      // it, and matching restarts from the single byte c.
      EmitData(w);
      Add(w, c);
      w = c;
      wlen = 1;
      // A new dictionary starts with a literal and needs a second data code
      // after it, so only while at least one byte follows c.
      if (next_ > kLastUsableCode && i + 1 < data.size()) {
        assert(width_ == kLzwMaxWidth);
        writer_.Put(kLzwControl, width_);
        NewDictionary();
      }
    }
    // The pending match is sent, then the end code at the current width, then the partial byte is
    // flushed.
    EmitData(w);
    writer_.Put(kLzwEnd, width_);
    writer_.Finish();
  }

 private:
  static constexpr uint32_t kLastUsableCode = (1u << kLzwMaxWidth) - 1;
  // The table is kept under half full, so probe runs stay short and Add always finds a free slot.
  static constexpr int kTableBits = 13;  // 8192 slots for at most 3838 strings
  static constexpr size_t kTableSize = size_t{1} << kTableBits;

  // Keys are below 2^20 (a 12-bit prefix and one byte). The 32-bit product keeps its top
  // kTableBits bits, which gives a slot from 0 to 8191.
  static size_t Slot(uint32_t key) { return (key * 2654435761u) >> (32 - kTableBits); }

  void NewDictionary() {
    std::fill(table_.begin(), table_.end(), 0);
    width_ = kLzwMinWidth;
    next_ = kLzwEnd + 1;
    codesInDictionary_ = 0;
  }

  // The code of string(prefix) + byte, 0 when not defined.
  uint32_t Find(uint32_t prefix, uint8_t byte) const {
    const uint32_t key = prefix << 8 | byte;
    // Linear probing from the hashed slot. An empty slot ends the search. Otherwise the stored key
    // sits above bit 12 and the code below it. Returning 0 for "not found" is unambiguous, because
    // every defined code is above kLzwEnd.
    for (size_t i = Slot(key);; i = (i + 1) & (kTableSize - 1)) {
      const uint32_t v = table_[i];
      if (v == 0) return 0;
      if (v >> 12 == key) return v & 0xFFF;
    }
  }

  void Add(uint32_t prefix, uint8_t byte) {
    // Once the dictionary is full, nothing more is defined; the caller then starts a new
    // dictionary.
    if (next_ > kLastUsableCode) return;
    const uint32_t key = prefix << 8 | byte;
    size_t i = Slot(key);
    while (table_[i] != 0) i = (i + 1) & (kTableSize - 1);
    table_[i] = key << 12 | next_;
    ++next_;
  }

  // k counts the data codes sent in this dictionary. Before the k-th one, the decoder may already
  // hold codes up to kLzwEnd + k. When that no longer fits in width_ bits (starting from 9 bits,
  // that means once it reaches 512), code 256 is sent at the old width and the width grows. The
  // first code is a literal and is never preceded by a widening.
  void EmitData(uint32_t code) {
    const uint32_t k = codesInDictionary_++;
    if (k >= 1 && kLzwEnd + k >= (1u << width_) && width_ < kLzwMaxWidth) {
      writer_.Put(kLzwControl, width_);
      ++width_;
    }
    writer_.Put(code, width_);
  }

  BitWriter writer_;
  std::vector<uint32_t> table_;  // open addressing: (prefix << 8 | byte) << 12 | code, 0 empty
  int width_ = kLzwMinWidth;
  uint32_t next_ = kLzwEnd + 1;
  // Reset by NewDictionary together with the table, width_ and next_; these four always change
  // together.
  uint32_t codesInDictionary_ = 0;
};

// The offset k whose delta brings acc closest to target without leaving the
// 16-bit range (delta(0) = 0 always qualifies).
int ChooseOffset(const std::vector<int32_t>& delta, int half, int32_t acc, int32_t target) {
  // delta rises with k: look at the two values around target - acc.
  const auto first = std::lower_bound(delta.begin(), delta.end(), target - acc) - delta.begin();
  // delta is indexed from k = -half, so index half is the offset 0. Keeping the accumulator where
  // it is, is the fallback when no neighbour comes closer.
  int best = half;  // k = 0
  int32_t bestError = std::abs(target - acc);
  // lower_bound gives the first delta at or above target - acc. Because delta rises, only that
  // index and the one before it can be closest. A strict < keeps k = 0 or the lower candidate on
  // ties.
  for (auto cand : {first - 1, first}) {
    if (cand < 0 || cand >= static_cast<std::ptrdiff_t>(delta.size())) continue;
    const int32_t value = acc + delta[static_cast<size_t>(cand)];
    // A candidate that would push the reconstruction outside int16 is skipped.
    if (value < -32768 || value > 32767) continue;
    if (std::abs(target - value) < bestError) {
      bestError = std::abs(target - value);
      best = static_cast<int>(cand);
    }
  }
  // This turns the table index back into the signed offset. For bits 4, index 11 gives k = 3.
  return best - half;
}

}  // namespace

std::vector<uint8_t> LzwEncode(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  if (data.empty()) return out;
  // This is only a capacity guess; the vector grows if the output is larger.
  out.reserve(data.size() / 2 + 16);
  LzwEncoder(out).Encode(data);
  return out;
}

std::optional<std::vector<uint8_t>> WaveEncode(std::span<const uint8_t> data, int bits, bool riff) {
  if (bits != 4 && bits != 6 && bits != 8) return std::nullopt;
  size_t header = 0;
  if (riff && !data.empty() && data[0] == 'R') {
    header = RiffHeaderLength(data);
    if (header == 0 || header > data.size()) return std::nullopt;
  }
  std::vector<uint8_t> out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(header));
  // With bits 4, half is 8 and k runs from -8 to 7. It is written as k + half, which is 0 to 15,
  // in 4 bits.
  const int half = 1 << (bits - 1);
  std::vector<int32_t> delta;
  for (int k = -half; k < half; ++k) delta.push_back(WaveDelta(bits, k));
  // An odd trailing byte after the header is not coded.
  const size_t samples = (data.size() - header) / 2;
  BitWriter writer(out);
  int32_t acc = 0;
  for (size_t i = 0; i < samples; ++i) {
    const uint8_t* p = data.data() + header + 2 * i;
    // The sample is two bytes, low byte first, sign-extended through int16_t.
    const int32_t target = static_cast<int16_t>(p[0] | p[1] << 8);
    const int k = ChooseOffset(delta, half, acc, target);
    // The chosen delta is added the way the decoder will add it, so the next choice starts from
    // the decoder's value rather than the true sample.
    acc += delta[k + half];
    writer.Put(static_cast<uint32_t>(k + half), bits);
  }
  writer.Finish();
  return out;
}

PackedEntry PackData(std::string name, uint8_t type, std::span<const uint8_t> data) {
  PackedEntry entry;
  entry.name = std::move(name);
  entry.type = type;
  entry.unpackedSize = static_cast<uint32_t>(data.size());
  entry.unpackedChecksum = DataChecksum(data);
  std::vector<uint8_t> lzw = LzwEncode(data);
  // LZW is kept only when strictly smaller. Empty data always ends up stored, because LzwEncode
  // returns nothing for it.
  if (!data.empty() && lzw.size() < data.size()) {
    entry.method = kMethodLzw;
    entry.stored = std::move(lzw);
  } else {
    entry.method = kMethodStored;
    entry.stored.assign(data.begin(), data.end());
  }
  return entry;
}

std::optional<PackedEntry> PackWave(std::string name, uint8_t type, std::span<const uint8_t> data, int bits) {
  std::optional<std::vector<uint8_t>> stored = WaveEncode(data, bits, true);
  if (!stored) return std::nullopt;
  PackedEntry entry;
  entry.name = std::move(name);
  entry.type = type;
  entry.method = static_cast<uint8_t>(kMethodWaveRiff + bits);
  entry.unpackedSize = static_cast<uint32_t>(data.size());
  // Not tested by the reader for wave entries; kept meaningful anyway.
  std::vector<uint8_t> decoded(data.size(), 0);
  (void)WaveDecode(*stored, decoded, decoded.size(), true, bits);
  entry.unpackedChecksum = DataChecksum(decoded);
  entry.stored = std::move(*stored);
  return entry;
}

std::vector<uint8_t> BuildArchive(std::span<const PackedEntry> entries, bool scramble, uint16_t key) {
  // The layout is a header, then kDirEntrySize bytes of directory per entry, then the stored bytes
  // in entry order. With two entries, the first data offset is kHeaderSize + 2 * kDirEntrySize.
  size_t total = kHeaderSize + entries.size() * kDirEntrySize;
  for (const PackedEntry& e : entries) total += e.stored.size();
  // The buffer starts zero-filled, so every header byte not set here and the padding after each
  // name are 0.
  std::vector<uint8_t> out(total, 0);
  auto put32 = [&out](size_t at, uint32_t v) { basics::StoreLe32(&out[at], v); };
  auto put16 = [&out](size_t at, uint16_t v) { basics::StoreLe16(&out[at], v); };
  out[0] = kSignature0;
  out[1] = kSignature1;
  out[10] = static_cast<uint8_t>(entries.size());
  out[11] = scramble ? 1 : 0;
  put32(12, static_cast<uint32_t>(total));
  size_t offset = kHeaderSize + entries.size() * kDirEntrySize;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackedEntry& e = entries[i];
    const size_t at = kHeaderSize + i * kDirEntrySize;
    put32(at, static_cast<uint32_t>(offset));
    put32(at + 4, static_cast<uint32_t>(e.stored.size()));
    put32(at + 8, e.unpackedSize);
    // The stored checksum covers the bytes before scrambling.
    put16(at + 12, DataChecksum(e.stored));
    put16(at + 14, e.unpackedChecksum);
    out[at + 16] = e.type;
    out[at + 17] = e.method;
    // A longer name is cut to kMaxEntryName; the length byte matches what was copied.
    const size_t len = std::min(e.name.size(), kMaxEntryName);
    out[at + 18] = static_cast<uint8_t>(len);
    std::memcpy(&out[at + 19], e.name.data(), len);
    std::span<uint8_t> stored(out.data() + offset, e.stored.size());
    std::copy(e.stored.begin(), e.stored.end(), stored.begin());
    // Each entry's stored bytes are scrambled by their own call with the same key.
    if (scramble) XorScramble(stored, key);
    offset += e.stored.size();
  }
  return out;
}

std::optional<std::string> FindNameProblem(std::span<const std::string> names) {
  if (names.size() > static_cast<size_t>(kMaxEntries)) {
    return "too many entries: " + std::to_string(names.size()) + " (an archive holds at most 128)";
  }
  std::vector<std::string> upper;
  for (const std::string& name : names) {
    if (name.empty()) return std::string("an entry name is empty");
    if (name.size() > kMaxEntryName) return "entry name \"" + name + "\" is longer than 13 characters";
    std::string u = name;
    // Only ASCII letters are folded; other bytes compare as they are.
    for (char& c : u) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    for (size_t i = 0; i < upper.size(); ++i) {
      if (upper[i] == u) return "two files give the entry name \"" + name + "\" (names ignore ASCII case)";
    }
    upper.push_back(std::move(u));
  }
  // FindEntry takes the first entry whose name contains the query.
  for (size_t j = 0; j < upper.size(); ++j) {
    for (size_t i = 0; i < j; ++i) {
      if (upper[i].find(upper[j]) != std::string::npos) {
        return "entry \"" + names[j] + "\" would be found as the earlier entry \"" + names[i] +
               "\" (a lookup takes the first name containing it): list \"" + names[j] + "\" first";
      }
    }
  }
  return std::nullopt;
}

}  // namespace resources
