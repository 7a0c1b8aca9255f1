#include "Writers.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

constexpr int kNearBlack = 12;  // channels at or below this read as black

struct Bytes {
  uint8_t r, g, b;
};

uint8_t Channel(float v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

Bytes Quantise(const Rgb& c, Black black) {
  Bytes p{Channel(c.r), Channel(c.g), Channel(c.b)};
  if (p.r <= kNearBlack && p.g <= kNearBlack && p.b <= kNearBlack)
    p = black == Black::Lift ? Bytes{14, 10, 30} : Bytes{0, 0, 0};
  return p;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenForWrite(const std::string& path) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

void WriteBmp(const std::string& path, const Image& img, Black black) {
  const uint32_t w = uint32_t(img.Width()), h = uint32_t(img.Height());
  const uint32_t stride = (w * 3 + 3) & ~3u;
  std::vector<uint8_t> out;
  out.reserve(54 + stride * h);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + stride * h);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, w);
  Put32(out, h);  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, stride * h);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = int(h) - 1; y >= 0; --y) {
    for (uint32_t x = 0; x < w; ++x) {
      const Bytes p = Quantise(img.At(int(x), y), black);
      out.insert(out.end(), {p.b, p.g, p.r});
    }
    out.resize(out.size() + (stride - w * 3), 0);
  }
  File f = OpenForWrite(path);
  if (std::fwrite(out.data(), 1, out.size(), f.get()) != out.size())
    throw std::runtime_error("cannot write " + path);
}

void WriteJpeg(const std::string& path, const Image& img, int quality) {
  File f = OpenForWrite(path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.get());
  cinfo.image_width = JDIMENSION(img.Width());
  cinfo.image_height = JDIMENSION(img.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full-resolution colour: the thin gold lines would bleed with 4:2:0.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(img.Width()) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < img.Width(); ++x) {
      const Bytes p = Quantise(img.At(x, y), Black::Lift);
      row[size_t(x) * 3] = p.r;
      row[size_t(x) * 3 + 1] = p.g;
      row[size_t(x) * 3 + 2] = p.b;
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fflush(f.get()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace art
