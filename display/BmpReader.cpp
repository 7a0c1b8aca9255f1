// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/BmpReader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <string>

#include "core/ReadResult.h"
#include "display/DxImages.h"

namespace display {
namespace {

// Values of the compression field at byte 30 of an info header; a core header leaves the field at
// kBiRgb.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
// The file header is 14 bytes, so the second header, and its size field, start at byte 14.
constexpr size_t kFileHeader = 14;

// The byte where the reader found the problem, and what it is.
[[noreturn]] void Fail(size_t at, const std::string& what) { throw ImageError(core::ReadError::AtByte("", at, what)); }

// Little-endian reads that refuse to look past the end of the file.
struct Bytes {
  std::span<const uint8_t> f;
  // Every read of a file byte goes through here, so running past the end throws ImageError naming
  // the offset instead of reading out of bounds.
  [[nodiscard]] uint32_t U8(size_t off) const {
    if (off >= f.size()) Fail(off, "file is truncated (" + std::to_string(f.size()) + " bytes)");
    return f[off];
  }
  // Little-endian: bytes 0x34 then 0x12 give 0x1234; U32 joins two U16 reads the same way.
  [[nodiscard]] uint32_t U16(size_t off) const { return U8(off) | (U8(off + 1) << 8); }
  [[nodiscard]] uint32_t U32(size_t off) const { return U16(off) | (U16(off + 2) << 16); }
};

// Everything the headers say, before any pixel is read.
struct Header {
  int width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteOffset = 0;
  // Info headers store palette entries as blue, green, red and a spare byte; core headers store
  // three bytes.
  int paletteEntrySize = 4;
  // Holds the header's colour count until ReadHeaders replaces it with the number of entries
  // actually read.
  uint32_t paletteCount = 0;
  size_t dataOffset = 0;
  // Where the header keeps each field, for naming it in an error.
  size_t widthAt = 18, heightAt = 22, bppAt = 28;
};

constexpr size_t kCompressionAt = 30, kDataOffsetAt = 10, kHeaderSizeAt = 14;

// Core headers hold unsigned 16-bit sides and no sign for row order, so these bitmaps stay
// bottom-up with compression kBiRgb; the palette follows the 12-byte header.
void ReadCoreHeader(const Bytes& b, Header& h) {
  h.width = static_cast<int>(b.U16(18));
  h.height = static_cast<int>(b.U16(20));
  h.bpp = static_cast<int>(b.U16(24));
  h.heightAt = 20;
  h.bppAt = 24;
  h.paletteOffset = kFileHeader + 12;
  h.paletteEntrySize = 3;
}

// Sides are signed 32-bit here: a negative height marks a top-down bitmap.
void ReadInfoHeader(const Bytes& b, Header& h, uint32_t headerSize) {
  const int32_t w = static_cast<int32_t>(b.U32(18));
  const int32_t ht = static_cast<int32_t>(b.U32(22));
  // INT32_MIN has no positive counterpart in int32_t, so it is refused before the negation below.
  if (ht == INT32_MIN) Fail(h.heightAt, "bad height");
  h.width = w;
  h.topDown = ht < 0;
  h.height = ht < 0 ? -ht : ht;
  h.bpp = static_cast<int>(b.U16(28));
  h.compression = b.U32(30);
  h.paletteCount = b.U32(46);
  h.paletteOffset = kFileHeader + headerSize;
  if (h.compression == kBiBitfields) {
    // A plain info header keeps its masks right behind it; later headers inside.
    const size_t at = kFileHeader + 40;
    for (int i = 0; i < 3; ++i) h.masks[i] = b.U32(at + 4 * static_cast<size_t>(i));
    // A 40-byte header is followed by the three masks, so the palette starts 12 bytes later.
    if (headerSize == 40) h.paletteOffset += 12;
  }
}

void CheckHeader(Header& h) {
  // The error names the width field when the width is out of range, otherwise the height field.
  if (h.width < 1 || h.height < 1 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
    Fail(h.width < 1 || h.width > kMaxPictureSide ? h.widthAt : h.heightAt,
         "picture size " + std::to_string(h.width) + "x" + std::to_string(h.height) + " out of range");
  const int bpp = h.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail(h.bppAt, std::to_string(bpp) + " bits per pixel not supported");
  const uint32_t c = h.compression;
  const bool ok = c == kBiRgb || (c == kBiRle8 && bpp == 8) || (c == kBiRle4 && bpp == 4) ||
                  (c == kBiBitfields && (bpp == 16 || bpp == 32));
  if (!ok) Fail(kCompressionAt, "compression " + std::to_string(c) + " not supported");
  if ((c == kBiRle8 || c == kBiRle4) && h.topDown) Fail(h.heightAt, "top-down RLE bitmap");
  // Without bit fields, 16-bit pixels use the 5-5-5 masks and 32-bit pixels the low three bytes;
  // the top byte of a 32-bit pixel is ignored.
  if (c != kBiBitfields) {
    if (bpp == 16) {
      h.masks[0] = 0x7C00;
      h.masks[1] = 0x03E0;
      h.masks[2] = 0x001F;
    }
    if (bpp == 32) {
      h.masks[0] = 0xFF0000;
      h.masks[1] = 0x00FF00;
      h.masks[2] = 0x0000FF;
    }
  }
}

Header ReadHeaders(std::span<const uint8_t> file) {
  Bytes b{file};
  // 26 bytes covers the file header plus the shortest (core) header.
  if (file.size() < kFileHeader + 12)
    Fail(file.size(), "file is truncated (" + std::to_string(file.size()) + " bytes, too short for the headers)");
  if (file[0] != 'B' || file[1] != 'M') Fail(0, "not a BMP file");
  Header h;
  const uint32_t headerSize = b.U32(14);
  if (headerSize == 12) {
    ReadCoreHeader(b, h);
  } else if (headerSize >= 40 && headerSize <= 124) {
    ReadInfoHeader(b, h, headerSize);
  } else {
    Fail(kHeaderSizeAt, "unknown header size " + std::to_string(headerSize));
  }
  CheckHeader(h);
  // A count of 0, or one above 2^bpp, means a full palette; core headers always get a full one.
  // Example: bpp 4 with a count of 20 gives 16.
  if (h.bpp <= 8) {
    const uint32_t full = 1u << h.bpp;
    uint32_t n = h.paletteCount == 0 || h.paletteCount > full ? full : h.paletteCount;
    if (h.paletteEntrySize == 3) n = full;
    h.paletteCount = n;
  } else {
    h.paletteCount = 0;
  }
  const size_t paletteEnd = h.paletteOffset + static_cast<size_t>(h.paletteCount) * h.paletteEntrySize;
  const uint32_t offBits = b.U32(kDataOffsetAt);
  // Some writers leave the offset at 0: the pixels then follow the palette.
  h.dataOffset = offBits < paletteEnd ? paletteEnd : offBits;
  // An offset equal to the file size passes here; the pixel readers check the data length
  // themselves.
  if (h.dataOffset > file.size())
    Fail(kDataOffsetAt, "pixel data at " + std::to_string(h.dataOffset) + " lies past the end of the file (" +
                            std::to_string(file.size()) + " bytes)");
  return h;
}

void ReadPalette(const Bytes& b, const Header& h, std::array<uint32_t, 256>& palette) {
  palette.fill(0);
  for (uint32_t k = 0; k < h.paletteCount; ++k) {
    const size_t at = h.paletteOffset + static_cast<size_t>(k) * h.paletteEntrySize;
    // Entries are stored blue, green, red and become 0x00RRGGBB; entries past paletteCount stay
    // black from the fill.
    palette[k] = (b.U8(at + 2) << 16) | (b.U8(at + 1) << 8) | b.U8(at);
  }
}

// Rows are padded to a multiple of 4 bytes: width 3 at 24 bpp is 72 bits, (72 + 31) / 32 * 4 = 12
// bytes.
size_t Stride(const Header& h) { return (static_cast<size_t>(h.width) * h.bpp + 31) / 32 * 4; }

// The file row holding output row y (rows come out top to bottom).
const uint8_t* FileRow(std::span<const uint8_t> file, const Header& h, int y) {
  // Bottom-up files store the last output row first: with height 10, output row 0 is file row 9.
  const int fileRow = h.topDown ? y : h.height - 1 - y;
  return file.data() + h.dataOffset + static_cast<size_t>(fileRow) * Stride(h);
}

void CheckUncompressedSize(std::span<const uint8_t> file, const Header& h) {
  const size_t needed = Stride(h) * static_cast<size_t>(h.height);
  // ReadHeaders keeps dataOffset within the file size, so this subtraction cannot wrap.
  if (needed > file.size() - h.dataOffset)
    Fail(file.size(), "pixel data is truncated: " + std::to_string(needed) + " bytes from byte " +
                          std::to_string(h.dataOffset) + ", the file ends first");
}

// Run-length data (RLE8 or RLE4) into one palette index per pixel, top to bottom.
std::vector<uint8_t> DecodeRle(std::span<const uint8_t> file, const Header& h) {
  const bool four = h.compression == kBiRle4;
  // Pixels the stream never writes, for example ones skipped by a delta, stay index 0.
  std::vector<uint8_t> idx(static_cast<size_t>(h.width) * h.height, 0);
  Bytes b{file};
  size_t pos = h.dataOffset;
  // 64-bit positions so that repeated deltas cannot overflow.
  int64_t x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](uint32_t v) {
    // Writes outside the picture are dropped, and y is flipped so rows come out top to bottom.
    if (x < h.width && y < h.height) idx[static_cast<size_t>(h.height - 1 - y) * h.width + x] = static_cast<uint8_t>(v);
    ++x;
  };
  // Each pass moves pos forward by at least 2, so a stream with no end marker runs past the file
  // and throws from Bytes.
  for (;;) {
    const uint32_t count = b.U8(pos), value = b.U8(pos + 1);
    pos += 2;
    if (count > 0) {
      // An encoded run repeats value count times; in RLE4 the high and low nibbles alternate. The
      // run stops at the row's right edge.
      for (uint32_t i = 0; i < count && x < h.width; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
      continue;
    }                       // end of line
    if (value == 1) break;  // end of bitmap
    // Delta: the next two bytes move the position right and up.
    if (value == 2) {
      x += b.U8(pos);
      y += b.U8(pos + 1);
      pos += 2;
      continue;
    }
    // Absolute run of value pixels, two per byte in RLE4, padded to an even byte count: RLE4 with
    // value 5 reads 3 bytes and pos moves 4.
    const size_t bytes = four ? (value + 1) / 2 : value;
    for (uint32_t i = 0; i < value; ++i) {
      const uint32_t byte = b.U8(pos + (four ? i / 2 : i));
      put(four ? (i & 1 ? byte & 15 : byte >> 4) : byte);
    }
    pos += bytes + (bytes & 1);
  }
  return idx;
}

// One colour channel given by a bit mask, widened or narrowed to 8 bits.
struct MaskChannel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit MaskChannel(uint32_t m) : mask(m) {
    if (m == 0) return;
    // shift is the mask's lowest set bit and bits the span from there up to its highest set bit.
    shift = std::countr_zero(m);
    bits = std::bit_width(m >> shift);
  }
  [[nodiscard]] uint32_t Get(uint32_t p) const {
    if (bits == 0) return 0;
    const uint32_t v = (p & mask) >> shift;
    if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
    uint32_t r = 0;
    int filled = 0;
    // Channels narrower than 8 bits repeat their own bits to fill the byte: 5-bit 0x10 gives
    // 0x210, and >> 2 gives 0x84, so 0x1F becomes 0xFF.
    while (filled < 8) {
      r = (r << bits) | v;
      filled += bits;
    }  // repeat the high bits
    return (r >> (filled - 8)) & 0xFF;
  }
};

bool Is555(const Header& h) { return h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F; }

void ReadMasked(std::span<const uint8_t> file, const Header& h, BmpImage& img) {
  const MaskChannel r(h.masks[0]), g(h.masks[1]), bl(h.masks[2]);
  img.pixels.resize(static_cast<size_t>(h.width) * h.height);
  std::vector<uint32_t> lut;
  // A 16-bit pixel has only 65536 values, so each is converted once into a table instead of once
  // per pixel.
  if (h.bpp == 16) {
    lut.resize(65536);
    for (uint32_t v = 0; v < 65536; ++v) lut[v] = (r.Get(v) << 16) | (g.Get(v) << 8) | bl.Get(v);
  }
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* row = FileRow(file, h, y);
    uint32_t* out = img.pixels.data() + static_cast<size_t>(y) * h.width;
    for (int x = 0; x < h.width; ++x) {
      if (h.bpp == 16) {
        out[x] = lut[row[2 * x] | (row[2 * x + 1] << 8)];
      } else {
        const uint8_t* p = row + 4 * static_cast<size_t>(x);
        const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        out[x] = (r.Get(v) << 16) | (g.Get(v) << 8) | bl.Get(v);
      }
    }
  }
}

void ReadIndexed(std::span<const uint8_t> file, const Header& h, BmpImage& img) {
  std::vector<uint8_t> idx;
  if (h.compression == kBiRgb) {
    // Only the uncompressed case needs this check; RLE reads are bounded by Bytes.
    CheckUncompressedSize(file, h);
    idx.resize(static_cast<size_t>(h.width) * h.height);
    const uint32_t bits = static_cast<uint32_t>(h.bpp), lowMask = (1u << bits) - 1;
    for (int y = 0; y < h.height; ++y) {
      const uint8_t* row = FileRow(file, h, y);
      uint8_t* out = idx.data() + static_cast<size_t>(y) * h.width;
      for (int x = 0; x < h.width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bits;
        // Pixels are packed from the high bits of each byte: at 4 bpp, x = 3 is bit 12, byte 1,
        // shift 0, the low nibble.
        out[x] = static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & lowMask);
      }
    }
  } else {
    idx = DecodeRle(file, h);
  }
  // 8-bit data, RLE8 included, keeps its indices and img.palette for the Palette8 conversion.
  if (h.bpp == 8) {
    img.layout = BmpImage::Layout::Palette8;
    img.bytes = std::move(idx);
    return;
  }
  img.pixels.resize(idx.size());
  // 1- and 4-bit data is expanded through the palette into Generic pixels.
  for (size_t i = 0; i < idx.size(); ++i) img.pixels[i] = img.palette[idx[i]];
}

}  // namespace

BmpImage ReadBmp(std::span<const uint8_t> file) {
  const Header h = ReadHeaders(file);
  BmpImage img;
  img.width = h.width;
  img.height = h.height;
  img.layout = BmpImage::Layout::Generic;
  if (h.bpp <= 8) {
    // The palette must be filled before ReadIndexed, which looks up img.palette.
    ReadPalette(Bytes{file}, h, img.palette);
    ReadIndexed(file, h, img);
    return img;
  }
  CheckUncompressedSize(file, h);
  if (h.bpp == 24) {
    img.layout = BmpImage::Layout::Bgr24;
    // 24-bit rows are copied without their padding, keeping the file's blue, green, red byte
    // order.
    const size_t rowBytes = static_cast<size_t>(h.width) * 3;
    img.bytes.resize(rowBytes * h.height);
    for (int y = 0; y < h.height; ++y)
      std::copy_n(FileRow(file, h, y), rowBytes, img.bytes.data() + rowBytes * static_cast<size_t>(y));
    return img;
  }
  if (h.bpp == 16 && Is555(h)) {
    img.layout = BmpImage::Layout::Rgb555;
    img.words.resize(static_cast<size_t>(h.width) * h.height);
    for (int y = 0; y < h.height; ++y) {
      const uint8_t* row = FileRow(file, h, y);
      uint16_t* out = img.words.data() + static_cast<size_t>(y) * h.width;
      for (int x = 0; x < h.width; ++x) out[x] = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
    }
    return img;
  }
  // Everything left goes through MaskChannel: 16-bit bit fields other than 5-5-5, and all 32-bit
  // images.
  ReadMasked(file, h, img);
  return img;
}

}  // namespace display
