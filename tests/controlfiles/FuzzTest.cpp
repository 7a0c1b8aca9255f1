// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded mutation fuzzing of both readers, and replay of the kept hostile
// inputs. Every load must end either loaded (and then write and release
// cleanly) or failed with the table left empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "ControlFilesFixture.h"
#include "controlfiles/crypto.h"

namespace controlfiles {
namespace {

using Bytes = std::vector<uint8_t>;

// Longer or other runs by hand: ZORVEX_FUZZ_ITERATIONS, ZORVEX_FUZZ_SEED.
int Iterations() {
  // Without the variable, 1500 iterations run; atoi turns a non-numeric value into 0, and then no
  // iterations run.
  const char* env = std::getenv("ZORVEX_FUZZ_ITERATIONS");
  return env ? std::atoi(env) : 1500;
}

// The value is read in base 10. A fixed default seed makes every run produce the same mutations,
// so a failing iteration can be repeated.
uint32_t Seed() {
  const char* env = std::getenv("ZORVEX_FUZZ_SEED");
  return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 20261216u;
}

// The base text has one of each construct: decimal, hex, real and boolean values, a quoted string,
// arrays (one of them spread over two lines, one with an empty element), nested sections in mixed
// case, one include that resolves and one that does not.
const char kTextBase[] =
    "# fuzz base\r\n\r\nInt 5\r\nHex $FF\r\nReal -2.5e3\r\nOn ON\r\nText \"two words\"\r\n"
    "List (a, \"b, c\", , d)\r\nOpen (1,\r\n2, 3)\r\n$Section Outer\r\n  Inner 1\r\n  $SECTION Deep\r\n"
    "    Point .\r\n  $EndOfSection\r\n  $Include inc.inf\r\n$EndOfSection\r\n$Include nowhere.inf\r\n";

// Syntax fragments for insertions, so that mutated text keeps hitting the reader's special cases:
// section and include lines (fz.inf includes itself), brackets, quotes, line ends, Ctrl-Z, hex and
// exponent prefixes.
const char* const kTextTokens[] = {"$Section X\r\n",
                                   "$EndOfSection\r\n",
                                   "$Include fz.inf\r\n",
                                   "$Include inc.inf\r\n",
                                   "(",
                                   ")",
                                   "\"",
                                   "\"\"",
                                   ", ",
                                   "\r\n",
                                   "\n",
                                   "\x1a",
                                   " ",
                                   "ON",
                                   "$",
                                   "0x",
                                   "e9"};

// For text, half the insertions are tokens. Otherwise it inserts 1 to 4 low bytes of a word, taken
// from the list two times in three and random otherwise.
Bytes Insertion(std::mt19937& rng, bool text) {
  if (text && rng() % 2) {
    const char* token = kTextTokens[rng() % std::size(kTextTokens)];
    return Bytes(token, token + std::strlen(token));
  }
  // Words that make counts and lengths interesting, or record headers of any kind.
  static const uint32_t words[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0xFFFF, 0x10000, 64, 0x00060004, 0x00070004};
  uint32_t w = rng() % 3 ? words[rng() % std::size(words)] : static_cast<uint32_t>(rng());
  size_t n = 1 + rng() % 4;
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return b;
}

// Makes 1 to 4 edits at random positions: flip a bit, replace a byte, insert, erase 1 to 16 bytes,
// truncate at the position, or copy a stretch of up to 32 bytes to any position. On empty data the
// position is 0, and the byte edits are skipped.
void Mutate(Bytes& data, std::mt19937& rng, bool text) {
  int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    size_t pos = data.empty() ? 0 : rng() % data.size();
    switch (rng() % 6) {
      case 0:
        if (!data.empty()) data[pos] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!data.empty()) data[pos] = static_cast<uint8_t>(rng());
        break;
      case 2: {
        Bytes ins = Insertion(rng, text);
        data.insert(data.begin() + static_cast<ptrdiff_t>(pos), ins.begin(), ins.end());
        break;
      }
      case 3:
        data.erase(data.begin() + static_cast<ptrdiff_t>(pos),
                   data.begin() + static_cast<ptrdiff_t>(std::min(data.size(), pos + 1 + rng() % 16)));
        break;
      case 4: data.resize(pos); break;
      default: {  // duplicate a stretch
        // len never goes past the end; on empty data it is 0 and the copy is empty.
        size_t len = std::min<size_t>(data.size() - pos, 1 + rng() % 32);
        Bytes copy(data.begin() + static_cast<ptrdiff_t>(pos), data.begin() + static_cast<ptrdiff_t>(pos + len));
        data.insert(data.begin() + static_cast<ptrdiff_t>(rng() % (data.size() + 1)), copy.begin(), copy.end());
      }
    }
  }
}

// Each fuzz case also runs the fixture's scratch folder setup and its table reset.
class FuzzTest : public ControlFilesTest {
 protected:
  // Loads the file and, when it loads, writes both forms and releases it.
  void Exercise(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A loaded file is written in both forms and a nested key is looked up, so the tree built from
    // the hostile bytes is walked as well as read.
    int32_t slot = Load(name);
    if (slot >= 1) {
      TControlFile& file = *ControlFileTable(slot);
      (void)FormatTextControlFile(file.Root());
      (void)FormatEncipheredControlFile(file.Root(), 1, {1, 2, 3, 4, 5, 6});
      (void)file.Lookup(std::string(name) + ":\\OUTER\\INNER");
      ReleaseControlFile(slot);
    } else {
      // A failed load must leave a negative error code.
      EXPECT_LT(ControlFileError(), 0);
    }
    // The table must be empty both after a release and after a failure; an include left holding a
    // reference would show up here.
    ASSERT_EQ(OccupiedSlots(), 0) << "after " << name;
  }
};

// inc.inf exists so that the inserted "$Include inc.inf" tokens resolve, while "$Include fz.inf"
// makes a file include itself.
TEST_F(FuzzTest, TextReaderSurvivesMutations) {
  Write("inc.inf", "Included 1\r\n$Section S\r\nA (1, 2)\r\n", true);
  std::mt19937 rng(Seed());
  const Bytes base(kTextBase, kTextBase + std::strlen(kTextBase));
  for (int i = 0, n = Iterations(); i < n; ++i) {
    Bytes data = base;
    Mutate(data, rng, true);
    Exercise("fz.inf", data);
    // A failed ASSERT inside Exercise only returns from Exercise, so the loop checks for it, stops
    // and names the iteration.
    if (HasFatalFailure()) FAIL() << "iteration " << i;
  }
}

// Builds a valid enciphered image from the base text and deciphers its body. Each iteration
// mutates the plain body and enciphers it again with the key that the header names. The mutations
// then reach the parser behind the deciphering instead of merely producing noise.
TEST_F(FuzzTest, EncipheredReaderSurvivesMutationsOfThePlainBody) {
  Write("inc.inf", "Included 1\r\n", true);
  Write("base.inf", kTextBase);
  int32_t slot = Load("base.inf");
  ASSERT_GE(slot, 1);
  const std::array<int32_t, 6> header = {11, 22, 33, 44, 55, 66};
  // Written with 0 as the second argument. The body is deciphered with the key of "1122", which is
  // header[0] followed by header[1], the same phrase that the choice below gives when byte 4 is 0.
  Bytes image = *FormatEncipheredControlFile(ControlFileTable(slot)->Root(), 0, header);
  ReleaseControlFile(slot);
  KeyMatrix key = MakeKeyMatrix("1122");
  // The first 32 bytes are the header and are left plain.
  DecipherWords(image.data() + 32, image.size() - 32, InvertKeyMatrix(key));
  const Bytes plainBody(image.begin() + 32, image.end());
  const Bytes plainHeader(image.begin(), image.begin() + 32);

  std::mt19937 rng(Seed());
  for (int i = 0, n = Iterations(); i < n; ++i) {
    Bytes body = plainBody;
    Mutate(body, rng, false);
    Bytes file = plainHeader;
    // One time in 16, byte 4 becomes a value from 0 to 9; values 6 to 9 lie beyond the six header
    // words. The phrase uses r % 6, so a key can still be built while the reader sees the
    // out-of-range value.
    if (rng() % 16 == 0) file[4] = static_cast<uint8_t>(rng() % 10);  // r, sometimes out of range
    std::string phrase = std::to_string(header[file[4] % 6]) + std::to_string(header[(file[4] + 1) % 6]);
    EncipherWords(body.data(), body.size(), MakeKeyMatrix(phrase));
    file.insert(file.end(), body.begin(), body.end());
    Exercise("fz.enc", file);
    if (HasFatalFailure()) FAIL() << "iteration " << i;
  }
}

// Every kept file must either load, be written and be released, or fail with a negative error;
// either way, no slot may stay in use.
TEST_F(FuzzTest, KeptHostileInputsReplay) {
  std::filesystem::path kept = std::filesystem::path(ZORVEX_TEST_DATA) / "controlfiles" / "malformed";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  // All copied first: some of them include each other.
  for (const auto& path : files) std::filesystem::copy_file(path, path.filename());
  for (const auto& path : files) {
    int32_t slot = Load(path.filename().string());
    if (slot >= 1) {
      (void)FormatTextControlFile(ControlFileTable(slot)->Root());
      ReleaseControlFile(slot);
    } else {
      EXPECT_LT(ControlFileError(), 0) << path.filename();
    }
    EXPECT_EQ(OccupiedSlots(), 0) << path.filename();
  }
}

}  // namespace
}  // namespace controlfiles
