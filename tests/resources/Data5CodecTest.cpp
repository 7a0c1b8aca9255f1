// SPDX-License-Identifier: GPL-3.0-or-later
// The codecs of data5 and the encoders of data5pack: worked examples,
// hand-made LZW streams, round trips and damaged streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "resources/data5.h"
#include "resources/data5pack.h"
#include "tests/resources/Samples.h"

namespace resources {
namespace {

using resources_test::PictureLike;
using resources_test::RandomBytes;
using resources_test::TextLike;

// Copies the characters of text as bytes, with no terminator.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes codes least-significant bit first, to hand-make LZW streams.
class Codes {
 public:
  // A new zero byte is added whenever bit_ reaches a multiple of 8, and each set bit of code is
  // ORed in at position bit_ % 8; the default width is the 9 bits of a fresh dictionary.
  Codes& Put(uint32_t code, int width = 9) {
    for (int i = 0; i < width; ++i, ++bit_) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      if (code >> i & 1) bytes_.back() |= static_cast<uint8_t>(1 << (bit_ % 8));
    }
    return *this;
  }
  // The packed stream so far; its last byte may be only partly filled.
  std::vector<uint8_t> bytes_;
  // The count of bits written, which is also where the next code starts.
  size_t bit_ = 0;
};

// Gives the decoder exactly room bytes of output, then trims out to what was written, so overruns
// show up as OutputFull rather than as a longer vector.
DecodeResult Decode(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, size_t room) {
  out.assign(room, 0);
  DecodeResult r = LzwDecode(stream, out);
  out.resize(r.written);
  return r;
}

TEST(DataChecksum, WorkedExamples) {
  // Three fixed points: "abc" gives 292, empty input gives 0, and a single byte x gives x ^ 1.
  EXPECT_EQ(DataChecksum(Bytes("abc")), 292);
  EXPECT_EQ(DataChecksum({}), 0);
  for (int x : {0, 1, 0x41, 0xFE, 0xFF}) {
    const uint8_t b = static_cast<uint8_t>(x);
    EXPECT_EQ(DataChecksum(std::span<const uint8_t>(&b, 1)), x ^ 1) << x;
  }
  // The position weight wraps at 256 bytes: 256 zero bytes sum 0 + 255 + ... + 1.
  EXPECT_EQ(DataChecksum(std::vector<uint8_t>(256, 0)), 255 * 256 / 2);
  // The sum is taken modulo 65536.
  EXPECT_EQ(DataChecksum(std::vector<uint8_t>(1024, 0xFF)), (4 * (255 * 256 / 2)) % 65536);
}

// Scrambling is its own inverse for each key, and a single pass changes text this long.
TEST(XorScramble, TwiceRestoresAndOnceChanges) {
  const std::vector<uint8_t> plain = TextLike(5000, 1);
  for (uint16_t key : {uint16_t{1}, kArchiveKey, uint16_t{0xFFFF}}) {
    std::vector<uint8_t> bytes = plain;
    XorScramble(bytes, key);
    EXPECT_NE(bytes, plain) << key;
    XorScramble(bytes, key);
    EXPECT_EQ(bytes, plain) << key;
  }
}

// On zero bytes the mask shows directly: before each byte the 32-bit state is multiplied by
// kScrambleMultiplier, wrapping, and the byte is the low byte of the state XORed with the byte
// above it.
TEST(XorScramble, FollowsTheStateRule) {
  std::vector<uint8_t> bytes(3, 0);
  XorScramble(bytes, 7);
  uint32_t s = 7;
  for (uint8_t b : bytes) {
    s *= kScrambleMultiplier;
    EXPECT_EQ(b, ((s & 255) ^ ((s >> 8) & 255)));
  }
}

TEST(WaveDelta, TellingRows) {
  struct Row {
    int bits, k, delta;
  };
  // The rows cover both ends of each code range, -8 to 7, -32 to 31 and -128 to 127, and show that
  // the deltas are not symmetric: at 4 bits, -8 gives -2848 but 7 gives 2072.
  for (const Row& r :
       {Row{4, -1, -104}, Row{4, 0, 0}, Row{4, 1, 104}, Row{4, -8, -2848}, Row{4, 7, 2072}, Row{6, 31, 10860},
        Row{6, -32, -11882}, Row{6, -1, -30}, Row{8, -128, -29242}, Row{8, 127, 28581}, Row{8, 5, 51}}) {
    EXPECT_EQ(WaveDelta(r.bits, r.k), r.delta) << r.bits << " bits, k=" << r.k;
  }
}

// Reads little-endian int16 samples from byte from onward; an odd trailing byte is dropped.
std::vector<int16_t> Samples(const std::vector<uint8_t>& out, size_t from) {
  std::vector<int16_t> s;
  for (size_t i = from; i + 1 < out.size(); i += 2) s.push_back(static_cast<int16_t>(out[i] | out[i + 1] << 8));
  return s;
}

// The low nibble comes first and is biased by 8: 0x98 gives 8, so k = 0 and the sample is 0, then
// 9, so k = 1 and the sample is +104; the second byte adds 0 and then 104, giving 0, 104, 104,
// 208, which are 8 bytes from 2.
TEST(WaveDecode, FourBitExample) {
  const std::vector<uint8_t> in = {0x98, 0x98};
  std::vector<uint8_t> out(8, 0xEE);
  DecodeResult r = WaveDecode(in, out, 8, false, 4);
  EXPECT_EQ(r.status, CodecStatus::Ok);
  EXPECT_EQ(r.written, 8u);
  EXPECT_EQ(Samples(out, 0), (std::vector<int16_t>{0, 104, 104, 208}));
}

// With riff set, everything up to and including the 4-byte data length is copied as it is; written
// counts only the 8 sample bytes.
TEST(WaveDecode, RiffHeaderCopiedUpToTheDataLength) {
  std::vector<uint8_t> in = Bytes("RIFF....WAVEfmt xxdata");
  in.insert(in.end(), {4, 0, 0, 0, 0x98, 0x98});
  const size_t header = in.size() - 2;
  std::vector<uint8_t> out(header + 8, 0);
  DecodeResult r = WaveDecode(in, out, out.size(), true, 4);
  ASSERT_EQ(r.status, CodecStatus::Ok);
  EXPECT_EQ(r.written, 8u);
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + static_cast<long>(header), out.begin()));
  EXPECT_EQ(Samples(out, header), (std::vector<int16_t>{0, 104, 104, 208}));
  // Without riff every byte is a code, the 'R' too.
  std::vector<uint8_t> plain(in.size() * 4, 0);
  // Without riff, each input byte gives two 4-bit codes of 2 bytes each, so in.size() * 4 bytes
  // fill plain exactly.
  EXPECT_EQ(WaveDecode(in, plain, plain.size(), false, 4).written, plain.size());
  EXPECT_EQ(Samples(plain, 0)[0], WaveDelta(4, ('R' & 15) - 8));
}

// Two samples fill the 4 bytes: 28581, then 57162, which wraps to -8374 because the accumulator is
// not clamped; the unused input does not make this a failure.
TEST(WaveDecode, AccumulatorWrapsWithoutClamping) {
  const std::vector<uint8_t> in(40, 0xFF);  // 8-bit code 255: +28581 each time
  std::vector<uint8_t> out(4, 0);
  ASSERT_EQ(WaveDecode(in, out, 4, false, 8).status, CodecStatus::Ok);
  EXPECT_EQ(Samples(out, 0), (std::vector<int16_t>{28581, static_cast<int16_t>(57162 - 65536)}));
}

TEST(WaveDecode, DamagedInput) {
  std::vector<uint8_t> out(64, 0);
  const std::vector<uint8_t> noData = Bytes("RIFF....WAVEfmt ");
  // A cut header, with "data" present but fewer than 4 length bytes after it, counts as having no
  // data chunk too.
  EXPECT_EQ(WaveDecode(noData, out, 64, true, 8).status, CodecStatus::NoDataChunk);
  const std::vector<uint8_t> cutHeader = Bytes("RIFFdata12");
  EXPECT_EQ(WaveDecode(cutHeader, out, 64, true, 8).status, CodecStatus::NoDataChunk);
  const std::vector<uint8_t> shortStream(3, 0x88);
  // Three bytes at 6 bits are 4 codes, 8 bytes, well short of 64, so the status is Truncated.
  EXPECT_EQ(WaveDecode(shortStream, out, 64, false, 6).status, CodecStatus::Truncated);
  // Asking for 65 bytes with a 64-byte buffer gives OutputFull, and 5 bits is not a supported
  // width.
  EXPECT_EQ(WaveDecode(shortStream, out, 65, false, 6).status, CodecStatus::OutputFull);
  EXPECT_EQ(WaveDecode(shortStream, out, 4, false, 5).status, CodecStatus::BadMethod);
  EXPECT_EQ(WaveDecode({}, out, 0, false, 4).status, CodecStatus::Ok);
}

TEST(WaveEncode, RoundTripStaysCloseAndKeepsTheHeader) {
  static constexpr char kHeader[] =
      "RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data";
  // The data length 0x1000 is 4096 bytes, that is 2048 samples.
  std::vector<uint8_t> wav(kHeader, kHeader + sizeof(kHeader) - 1);
  wav.insert(wav.end(), {0x00, 0x10, 0, 0});
  const size_t header = wav.size();
  for (int i = 0; i < 2048; ++i) {
    int16_t s = static_cast<int16_t>(20000 * std::sin(i * 0.05) + (i % 7) * 30);
    if (i > 1500) s = (i % 2) ? 32767 : -32768;  // full-scale square: must not wrap
    wav.push_back(static_cast<uint8_t>(s));
    wav.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  wav.push_back(0x5A);  // an odd trailing byte stays 0 after decoding
  for (int bits : {4, 6, 8}) {
    std::optional<std::vector<uint8_t>> stored = WaveEncode(wav, bits, true);
    ASSERT_TRUE(stored) << bits;
    // The header is kept as it is and the samples are packed bits per sample, rounded up to whole
    // bytes: at 4 bits 44 + 1024.
    EXPECT_EQ(stored->size(), header + (2048 * bits + 7) / 8);
    std::vector<uint8_t> out(wav.size(), 0);
    DecodeResult r = WaveDecode(*stored, out, out.size(), true, bits);
    ASSERT_EQ(r.status, CodecStatus::Ok);
    // written includes the odd trailing byte, which the decoder leaves at 0.
    EXPECT_EQ(r.written, wav.size() - header);
    EXPECT_TRUE(std::equal(wav.begin(), wav.begin() + static_cast<long>(header), out.begin()));
    EXPECT_EQ(out.back(), 0);
    const std::vector<int16_t> want = Samples(wav, header), got = Samples(out, header);
    double error = 0;
    for (size_t i = 0; i < 1500; ++i) error += std::abs(want[i] - got[i]);
    EXPECT_LT(error / 1500, bits == 4 ? 400 : 150) << bits;
    // At full scale the reconstruction saturates instead of wrapping around.
    const int maxStep = -WaveDelta(bits, -(1 << (bits - 1)));
    for (size_t i = 1; i < got.size(); ++i) ASSERT_LE(std::abs(got[i] - got[i - 1]), maxStep) << bits << " " << i;
  }
  EXPECT_FALSE(WaveEncode(Bytes("RIFF no chunk"), 8, true));
  EXPECT_FALSE(WaveEncode(wav, 5, true));
}

// 256 widens the codes by one bit and, once they are 12 bits wide, starts a new dictionary at 9
// bits; 257 ends the stream; new codes start at 258. In the last case 258 is "AB" at first and
// "XY" after the new dictionary.
TEST(LzwDecode, HandMadeStreams) {
  struct Case {
    const char* what;
    Codes codes;
    std::string want;
  };
  const Case cases[] = {
      {"one literal", Codes().Put('A').Put(257), "A"},
      {"known code", Codes().Put('A').Put('B').Put(258).Put(257), "ABAB"},
      {"code being defined", Codes().Put('A').Put(258).Put(257), "AAA"},
      {"widen to 10 bits", Codes().Put('A').Put('B').Put(256).Put(258, 10).Put(257, 10), "ABAB"},
      {"new dictionary at 12 bits",
       Codes()
           .Put('A')
           .Put(256)
           .Put('B', 10)
           .Put(256, 10)
           .Put(258, 11)
           .Put(256, 11)
           .Put('C', 12)
           .Put(256, 12)
           .Put('X')
           .Put('Y')
           .Put(258)
           .Put(257),
       "ABABCXYXY"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    DecodeResult r = Decode(c.codes.bytes_, out, 64);
    EXPECT_EQ(r.status, CodecStatus::Ok) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.want) << c.what;
  }
}

TEST(LzwDecode, DamagedStreams) {
  // Code 258 + n has length n + 2, so 322 would be 66 bytes, one past the cap.
  Codes longRun;  // each code one byte longer than the last: 66 bytes at the 66th
  longRun.Put('A');
  for (uint32_t code = 258; code < 258 + 65; ++code) longRun.Put(code);
  longRun.Put(257);
  Codes tooManyCodes;  // 12-bit literals without a new dictionary define code 4100
  tooManyCodes.Put('A').Put(256).Put('A', 10).Put(256, 10).Put('A', 11).Put(256, 11);
  for (int i = 0; i < 4000; ++i) tooManyCodes.Put('A', 12);
  tooManyCodes.Put(257, 12);
  struct Case {
    const char* what;
    Codes codes;
    size_t room;
    CodecStatus want;
  };
  const Case cases[] = {
      {"empty", Codes(), 16, CodecStatus::Truncated},
      {"no end code", Codes().Put('A').Put('B'), 16, CodecStatus::Truncated},
      {"code past the next free", Codes().Put('A').Put(300).Put(257), 16, CodecStatus::BadCode},
      {"first code not a literal", Codes().Put(258).Put(257), 16, CodecStatus::MisplacedCode},
      {"end code right after widening", Codes().Put('A').Put(256).Put(257, 10), 16, CodecStatus::MisplacedCode},
      {"control code after a new dictionary",
       Codes()
           .Put('A')
           .Put(256)
           .Put('A', 10)
           .Put(256, 10)
           .Put('A', 11)
           .Put(256, 11)
           .Put('A', 12)
           .Put(256, 12)
           .Put('B')
           .Put(256)
           .Put(257),
       16, CodecStatus::MisplacedCode},
      {"string longer than 65 bytes", longRun, 4096, CodecStatus::StringTooLong},
      {"more output than room", Codes().Put('A').Put(258).Put(257), 2, CodecStatus::OutputFull},
      {"code above 4099 defined", tooManyCodes, 8192, CodecStatus::TooManyCodes},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(c.codes.bytes_, out, c.room).status, c.want) << c.what;
    // Even when decoding fails, the decoder never writes more than room bytes.
    EXPECT_LE(out.size(), c.room) << c.what;
  }
}

struct RoundTrip {
  const char* what;
  std::vector<uint8_t> data;
};

std::vector<RoundTrip> RoundTrips() {
  std::vector<RoundTrip> r;
  // The sizes sit around the 65-byte string cap, the 512 codes of 9 bits and the 4099 code
  // ceiling.
  for (size_t n : {1, 2, 3, 4, 65, 66, 511, 512, 513, 4099, 10000}) {
    r.push_back({"random", RandomBytes(n, n)});
    r.push_back({"text", TextLike(n, n)});
  }
  r.push_back({"one byte run, 1 MB", std::vector<uint8_t>(1 << 20, 'A')});
  r.push_back({"two byte runs", [] {
                 std::vector<uint8_t> v;
                 for (int i = 0; i < 300000; ++i) v.push_back(static_cast<uint8_t>((i / 1000) % 2 ? 'x' : 'y'));
                 return v;
               }()});
  r.push_back({"text, 1 MB", TextLike(1 << 20, 7)});
  r.push_back({"picture, 3 MB", PictureLike(3 << 20, 8)});
  r.push_back({"random, 2 MB (hundreds of new dictionaries)", RandomBytes(2 << 20, 9)});
  return r;
}

TEST(LzwEncode, RoundTripsExactly) {
  for (const RoundTrip& t : RoundTrips()) {
    const std::vector<uint8_t> stream = LzwEncode(t.data);
    std::vector<uint8_t> out;
    // The room is exactly the input size, so writing one byte too many fails with OutputFull.
    DecodeResult r = Decode(stream, out, t.data.size());
    ASSERT_EQ(r.status, CodecStatus::Ok) << t.what << " " << t.data.size() << ": " << Describe(r.status);
    ASSERT_EQ(r.written, t.data.size()) << t.what;
    ASSERT_TRUE(out == t.data) << t.what << " " << t.data.size();
  }
  // Empty input gives an empty stream, not even an end code, which matches the empty stored entry
  // in the archive round trip.
  EXPECT_TRUE(LzwEncode({}).empty());
}

TEST(LzwEncode, LastByteAfterAFullDictionaryNeedsNoNewOne) {
  // Random bytes fill the dictionary after about 3840 codes; try every tail
  // length around that point, so the stream ends just before, at and after it.
  const std::vector<uint8_t> data = RandomBytes(9000, 3);
  const std::vector<uint8_t> full = LzwEncode(data);
  // Prefixes of 4000 to 4399 bytes end the stream at each point around the full dictionary.
  for (size_t n = 4000; n < 4400; ++n) {
    std::span<const uint8_t> part(data.data(), n);
    const std::vector<uint8_t> stream = LzwEncode(part);
    std::vector<uint8_t> out;
    ASSERT_EQ(Decode(stream, out, n).status, CodecStatus::Ok) << n;
    ASSERT_TRUE(std::equal(out.begin(), out.end(), part.begin(), part.end())) << n;
  }
}

TEST(LzwEncode, CompressesWhatRepeats) {
  const std::vector<uint8_t> text = TextLike(200000, 4);
  EXPECT_LT(LzwEncode(text).size(), text.size() / 2);
  const std::vector<uint8_t> runs(100000, 0);
  // Strings of at most 65 bytes put a floor of about 1538 codes on 100000 zeros, well below the
  // 2500 bytes allowed here.
  EXPECT_LT(LzwEncode(runs).size(), runs.size() / 40);  // 65-byte strings at most
}

TEST(DecodeByMethod, SelectsTheDecoder) {
  const std::vector<uint8_t> data = TextLike(1000, 5);
  std::vector<uint8_t> out(1000);
  EXPECT_EQ(DecodeByMethod(kMethodStored, data, out), CodecStatus::Ok);
  EXPECT_EQ(out, data);
  out.assign(1000, 0);
  EXPECT_EQ(DecodeByMethod(kMethodLzw, LzwEncode(data), out), CodecStatus::Ok);
  EXPECT_EQ(out, data);
  std::vector<uint8_t> wave(8);
  // Method 24 decodes 4-bit wave codes without a header, giving the same samples as the four-bit
  // example.
  EXPECT_EQ(DecodeByMethod(24, std::vector<uint8_t>{0x98, 0x98}, wave), CodecStatus::Ok);
  EXPECT_EQ(Samples(wave, 0), (std::vector<int16_t>{0, 104, 104, 208}));
  for (uint8_t method : {2, 10, 25, 30, 34 + 0, 39, 255}) {
    if (method == 34) continue;
    EXPECT_EQ(DecodeByMethod(method, data, out), CodecStatus::BadMethod) << int(method);
  }
  // Of the methods shown, only stored (0) and LZW (1) carry an unpacked checksum.
  EXPECT_TRUE(MethodHasUnpackedChecksum(0));
  EXPECT_TRUE(MethodHasUnpackedChecksum(1));
  EXPECT_FALSE(MethodHasUnpackedChecksum(24));
  EXPECT_FALSE(MethodHasUnpackedChecksum(38));
}

}  // namespace
}  // namespace resources
