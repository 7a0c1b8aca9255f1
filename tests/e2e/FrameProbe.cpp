// SPDX-License-Identifier: GPL-3.0-or-later
// frame_probe FILE X Y W H: reads an XWD screen dump (Xvfb -fbdir keeps the
// screen in one) and prints a hash of the rectangle's pixels and their mean
// brightness in thousandths, so the end-to-end scripts can compare parts of
// the screen without an image tool. 24/32-bit true-colour dumps only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

int Fail(const char* why) {
  std::fprintf(stderr, "frame_probe: %s\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Fail("usage: frame_probe FILE X Y W H");
  // One read of the whole dump: byte-wise stream iterators cost a quarter of
  // a second per look in the sanitizer build, longer than a flash lasts.
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  std::vector<uint8_t> b(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) b.clear();
  if (b.size() < 100) return Fail("not an XWD dump");
  const uint32_t header = Be32(b, 0), width = Be32(b, 16), height = Be32(b, 20);
  const uint32_t bpp = Be32(b, 44), stride = Be32(b, 48), colours = Be32(b, 76);
  if (bpp != 32 || header > 4096 || colours > 65536) return Fail("only 32-bit true-colour dumps");
  const size_t data = size_t{header} + size_t{colours} * 12;
  const long x = std::atol(argv[2]), y = std::atol(argv[3]), w = std::atol(argv[4]), h = std::atol(argv[5]);
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > long(width) || y + h > long(height))
    return Fail("rectangle outside");
  if (data + size_t(stride) * height > b.size()) return Fail("short dump");
  uint64_t hash = 1469598103934665603ull, sum = 0;
  for (long row = y; row < y + h; ++row)
    for (long col = x; col < x + w; ++col) {
      const uint8_t* p = &b[data + size_t(row) * stride + size_t(col) * 4];
      for (int k = 0; k < 3; ++k) hash = (hash ^ p[k]) * 1099511628211ull;
      sum += p[0] + p[1] + p[2];
    }
  std::printf("%016llx %llu\n", static_cast<unsigned long long>(hash),
              static_cast<unsigned long long>(sum * 1000 / (3 * 255 * uint64_t(w) * uint64_t(h))));
  return 0;
}
