// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Files.h"

namespace render {
namespace {

// Deleter that lets the File alias close its stream with fclose when the unique_ptr goes out of
// scope. WritePicture releases the stream before closing it itself, so the stream is closed only
// once.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The picture as 8-bit channels: three bytes per pixel, red first, top to bottom.
std::vector<uint8_t> RgbBytes(const platform::Surface& s, platform::PixelLayout layout) {
  const int w = s.Width(), h = s.Height();
  // Width times height is formed in size_t so that a large picture does not overflow int.
  // SurfaceToBitmap32 then fills one 32-bit word per pixel.
  std::vector<uint32_t> wide(static_cast<size_t>(w) * h);
  platform::SurfaceToBitmap32(s, wide.data(), layout);
  std::vector<uint8_t> rgb(wide.size() * 3);
  for (size_t i = 0; i < wide.size(); ++i) {
    // Each word is split by shifts: bits 16..23 become red, 8..15 green and 0..7 blue, and the top
    // byte is dropped. For example, 0x00FF8040 gives FF 80 40.
    rgb[3 * i] = static_cast<uint8_t>(wide[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(wide[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(wide[i]);
  }
  return rgb;
}

// Runs the libpng calls; a libpng error jumps back here (no C++ objects in this frame).
bool PngRows(png_structp png, png_infop info, std::FILE* f, int w, int h, png_bytepp rows) {
  // setjmp returns nonzero when libpng jumps back after an error, so every libpng call must come
  // after it. WritePng still destroys the structs after such a return.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The header must be written before the rows, and png_write_end must come after them.
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool WritePng(const std::vector<uint8_t>& rgb, int w, int h, std::FILE* f) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // One pointer per row into rgb, each row starting w * 3 bytes after the previous one.
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * w * 3);
  const bool ok = info && PngRows(png, info, f, w, h, rows.data());
  // Runs on success and on failure alike and frees both structs. When info could not be made,
  // PngRows is skipped and false is returned.
  png_destroy_write_struct(&png, &info);
  return ok;
}

// Bytes go out little-endian, low byte first: Put32(0x12345678) appends 78 56 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool WriteBmp(const std::vector<uint8_t>& rgb, int w, int h, std::FILE* f) {
  // Rows are padded to a multiple of four bytes: w = 5 gives 15 bytes, which rounds up to 16.
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> b;
  b.reserve(54 + dataSize);
  b.push_back('B');
  b.push_back('M');
  // The 14-byte file header (total size, a reserved zero, pixel offset 54) is followed by the
  // 40-byte info header.
  Put32(b, 54 + dataSize);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  // A positive height marks the rows as stored bottom to top, which is why the row loop runs from
  // h - 1 down to 0.
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, 24);
  // Six more info fields, all zero except the second, which holds the pixel data size.
  for (int i = 0; i < 6; ++i) Put32(b, i == 1 ? dataSize : 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      // BMP stores each pixel as blue, green, red, the reverse of the rgb order.
      b.push_back(row[3 * x + 2]);
      b.push_back(row[3 * x + 1]);
      b.push_back(row[3 * x]);
    }
    for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < stride; ++pad) b.push_back(0);
  }
  // Writes into the memory stream; success means every byte was accepted.
  return std::fwrite(b.data(), 1, b.size(), f) == b.size();
}

std::string LowerExtension(const std::string& path) {
  // The extension is whatever follows the last dot anywhere in the path. "shot.PNG" gives "png"; a
  // path with no dot gives "", which WritePicture rejects.
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

}  // namespace

bool WritePicture(const platform::Surface& s, platform::PixelLayout layout, const std::string& path,
                  std::string& error) {
  const std::string ext = LowerExtension(path);
  if (ext != "png" && ext != "bmp") {
    error = "the output must end in .png or .bmp: " + path;
    return false;
  }
  // Encoded in memory, then the file replaced whole: a failed write leaves the old one.
  char* encoded = nullptr;
  size_t size = 0;
  // open_memstream grows a malloc'd buffer; encoded and size are only settled once the stream is
  // closed.
  File f(::open_memstream(&encoded, &size));
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  const std::vector<uint8_t> rgb = RgbBytes(s, layout);
  const bool ok =
      ext == "png" ? WritePng(rgb, s.Width(), s.Height(), f.get()) : WriteBmp(rgb, s.Width(), s.Height(), f.get());
  // release() keeps the unique_ptr from closing the stream a second time. Closing here is what
  // makes encoded and size readable.
  const bool closed = std::fclose(f.release()) == 0;
  // The buffer is freed by free on every return path below, whether or not the write succeeded.
  const std::unique_ptr<char, decltype(&std::free)> bytes(encoded, &std::free);
  if (!ok || !closed) {
    error = "writing " + path + " failed";
    return false;
  }
  if (!platform::ReplaceFile(path, bytes.get(), size)) {
    error = "cannot write " + path + ": " + platform::LastWriteFailure();
    return false;
  }
  return true;
}

}  // namespace render
