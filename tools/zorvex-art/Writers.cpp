// SPDX-License-Identifier: GPL-3.0-or-later
#include "Writers.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Files.h"

namespace art {

namespace {

constexpr int kNearBlack = 12;  // channels at or below this read as black

struct Bytes {
  uint8_t r, g, b;
};

uint8_t Channel(float v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

// Opaque pictures keep a blue floor well above the near-black limit, so
// that JPEG ringing cannot pull a dark pixel under it either.
constexpr uint8_t kBlueFloor = 24;

Bytes Quantise(const Rgb& c, Black black) {
  Bytes p{Channel(c.r), Channel(c.g), Channel(c.b)};
  if (black == Black::Lift)
    p.b = std::max(p.b, kBlueFloor);
  else if (p.r <= kNearBlack && p.g <= kNearBlack && p.b <= kNearBlack)
    p = {0, 0, 0};
  return p;
}

// Replaces the file whole: a failed write leaves the old one as it was.
void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!platform::ReplaceFile(path, bytes.data(), bytes.size()))
    throw std::runtime_error("cannot write " + path + ": " + platform::LastWriteFailure());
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
  WriteWhole(path, out);
}

void WriteGreyBmp(const std::string& path, const Image& img) {
  const uint32_t w = uint32_t(img.Width()), h = uint32_t(img.Height());
  const uint32_t stride = (w + 3) & ~3u, offset = 54 + 256 * 4;
  std::vector<uint8_t> out;
  out.reserve(offset + stride * h);
  out.push_back('B');
  out.push_back('M');
  for (uint32_t v : {offset + stride * h, 0u, offset, 40u, w, h}) Put32(out, v);
  Put16(out, 1);
  Put16(out, 8);
  for (uint32_t v : {0u, stride * h, 2835u, 2835u, 256u, 0u}) Put32(out, v);
  for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  for (int y = int(h) - 1; y >= 0; --y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t v = Channel(img.At(int(x), y).r);
      out.push_back(v <= kNearBlack ? 0 : v);
    }
    out.resize(out.size() + (stride - w), 0);
  }
  WriteWhole(path, out);
}

namespace {

// Encodes to memory; libjpeg's own error handler ends the tool on failure.
std::vector<uint8_t> EncodeJpeg(const Image& img, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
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
  std::vector<uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

// Decodes the way the game does (fast integer IDCT) into RGB rows.
std::vector<uint8_t> DecodeJpeg(std::vector<uint8_t>& data) {
  jpeg_decompress_struct dinfo{};
  jpeg_error_mgr jerr{};
  dinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&dinfo);
  jpeg_mem_src(&dinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&dinfo, TRUE);
  dinfo.out_color_space = JCS_RGB;
  dinfo.dct_method = JDCT_IFAST;
  jpeg_start_decompress(&dinfo);
  const size_t stride = size_t(dinfo.output_width) * 3;
  std::vector<uint8_t> rgb(stride * dinfo.output_height);
  while (dinfo.output_scanline < dinfo.output_height) {
    JSAMPROW rp = rgb.data() + stride * dinfo.output_scanline;
    jpeg_read_scanlines(&dinfo, &rp, 1);
  }
  jpeg_finish_decompress(&dinfo);
  jpeg_destroy_decompress(&dinfo);
  return rgb;
}

// Brightens the source where the decoded picture came out near-black;
// returns how many pixels needed it.
int LiftDarkSpots(Image& img, const std::vector<uint8_t>& rgb) {
  int found = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const uint8_t* p = &rgb[(size_t(y) * img.Width() + x) * 3];
      if (p[0] > kNearBlack + 2 || p[1] > kNearBlack + 2 || p[2] > kNearBlack + 2) continue;
      ++found;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int tx = std::clamp(x + dx, 0, img.Width() - 1), ty = std::clamp(y + dy, 0, img.Height() - 1);
          Rgb& c = img.Ref(tx, ty);
          c = {c.r + 6.f, c.g + 4.f, c.b + 12.f};
        }
    }
  return found;
}

}  // namespace

void WriteJpeg(const std::string& path, const Image& source, int quality) {
  // Ringing next to bright edges can dip a dark pixel under the game's
  // near-black limit, where it would turn transparent: check the decoded
  // result and lift such spots until none is left.
  Image img = source;
  std::vector<uint8_t> data = EncodeJpeg(img, quality);
  for (int pass = 0; pass < 12; ++pass) {
    const std::vector<uint8_t> rgb = DecodeJpeg(data);
    if (LiftDarkSpots(img, rgb) == 0) break;
    data = EncodeJpeg(img, quality);
  }
  WriteWhole(path, data);
}

}  // namespace art
