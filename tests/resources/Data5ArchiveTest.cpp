// SPDX-License-Identifier: GPL-3.0-or-later
// The archive module of data5: opening, lookup, entry data, the archive
// fallback of the picture loader, the existence check and damaged entries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Ulog.h"
#include "platform/Files.h"
#include "tests/resources/ArchiveFixture.h"
#include "tests/resources/Samples.h"

namespace resources {
namespace {

using resources_test::AsBytes;
using resources_test::PictureLike;
using resources_test::RandomBytes;
using resources_test::TextLike;

// Builds an archive of BMP-typed entries whose data is "data of " plus the name, so each entry's
// index follows the order of names; PackData chooses each method and scramble is passed through to
// BuildArchive.
std::vector<uint8_t> Archive(const std::vector<std::string>& names, bool scramble = false) {
  std::vector<PackedEntry> entries;
  for (const std::string& name : names) entries.push_back(PackData(name, kTypeBmp, AsBytes("data of " + name)));
  return BuildArchive(entries, scramble);
}

class Data5Archive : public resources_test::ArchiveFolder {};

// FindEntry returns the 1-based index of the first entry whose name contains the query, ignoring
// letter case, so "but1" already matches entry 1 "defbut10" and the empty query matches entry 1
// too; 0 means no match and sets kArchiveNotFound.
TEST_F(Data5Archive, FindEntryTakesTheFirstNameContainingTheQuery) {
  Write("game.dat", Archive({"defbut10", "defbut1", "but1", "Image"}));
  OpenArchive("game.dat", kArchiveKey);
  struct Case {
    const char* query;
    int index;
  };
  for (const Case& c : {Case{"but1", 1}, Case{"defbut1", 1}, Case{"defbut10", 1}, Case{"DEFBUT10", 1}, Case{"image", 4},
                        Case{"IMAGE", 4}, Case{"mag", 4}, Case{"", 1}}) {
    EXPECT_EQ(FindEntry(c.query), c.index) << c.query;
  }
  EXPECT_EQ(ArchiveError(), kArchiveOk);
  EXPECT_EQ(FindEntry("but2"), 0);
  EXPECT_EQ(ArchiveError(), kArchiveNotFound);
  CloseArchive();
  Write("game.dat", Archive({"defbut1", "but1"}));
  OpenArchive("game", kArchiveKey);  // ".dat" appended
  EXPECT_EQ(FindEntry("but1"), 1);
  CloseArchive();
  // With no archive open, FindEntry gives 0 but leaves the error as it was, which is why the error
  // is reset to ok first.
  SetArchiveError(kArchiveOk);
  EXPECT_EQ(FindEntry("but1"), 0);  // nothing open
  EXPECT_EQ(ArchiveError(), kArchiveOk);
}

TEST_F(Data5Archive, InvalidArchivesStayClosed) {
  const std::vector<uint8_t> good = Archive({"a", "b"});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Copies the good archive with the size field, bytes 12 to 15 little-endian, set to the file
  // length plus delta; withSize(0) gives back the good archive.
  auto withSize = [&](int64_t delta) {
    std::vector<uint8_t> b = good;
    const uint32_t size = static_cast<uint32_t>(good.size() + delta);
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<uint8_t>(size >> (8 * i));
    return b;
  };
  cases.push_back({"size field one more", withSize(1)});
  cases.push_back({"size field one less", withSize(-1)});
  std::vector<uint8_t> b = good;
  b.push_back(0);
  cases.push_back({"file one byte longer", b});
  b = good;
  b[1] = 0x81;
  cases.push_back({"signature", b});
  // Fifteen bytes are one short of the header this test assumes.
  cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
  b = good;
  b[10] = 129;
  cases.push_back({"count above 128", b});
  // Sixteen bytes with count 1 and a size field of 16: the size matches the file, so the only
  // fault is a directory entry that lies past the end.
  b = std::vector<uint8_t>(good.begin(), good.begin() + 16);
  b[10] = 1;
  b[12] = 16;
  cases.push_back({"directory past the end", b});
  // Each case writes a fresh game.dat and clears the error, so kArchiveInvalid comes from this
  // open alone; a refused archive then behaves as closed: no entry found, the fallback type 77, no
  // data.
  for (const Case& c : cases) {
    Write("game.dat", c.bytes);
    SetArchiveError(kArchiveOk);
    OpenArchive("game.dat", kArchiveKey);
    EXPECT_EQ(ArchiveError(), kArchiveInvalid) << c.what;
    EXPECT_EQ(FindEntry("a"), 0) << c.what;
    EXPECT_EQ(GetEntryType(1, 77), 77) << c.what;
    EXPECT_FALSE(GetEntryData(1)) << c.what;
  }
  // A file that is not there is reported as invalid, just like a damaged one.
  OpenArchive("missing.dat", kArchiveKey);
  EXPECT_EQ(ArchiveError(), kArchiveInvalid);
  Write("game.dat", withSize(0));
  // The file on disk is named in lower case, so this open finds it even though the name is given
  // in capitals.
  OpenArchive("GAME.DAT", kArchiveKey);  // letter case of files does not matter
  EXPECT_EQ(FindEntry("b"), 2);
}

// name60 is 56 + 4 = 60 characters long, so the "-longer" suffix is cut off and the open finds
// name60.
TEST_F(Data5Archive, NamesAreCutTo60Characters) {
  const std::string name60 = std::string(56, 'n') + ".dat";
  Write(name60, Archive({"x"}));
  OpenArchive(name60 + "-longer", kArchiveKey);
  EXPECT_EQ(FindEntry("x"), 1);
  // Without '.', ".dat" is appended and the whole cut to 60 again.
  Write(std::string(58, 'm') + ".d", Archive({"y"}));
  // 58 letters plus ".dat" make 62, and the cut to 60 leaves 58 letters plus ".d", the name
  // written above.
  OpenArchive(std::string(58, 'm'), kArchiveKey);
  EXPECT_EQ(FindEntry("y"), 1);
}

// Entries are numbered from 1; GetEntryType returns its second argument when nothing is open or
// the index is past the count, and GetEntryData gives nothing for 0 or 3.
TEST_F(Data5Archive, EntryTypeAndBounds) {
  std::vector<PackedEntry> entries = {PackData("pic", kTypeJpg, AsBytes("jpeg")),
                                      PackData("script", kTypeLay, AsBytes("SRC=x"))};
  Write("game.dat", BuildArchive(entries, false));
  EXPECT_EQ(GetEntryType(1, 9), 9);  // nothing open
  OpenArchive("game.dat", kArchiveKey);
  EXPECT_EQ(GetEntryType(1, 9), kTypeJpg);
  EXPECT_EQ(GetEntryType(2, 9), kTypeLay);
  EXPECT_EQ(GetEntryType(3, 9), 9);
  EXPECT_FALSE(GetEntryData(3));
  EXPECT_FALSE(GetEntryData(0));
  EXPECT_EQ(*GetEntryData(2), AsBytes("SRC=x"));
}

// The data cover an empty entry, a single byte, text, a 3 MB picture, incompressible random bytes
// and a 1 MB run, each read back unchanged with and without scrambling.
TEST_F(Data5Archive, EntriesRoundTripScrambledOrNot) {
  std::vector<std::vector<uint8_t>> datas = {
      {}, {42}, TextLike(70000, 1), PictureLike(3 << 20, 2), RandomBytes(300000, 3), std::vector<uint8_t>(1 << 20, 7)};
  std::vector<PackedEntry> entries;
  for (size_t i = 0; i < datas.size(); ++i) entries.push_back(PackData("e" + std::to_string(i), 0, datas[i]));
  EXPECT_EQ(entries[0].method, kMethodStored);
  EXPECT_EQ(entries[2].method, kMethodLzw);
  EXPECT_EQ(entries[4].method, kMethodStored);  // random bytes do not shrink
  for (bool scramble : {false, true}) {
    Write("game.dat", BuildArchive(entries, scramble));
    OpenArchive("game.dat", kArchiveKey);
    for (size_t i = 0; i < datas.size(); ++i) {
      std::optional<std::vector<uint8_t>> bytes = GetEntryData(static_cast<int>(i) + 1);
      ASSERT_TRUE(bytes);
      EXPECT_TRUE(*bytes == datas[i]) << "entry " << i << " scrambled " << scramble;
    }
    CloseArchive();
  }
}

// Runs f, expecting the damaged-entry end; returns what went to standard output.
template <typename F>
std::string DamagedEnd(F f) {
  ::testing::internal::CaptureStdout();
  // The fixture sets ThrowOnExit, so the program's end arrives as core::ProgramExit; its message
  // is empty because the two lines go to standard output, which is captured and returned.
  try {
    f();
    ::testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the program did not end";
    return {};
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.message, "");
    return ::testing::internal::GetCapturedStdout();
  }
}

// Both expected texts have two lines: the first ends with the archive name game.dat, the second
// with the entry number 2.
TEST_F(Data5Archive, DamagedEntriesEndTheProgramWithTwoLines) {
  // Code page 866 of the four lines' fixed parts.
  const std::string readError =
      "\x8E\xE8\xA8\xA1\xAA\xA0 \xE7\xE2\xA5\xAD\xA8\xEF \xE4\xA0\xA9\xAB\xA0 "
      "\xA4\xA0\xAD\xAD\xEB\xE5: game.dat\n"
      "\x8D\xA5\xA2\xA5\xE0\xAD\xEB\xA9 \xAA\xAE\xA4 \xA8\xAB\xA8 "
      "\xAF\xAE\xA2\xE0\xA5\xA6\xA4\xA5\xAD\xA0 \xA7\xA0\xAF\xA8\xE1\xEC 2\n";
  const std::string unpackError =
      "\x8E\xE8\xA8\xA1\xAA\xA0 \xA2 \xE4\xA0\xA9\xAB\xA5 "
      "\xA4\xA0\xAD\xAD\xEB\xE5: game.dat\n"
      "\x8E\xE8\xA8\xA1\xAA\xA0 \xE0\xA0\xE1\xAF\xA0\xAA\xAE\xA2\xAA\xA8 "
      "\xA7\xA0\xAF\xA8\xE1\xA8 2\n";
  std::vector<PackedEntry> entries = {PackData("a", 0, AsBytes("first")), PackData("b", 0, TextLike(5000, 4))};
  ASSERT_EQ(entries[1].method, kMethodLzw);
  const std::vector<uint8_t> good = BuildArchive(entries, true);
  // The directory entry for entry 2 follows the header and one directory entry.
  const size_t dir2 = kHeaderSize + kDirEntrySize;
  // The test takes entry 2's stored bytes to be the tail of the file.
  const size_t data2 = good.size() - entries[1].stored.size();

  std::vector<uint8_t> bad = good;
  // In the scrambled archive, one flipped stored byte is reported as a read error, not an unpack
  // error.
  bad[data2 + 10] ^= 0x40;  // a stored byte
  Write("game.dat", bad);
  OpenArchive("game.dat", kArchiveKey);
  EXPECT_EQ(DamagedEnd([] { (void)GetEntryData(2); }), readError);
  // A fresh open after the end still reads entry 1 whole, so the damage stays within entry 2.
  EXPECT_EQ(*([&] {
    OpenArchive("game.dat", kArchiveKey);
    return GetEntryData(1);
  }()),
            AsBytes("first"));

  Write("game.dat", good);
  // A wrong key gives the same read error as a damaged stored byte.
  OpenArchive("game.dat", kArchiveKey ^ 0x0100);  // the wrong key
  EXPECT_EQ(DamagedEnd([] { (void)GetEntryData(2); }), readError);

  bad = good;
  // A wrong unpacked checksum is caught only after unpacking, so it gives the unpack error.
  bad[dir2 + 14] ^= 1;  // the unpacked checksum
  Write("game.dat", bad);
  OpenArchive("game.dat", kArchiveKey);
  EXPECT_EQ(DamagedEnd([] { (void)GetEntryData(2); }), unpackError);

  bad = good;
  bad[dir2 + 4] = 0xFF;  // stored size past the end of the file
  Write("game.dat", bad);
  OpenArchive("game.dat", kArchiveKey);
  EXPECT_EQ(DamagedEnd([] { (void)GetEntryData(2); }), readError);

  bad = good;
  // Setting byte 11 of the directory entry to 0x7F declares an unpacked size that this short
  // stream cannot reach, which is reported as an unpack error.
  bad[dir2 + 11] = 0x7F;  // an unpacked size no stream of this size reaches
  Write("game.dat", bad);
  OpenArchive("game.dat", kArchiveKey);
  EXPECT_EQ(DamagedEnd([] { (void)GetEntryData(2); }), unpackError);
}

// An entry unpacks no further than its kind can use. The declared size is
// checked before anything is read (here the stored bytes are damaged too,
// yet the size is what ends the program), and a stream that says more than
// its declared size stops there.
TEST_F(Data5Archive, EntriesNeverUnpackPastWhatTheirKindCanUse) {
  // EntryLimit follows the method before the type: wave methods take the sound limit even on a BMP
  // or Lay entry, while stored and LZW entries take the script limit for Lay and the picture limit
  // for other types, including the unnamed type 7.
  struct Limit {
    uint8_t type, method;
    size_t limit;
  };
  for (const Limit& l :
       {Limit{kTypeLay, kMethodLzw, kMaxScriptEntrySize}, Limit{kTypeLay, kMethodStored, kMaxScriptEntrySize},
        Limit{kTypeBmp, kMethodLzw, kMaxPictureEntrySize}, Limit{kTypeJpg, kMethodStored, kMaxPictureEntrySize},
        Limit{7, kMethodLzw, kMaxPictureEntrySize}, Limit{kTypeSound, kMethodStored, kMaxSoundEntrySize},
        Limit{kTypeBmp, kMethodWaveRiff + 8, kMaxSoundEntrySize}, Limit{kTypeLay, 24, kMaxSoundEntrySize}}) {
    EXPECT_EQ(EntryLimit(l.type, l.method), l.limit) << int(l.type) << " " << int(l.method);
  }

  core::CreateLog();
  // "a" followed by the limit plus 2 newlines is 3 bytes over the limit, which the log line below
  // gives as 131075 against 131072.
  const std::string lines(kMaxScriptEntrySize + 2, '\n');
  std::vector<PackedEntry> entries = {PackData("lines", kTypeLay, AsBytes("a" + lines))};
  ASSERT_EQ(entries[0].method, kMethodLzw);
  // Newlines compress well, so the stored stream stays small while it unpacks to more than the
  // limit.
  ASSERT_LT(entries[0].stored.size(), size_t{4096});
  std::vector<uint8_t> bad = BuildArchive(entries, true);
  // The stored byte is damaged as well, yet the log names the size, which shows that the size is
  // checked before any byte is read.
  bad[kHeaderSize + kDirEntrySize + 3] ^= 0x10;  // a stored byte: its checksum no longer holds
  Write("game.dat", bad);
  OpenArchive("game.dat", kArchiveKey);
  const std::string said = DamagedEnd([] { (void)GetEntryData(1); });
  EXPECT_NE(said.find("game.dat\n"), std::string::npos);
  EXPECT_NE(said.find(" 1\n"), std::string::npos);
  // CreateLog above makes the game write Log.txt, whose lines end in CR LF.
  const std::optional<std::vector<uint8_t>> log = platform::ReadWholeFile("Log.txt");
  ASSERT_TRUE(log);
  EXPECT_NE(
      std::string(log->begin(), log->end())
          .find("Archive game.dat, entry 1 (lines): unpacks to 131075 bytes from " +
                std::to_string(entries[0].stored.size()) + ", over the game's limit of 131072 bytes for its kind\r\n"),
      std::string::npos);

  // Undamaged, the entry is well formed, only over the game's limit: the
  // game's read names the limit, the tools' read gives it whole.
  Write("game.dat", BuildArchive(entries, true));
  // ArchiveFile::Open takes a host path and works apart from the open-archive state of
  // OpenArchive.
  const core::ReadResult<ArchiveFile> whole = ArchiveFile::Open(HostPath("game.dat"));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Read(1, kArchiveKey).status, EntryStatus::OverGameLimit);
  // ReadLimits::Format lifts the per-kind limit, so the same entry reads whole.
  const EntryResult read = whole->Read(1, kArchiveKey, ReadLimits::Format);
  EXPECT_EQ(read.status, EntryStatus::Ok);
  EXPECT_EQ(read.bytes, AsBytes("a" + lines));

  // The same stream declared at the limit (or less): the decoder stops there.
  for (uint32_t declared : {uint32_t{kMaxScriptEntrySize}, uint32_t{100}}) {
    // The archive is left unscrambled and the unpacked size field at offset 8 of the first
    // directory entry is overwritten little-endian, so only the declared size changes.
    std::vector<uint8_t> lying = BuildArchive(entries, false);
    for (int i = 0; i < 4; ++i) lying[kHeaderSize + 8 + i] = static_cast<uint8_t>(declared >> (8 * i));
    Write("game.dat", lying);
    const core::ReadResult<ArchiveFile> opened = ArchiveFile::Open(HostPath("game.dat"));
    ASSERT_TRUE(opened);
    const EntryResult r = opened->Read(1, kArchiveKey);
    EXPECT_EQ(r.status, EntryStatus::DecodeFailed) << declared;
    EXPECT_EQ(r.codec, CodecStatus::OutputFull) << declared;
  }
}

// "Error1 " starts the printed text only when a code lies beyond the next free code; an end code
// in the place of data fails in some other way.
TEST_F(Data5Archive, OnlyACodeBeyondTheNextFreePrintsError1) {
  struct Case {
    std::vector<uint8_t> stream;
    bool error1;
  };
  // 9-bit codes: 'A' 300 257 (beyond the next free), then 'A' 256 257 (end code taken as data).
  const Case cases[] = {{{'A', 300 << 1 & 0xFF, (300 >> 7) | (257 << 2 & 0xFF), 257 >> 6}, true},
                        {{'A', 256 << 1 & 0xFF, (256 >> 7) | (257 << 2 & 0xFF), 257 >> 6}, false}};
  // The codes are 9 bits wide and packed least-significant bit first: 'A' fills byte 0 and the
  // lowest bit of byte 1, the second code takes bits 9 to 17, and 257 takes bits 18 to 26.
  for (const Case& c : cases) {
    // PackData sets the name and the unpacked size and checksum of "AA"; the method and stream are
    // then replaced with the hand-made ones.
    PackedEntry e = PackData("x", 0, AsBytes("AA"));
    e.method = kMethodLzw;
    e.stored = c.stream;
    Write("game.dat", BuildArchive(std::vector<PackedEntry>{e}, false));
    OpenArchive("game.dat", kArchiveKey);
    const std::string printed = DamagedEnd([] { (void)GetEntryData(1); });
    EXPECT_EQ(printed.substr(0, 7) == "Error1 ", c.error1) << printed;
  }
}

// The samples 0, 104, 104 and 208 follow a data length of 8; the unpacked checksum is spoiled on
// purpose, and the read still succeeds because wave methods do not check it.
TEST_F(Data5Archive, WaveEntriesSkipTheUnpackedChecksum) {
  std::vector<uint8_t> wav = AsBytes("RIFF1234WAVEdata");
  wav.insert(wav.end(), {8, 0, 0, 0, 0, 0, 104, 0, 104, 0, 208, 0});
  for (int bits : {4, 6, 8}) {
    std::optional<PackedEntry> e = PackWave("w", 3, wav, bits);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->method, kMethodWaveRiff + bits);
    e->unpackedChecksum ^= 0x5555;
    Write("game.dat", BuildArchive(std::vector<PackedEntry>{*e}, true));
    OpenArchive("game.dat", kArchiveKey);
    std::optional<std::vector<uint8_t>> bytes = GetEntryData(1);
    ASSERT_TRUE(bytes);
    if (bits == 4) {
      EXPECT_EQ(*bytes, wav);  // these samples are exact at 4 bits
    }
    // At 6 and 8 bits the samples may come back changed, but the length is always kept.
    EXPECT_EQ(bytes->size(), wav.size());
  }
}

// The archive is chosen from the folder part of the path, folder\graphics.dat or game.dat when
// there is no folder; the entry is found by the bare name, the type comes from the entry and not
// from the extension, and the letter case of folders does not matter.
TEST_F(Data5Archive, LoadFromArchiveChoosesArchiveEntryAndType) {
  std::vector<PackedEntry> main = {PackData("image", kTypeLay, AsBytes("script")),
                                   PackData("but1", kTypeJpg, AsBytes("jpeg"))};
  Write("modes/Main/graphics.dat", BuildArchive(main, true));
  Write("game.dat", BuildArchive(std::vector<PackedEntry>{PackData("logo", kTypeBmp, AsBytes("BM"))}, true));
  ArchiveResource r = LoadFromArchive("modes\\main\\image.dat");
  EXPECT_EQ(r.bytes, AsBytes("script"));
  EXPECT_EQ(r.type, kTypeLay);
  r = LoadFromArchive("modes/main/but1.bmp");
  EXPECT_EQ(r.bytes, AsBytes("jpeg"));
  EXPECT_EQ(r.type, kTypeJpg);
  r = LoadFromArchive("Logo.jpg");
  EXPECT_EQ(r.bytes, AsBytes("BM"));
  EXPECT_EQ(r.type, kTypeBmp);
  EXPECT_EQ(ArchiveNameFor("a\\b/c.dat"), "a\\b\\graphics.dat");
  EXPECT_EQ(ArchiveNameFor("c.dat"), "game.dat");
}

// Both a missing entry in game.dat and a folder with no archive end the program with the same
// message, which is also written to the log with CR LF.
TEST_F(Data5Archive, LoadFromArchiveFatalEnds) {
  core::CreateLog();
  Write("game.dat", Archive({"logo"}));
  for (const char* name : {"nothing.dat", "modes\\none\\image.dat"}) {
    try {
      (void)LoadFromArchive(name);
      ADD_FAILURE() << name;
    } catch (const core::ProgramExit& e) {
      EXPECT_EQ(e.message, std::string("Resource file ") + name + " not found!");
    }
  }
  std::optional<std::vector<uint8_t>> log = platform::ReadWholeFile("Log.txt");
  ASSERT_TRUE(log);
  EXPECT_NE(std::string(log->begin(), log->end()).find("Resource file nothing.dat not found!\r\n"), std::string::npos);
}

// "but1" counts because it is part of "defbut1"; a loose .LNK file counts; a loose shadow.dat does
// not, and neither does an entry in game2.dat; paths with a folder look only in that folder's
// archive, so modes\main\logo is false.
TEST_F(Data5Archive, ResourceExists) {
  Write("game.dat", Archive({"defbut1", "logo"}));
  Write("modes/main/graphics.dat", Archive({"prbut2"}));
  Write("modes/main/but3.LNK", AsBytes("1 1"));
  Write("shadow.dat", AsBytes("loose"));
  Write("game2.dat", Archive({"shadow"}));
  struct Case {
    const char* name;
    bool exists;
  };
  for (const Case& c : {Case{"logo", true}, Case{"but1", true}, Case{"Logo2", false}, Case{"modes\\main\\prbut2", true},
                        Case{"modes\\main\\but3", true}, Case{"modes\\main\\logo", false},
                        Case{"modes\\other\\prbut2", false}, Case{"shadow", false}}) {
    EXPECT_EQ(ResourceExists(c.name), c.exists) << c.name;
  }
  // With game.dat gone, the loose logo.bmp alone makes "logo" exist.
  Write("logo.bmp", AsBytes("BM"));
  std::remove("game.dat");
  EXPECT_TRUE(ResourceExists("logo"));
}

}  // namespace
}  // namespace resources
