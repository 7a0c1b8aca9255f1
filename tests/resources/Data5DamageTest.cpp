// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile archives: the kept malformed inputs, then a seeded
// randomized corruption of a valid archive. Nothing may read or write
// outside a buffer, allocate without bound or hang (run under ASan too).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "tests/resources/ArchiveFixture.h"
#include "tests/resources/Samples.h"

namespace resources {
namespace {

using resources_test::Rng;

class Data5Damage : public resources_test::ArchiveFolder {};

// Reads every entry both ways: the tool's reader, then the game's, which
// must end the program instead of handing back damaged bytes.
using Tally = std::map<std::pair<EntryStatus, CodecStatus>, int>;

// Reads each entry, numbered 1 to Count, twice: with the tool's reader and then with the game's
// GetEntryData, which has to agree. An Ok entry must return the same bytes and print nothing. Any
// other status must end in core::ProgramExit and print a message. An ASSERT failing here leaves
// only this helper, so callers must check for fatal failures themselves.
void ReadEverything(const std::string& hostPath, const std::string& gamePath, Tally* tally = nullptr) {
  core::ReadResult<ArchiveFile> archive = ArchiveFile::Open(hostPath);
  // If the tool refuses the archive at open, neither reader has anything to compare.
  if (!archive) return;
  for (int i = 1; i <= archive->Count(); ++i) {
    EntryResult r = archive->Read(i, kArchiveKey);
    // The tally counts outcomes as (entry status, codec status) pairs, so a test can check which
    // failure paths were reached.
    if (tally) ++(*tally)[{r.status, r.codec}];
    if (r.status == EntryStatus::Ok) {
      // A successful read must produce exactly the directory's unpacked size.
      ASSERT_EQ(r.bytes.size(), archive->Entry(i).unpackedSize);
    }
    // The game's archive is opened and closed around each entry, so every entry starts from a
    // fresh open.
    OpenArchive(gamePath, kArchiveKey);
    ::testing::internal::CaptureStdout();
    try {
      std::optional<std::vector<uint8_t>> bytes = GetEntryData(i);
      // Getting here means the game did not exit, so the tool must also have called the entry Ok.
      ASSERT_EQ(r.status, EntryStatus::Ok);
      ASSERT_TRUE(bytes && *bytes == r.bytes);
    } catch (const core::ProgramExit&) {
      ASSERT_NE(r.status, EntryStatus::Ok);
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The game prints output only when it rejects an entry.
    ASSERT_EQ(printed.empty(), r.status == EntryStatus::Ok) << printed;
    CloseArchive();
  }
}

// Each kept .dat file goes through both readers to check for crashes. Files named in the map must
// also open, and entry 1 must give the listed status.
TEST_F(Data5Damage, KeptMalformedArchives) {
  const std::map<std::string, EntryStatus> expected = {
      {"offset-past-end.dat", EntryStatus::ReadFailed},
      {"stored-size-past-end.dat", EntryStatus::ReadFailed},
      {"lzw-huge-unpacked-size.dat", EntryStatus::DecodeFailed},
      {"lzw-code-beyond-next.dat", EntryStatus::DecodeFailed},
      {"lzw-string-over-65.dat", EntryStatus::DecodeFailed},
      {"lzw-no-end-code.dat", EntryStatus::DecodeFailed},
      {"lzw-output-past-size.dat", EntryStatus::DecodeFailed},
      {"lzw-first-code-control.dat", EntryStatus::DecodeFailed},
      {"wave-without-data.dat", EntryStatus::DecodeFailed},
      {"wave-truncated.dat", EntryStatus::DecodeFailed},
      {"unknown-method.dat", EntryStatus::DecodeFailed},
      {"stored-size-mismatch.dat", EntryStatus::DecodeFailed},
      {"name-length-255.dat", EntryStatus::Ok},
  };
  const std::filesystem::path folder = std::filesystem::path(ZORVEX_TEST_DATA) / "resources" / "malformed";
  int seen = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".dat") continue;
    ++seen;
    const std::string name = file.path().filename().string();
    SCOPED_TRACE(name);
    // The file is copied under one fixed name, so the game side always opens "game.dat" whatever
    // the source file is called.
    std::filesystem::copy_file(file.path(), folder_ / "game.dat", std::filesystem::copy_options::overwrite_existing);
    ReadEverything(HostPath("game.dat"), "game.dat");
    core::ReadResult<ArchiveFile> archive = ArchiveFile::Open(HostPath("game.dat"));
    if (auto it = expected.find(name); it != expected.end()) {
      ASSERT_TRUE(archive);
      EXPECT_EQ(archive->Read(1, kArchiveKey).status, it->second);
    }
  }
  // Extra files are allowed, but there must be at least as many files as expectations.
  EXPECT_GE(seen, static_cast<int>(expected.size()));
  // A count above 128 is refused at open, and the error points at byte 10, the count byte that
  // Corrupt also edits.
  const core::ReadResult<ArchiveFile> tooMany = ArchiveFile::Open((folder / "count-above-128.dat").string());
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error().Describe(), (folder / "count-above-128.dat").string() + ": byte 10: more than 128 entries");
  core::ReadResult<ArchiveFile> named = ArchiveFile::Open((folder / "name-length-255.dat").string());
  ASSERT_TRUE(named);
  // A name length byte of 255 still opens, and the name comes back as these 13 characters.
  EXPECT_EQ(named->Entry(1).name, "abcdefghijklm");
}

// One entry of each kind: compressible text and picture data, noise, an empty entry, a wave entry,
// and a hand-built method-24 entry. The method-24 entry's stored bytes are the WaveEncode output
// of the same 64 samples, with unpackedSize 64 to match.
std::vector<PackedEntry> SampleEntries() {
  std::vector<PackedEntry> e;
  e.push_back(PackData("text", kTypeLay, resources_test::TextLike(3000, 1)));
  e.push_back(PackData("pic", kTypeBmp, resources_test::PictureLike(6000, 2)));
  e.push_back(PackData("noise", kTypeJpg, resources_test::RandomBytes(300, 3)));
  e.push_back(PackData("empty", kTypeJpg, {}));
  std::vector<uint8_t> wav = resources_test::AsBytes("RIFF\x10\x10WAVEfmt data\x40");
  wav.resize(wav.size() + 3, 0);
  const std::vector<uint8_t> samples = resources_test::RandomBytes(64, 4);
  wav.insert(wav.end(), samples.begin(), samples.end());
  // PackWave's result is dereferenced without a check, so packing this sample must succeed.
  e.push_back(*PackWave("snd", 3, wav, 6));
  PackedEntry raw = PackData("raw", 3, {});
  raw.method = 24;
  raw.stored = *WaveEncode(samples, 4, false);
  raw.unpackedSize = 64;
  e.push_back(raw);
  return e;
}

// One random change; some repair the stored checksum (and size field) so
// the damage reaches the decoders instead of stopping at the checksum.
void Corrupt(std::vector<uint8_t>& a, Rng& rng, bool scrambled) {
  // The count byte may already be damaged, so it is capped. For example, a[10] = 200 becomes 128,
  // and the entry is picked from 0..127. With a count of 0, entry 0 is used.
  const uint32_t count = std::min<uint32_t>(a[10], 128);
  const uint32_t entry = count ? rng.Below(count) : 0;
  const size_t dir = kHeaderSize + entry * kDirEntrySize;
  // Writes little-endian and drops any bytes past the end, so a file shortened by an earlier
  // change can still be patched.
  auto put32 = [&a](size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < a.size(); ++i) a[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto le32 = [&a](size_t at) { return a[at] | a[at + 1] << 8 | a[at + 2] << 16 | uint32_t{a[at + 3]} << 24; };
  // Boundary values for offsets and sizes: zero, tiny, sign-bit and all-ones.
  static const uint32_t kExtremes[] = {0, 1, 3, 4, 15, 16, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF0};
  // Values 3, 4 and 5 all go to the default case, so half of all changes damage a stream and then
  // repair its checksum.
  switch (rng.Below(6)) {
    case 0:  // random bytes anywhere
      for (uint32_t n = 1 + rng.Below(8); n > 0; --n)
        a[rng.Below(static_cast<uint32_t>(a.size()))] ^= 1 << rng.Below(8);
      break;
    case 1:  // a directory field (offset, stored size, unpacked size) to an extreme or random value
      // Fields 0, 1 and 2 sit at dir, dir+4 and dir+8, the same layout the default case reads.
      put32(dir + 4 * rng.Below(3), rng.Below(2) ? kExtremes[rng.Below(10)] : static_cast<uint32_t>(rng.Next()));
      break;
    case 2:  // method, type, name length, count
      a[dir + 16 + rng.Below(3)] = static_cast<uint8_t>(rng.Next());
      if (rng.Below(4) == 0) a[10] = static_cast<uint8_t>(rng.Next());
      break;
    default: {  // damage the stream and repair its stored checksum
      const uint32_t offset = le32(dir), size = le32(dir + 4);
      // Skips streams that are empty or do not fit. For example, offset 100 with size 50 in a
      // 120-byte file gives 150 > 120, so nothing is done.
      if (size == 0 || uint64_t{offset} + size > a.size()) break;
      std::span<uint8_t> stored(a.data() + offset, size);
      if (scrambled) XorScramble(stored, kArchiveKey);
      for (uint32_t n = 1 + rng.Below(4); n > 0; --n) stored[rng.Below(size)] ^= 1 << rng.Below(8);
      // The new length is between offset and offset+size-1, so the stream always loses at least
      // its last byte.
      if (rng.Below(3) == 0) a.resize(offset + rng.Below(size));  // cut the file inside the stream
      const uint32_t kept = static_cast<uint32_t>(std::min<size_t>(size, a.size() - offset));
      stored = std::span<uint8_t>(a.data() + offset, kept);
      const uint16_t check = DataChecksum(stored);
      if (scrambled) XorScramble(stored, kArchiveKey);
      a[dir + 12] = static_cast<uint8_t>(check);
      a[dir + 13] = static_cast<uint8_t>(check >> 8);
      if (kept < size) put32(dir + 4, kept);
      // Below(5)-2 wraps as an unsigned value, but the sum is taken mod 2^32, so it shifts the
      // size by -2..+2. For example, 64 becomes 62 when Below gives 0.
      if (rng.Below(2) == 0) put32(dir + 8, le32(dir + 8) + rng.Below(5) - 2);  // unpacked size off a little
      // Header bytes 12..15 are rewritten to the file's current length, which keeps them in step
      // with any cut.
      put32(12, static_cast<uint32_t>(a.size()));
    }
  }
}

// For each seed: build the sample archive, scrambled or not, apply 1 to 3 corruptions, write it,
// and read it both ways while tallying outcomes.
TEST_F(Data5Damage, RandomCorruptionNeverCrashes) {
  const std::vector<PackedEntry> entries = SampleEntries();
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  Tally tally;
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    // The time limit can stop the run before seed 1000, so a slow run covers fewer seeds.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) break;  // keeps ASan runs short
    Rng rng(seed);
    const bool scrambled = rng.Below(2) == 0;
    std::vector<uint8_t> bytes = BuildArchive(entries, scrambled);
    for (uint32_t n = 1 + rng.Below(3); n > 0; --n) Corrupt(bytes, rng, scrambled);
    Write("game.dat", bytes);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ReadEverything(HostPath("game.dat"), "game.dat", &tally);
    // A fatal assert inside ReadEverything ended only that call, so the test stops here.
    if (HasFatalFailure()) return;
    ++rounds;
  }
  EXPECT_GE(rounds, 100);
  // The damage must reach every stage, the decoders included.
  auto seen = [&tally](EntryStatus s, CodecStatus c) { return tally[{s, c}] > 0; };
  EXPECT_TRUE(seen(EntryStatus::Ok, CodecStatus::Ok));
  EXPECT_TRUE(seen(EntryStatus::ReadFailed, CodecStatus::Ok));
  EXPECT_TRUE(seen(EntryStatus::StoredChecksumBad, CodecStatus::Ok));
  EXPECT_TRUE(seen(EntryStatus::UnpackedChecksumBad, CodecStatus::Ok));
  for (CodecStatus c : {CodecStatus::Truncated, CodecStatus::BadCode, CodecStatus::OutputFull, CodecStatus::BadMethod,
                        CodecStatus::ImplausibleSize}) {
    EXPECT_TRUE(seen(EntryStatus::DecodeFailed, c)) << Describe(c);
  }
}

// Each seed overwrites 1 to 6 bytes of a valid stream and cuts it in a quarter of cases. The
// output buffer is 0 to 99 bytes short of the data, which also exercises output overflow.
TEST_F(Data5Damage, RandomLzwStreamsStayInsideTheirBuffers) {
  const std::vector<uint8_t> data = resources_test::TextLike(20000, 9);
  const std::vector<uint8_t> good = LzwEncode(data);
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    Rng rng(seed);
    std::vector<uint8_t> stream = good;
    for (uint32_t n = 1 + rng.Below(6); n > 0; --n)
      stream[rng.Below(static_cast<uint32_t>(stream.size()))] = static_cast<uint8_t>(rng.Next());
    // The cut can leave an empty stream.
    if (rng.Below(4) == 0) stream.resize(rng.Below(static_cast<uint32_t>(stream.size())));
    // Exact-sized buffers so ASan sees any byte past the end.
    std::vector<uint8_t> out(data.size() - rng.Below(100));
    DecodeResult r = LzwDecode(stream, out);
    ASSERT_LE(r.written, out.size()) << seed;
  }
  // Noise lengths grow from 8 bytes (seed 1) to 2101 bytes (seed 300).
  for (uint64_t seed = 1; seed <= 300; ++seed) {  // pure noise
    const std::vector<uint8_t> noise = resources_test::RandomBytes(1 + seed * 7, seed);
    std::vector<uint8_t> out(4096);
    ASSERT_LE(LzwDecode(noise, out).written, out.size());
    // Buffers of 1 to 50 bytes. WaveDecode's result is ignored, so only memory errors or hangs
    // would fail here.
    std::vector<uint8_t> wave(1 + seed % 50);
    (void)WaveDecode(noise, wave, wave.size(), seed % 2 == 0, 4 + 2 * static_cast<int>(seed % 3));
  }
}

}  // namespace
}  // namespace resources
