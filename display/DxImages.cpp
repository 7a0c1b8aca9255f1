// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DxImages.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/PrMessages.h"
#include "core/Ulog.h"
#include "display/BmpReader.h"
#include "display/DxUse.h"
#include "display/UColors.h"

namespace display {
namespace {

struct ImagesModule;
}  // namespace
// Throws ImageError, and logs which limit, when bytes more would pass the budget.
void CheckPictureBudget(size_t bytes, std::string_view what);
namespace {

// Counters behind PictureMemoryInUse: workingPixels counts pixels, which are weighed at 4 bytes
// each, while otherBytes is already in bytes.
struct ImagesModule {
  size_t workingPixels = 0;  // of every WorkingBitmap alive
  size_t otherBytes = 0;     // taken through TakePictureMemory (cached pictures, alpha masks)
};
ImagesModule g_images;

// ---- Pixel packing through the gamma table, hoisted out of the pixel loops.

struct Packer {
  // Each Packer reads the gamma table and the display layout once, so the pixel loops only index
  // the table and shift.
  const GammaCurve& g = GammaTable();
  const bool is565 = Layout() == platform::PixelLayout::k565;
  [[nodiscard]] uint16_t operator()(uint32_t r, uint32_t gr, uint32_t b) const {
    // In 5-6-5 green keeps 6 bits and red sits at bit 11. In 5-5-5 every channel keeps 5 bits and
    // red sits at bit 10. A gamma output of 255 in all three channels gives 0xFFFF and 0x7FFF
    // respectively.
    if (is565) return static_cast<uint16_t>((g[b] >> 3) | ((g[gr] >> 2) << 5) | ((g[r] >> 3) << 11));
    return static_cast<uint16_t>((g[b] >> 3) | ((g[gr] >> 3) << 5) | ((g[r] >> 3) << 10));
  }
};

Surface NewSurface(int width, int height) {
  Surface s = CreateSystemSurface(width, height);
  // A surface that cannot be created becomes an ImageError like any bad picture, not a null
  // surface.
  if (!s) throw ImageError("cannot create a surface of " + std::to_string(width) + "x" + std::to_string(height));
  return s;
}

// ---- JPEG through libjpeg: errors jump back here instead of exiting.

struct JpegErrors {
  // pub must stay the first member: libjpeg only keeps a pointer to it, and the error and progress
  // hooks cast that pointer back to JpegErrors.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  // The message is formatted into err->message before the jump, because the caller reports it
  // after the decoder is destroyed.
  err->pub.format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegQuiet(j_common_ptr) {}  // warnings (a truncated scan is filled in) stay silent

// Called between the steps of a decode: a file of endless scans stops here.
void JpegProgress(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  // input_scan_number counts scans read so far. With kMaxJpegScans at 100, the 101st scan aborts
  // the decode through the same jump as an error.
  if (d->input_scan_number <= kMaxJpegScans) return;
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
  std::longjmp(err->jump, 1);
}

// Decodes into bgr (3 bytes per pixel, top to bottom). No C++ object with a
// destructor lives in this frame, so the long jump skips nothing it should run.
bool JpegDecodeRows(jpeg_decompress_struct* cinfo, JpegErrors* err, std::span<const uint8_t> bytes,
                    std::vector<uint8_t>* bgr, int* width, int* height) {
  // setjmp returns nonzero only when JpegErrorExit or JpegProgress jumps back, so every libjpeg
  // failure below ends here as false with err->message set.
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(cinfo, TRUE);
  // The size is checked from the header, before any output buffer is allocated.
  if (cinfo->image_width < 1 || cinfo->image_height < 1 || cinfo->image_width > kMaxPictureSide ||
      cinfo->image_height > kMaxPictureSide) {
    std::snprintf(err->message, sizeof err->message, "picture size %ux%u out of range", cinfo->image_width,
                  cinfo->image_height);
    // Returning without jpeg_finish_decompress is fine, because the caller destroys the
    // decompressor either way.
    return false;
  }
  // BGR output matches the byte order Convert24Row expects, so rows can be passed on as they are.
  cinfo->out_color_space = JCS_EXT_BGR;
  cinfo->dct_method = JDCT_IFAST;
  // Scale 1/1 keeps output_width and output_height equal to the header size that was just
  // range-checked.
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  jpeg_start_decompress(cinfo);
  *width = static_cast<int>(cinfo->output_width);
  *height = static_cast<int>(cinfo->output_height);
  const size_t rowBytes = static_cast<size_t>(*width) * 3;
  // The buffer is zero-filled and sized from the checked dimensions, so each scanline below writes
  // inside it.
  bgr->assign(rowBytes * static_cast<size_t>(*height), 0);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = bgr->data() + rowBytes * cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

Surface DecodeJpeg(std::span<const uint8_t> bytes) {
  core::PumpMessages();  // keeps the window responsive around the slow part
  jpeg_decompress_struct cinfo;
  JpegErrors err;
  // The message starts empty, so a refusal that fills in no text still throws a defined string.
  err.message[0] = 0;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.output_message = JpegQuiet;
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegProgress;
  cinfo.progress = &progress;
  // Without a backing store, libjpeg fails once its allocations pass this limit, and the failure
  // is caught as an ordinary error.
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;  // beyond it libjpeg fails (it has no backing store)
  std::vector<uint8_t> bgr;
  int width = 0, height = 0;
  // Empty input never reaches libjpeg; a null source then leaves reached at 0.
  const bool ok = !bytes.empty() && JpegDecodeRows(&cinfo, &err, bytes, &bgr, &width, &height);
  // Where the decoder stopped: what its source has handed over so far.
  const size_t reached = cinfo.src ? bytes.size() - cinfo.src->bytes_in_buffer : 0;
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw ImageError(core::ReadError::AtByte("", reached, bytes.empty() ? "no JPEG data" : err.message));
  core::PumpMessages();
  Surface s = NewSurface(width, height);
  {
    const platform::SurfaceLock lock(s);
    // Pitch is in bytes and the pixels are 16-bit, so the stride in pixels is half of it.
    const size_t stride = static_cast<size_t>(s.Pitch() / 2);
    for (int y = 0; y < height; ++y)
      Convert24Row(bgr.data() + static_cast<size_t>(y) * width * 3, lock.Pixels() + y * stride, width);
  }
  return s;
}

// ---- BMP: the three layouts with their own conversion, the rest generic.

uint16_t* LockOrDie(Surface& s) {
  uint16_t* p = s.Lock();
  // A lock that fails here ends the program through DxClose rather than throwing.
  if (!p) core::DxClose("Can't lock temporary surface");
  return p;
}

void ConvertPalette8(const BmpImage& img, Surface& s) {
  uint16_t* base = LockOrDie(s);
  const Packer pack;
  // Each of the 256 palette entries is packed once, so every pixel costs one lookup. Palette
  // pictures get no near-black rule.
  uint16_t table[256];
  for (int k = 0; k < 256; ++k) {
    const uint32_t c = img.palette[static_cast<size_t>(k)];
    table[k] = pack((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  const size_t stride = static_cast<size_t>(s.Pitch() / 2);
  for (int y = 0; y < img.height; ++y) {
    // Indexing by y times width relies on ReadBmp's rows having no padding.
    const uint8_t* in = img.bytes.data() + static_cast<size_t>(y) * img.width;
    uint16_t* out = base + y * stride;
    for (int x = 0; x < img.width; ++x) out[x] = table[in[x]];
  }
  s.Unlock();
}

void ConvertRgb555(const BmpImage& img, Surface& s) {
  uint16_t* base = LockOrDie(s);
  const Packer pack;
  std::vector<uint16_t> table(32768);
  for (uint32_t i = 0; i < 32768; ++i)
    table[i] = pack(((i >> 10) & 31) * 8 + 4, ((i >> 5) & 31) * 8 + 4, (i & 31) * 8 + 4);
  const size_t stride = static_cast<size_t>(s.Pitch() / 2);
  for (int y = 0; y < img.height; ++y) {
    const uint16_t* in = img.words.data() + static_cast<size_t>(y) * img.width;
    uint16_t* out = base + y * stride;
    for (int x = 0; x < img.width; ++x) out[x] = table[in[x] & 0x7FFF];  // bit 15 is no channel
  }
  s.Unlock();
}

Surface DecodeBmp(std::span<const uint8_t> bytes) {
  const BmpImage img = ReadBmp(bytes);
  Surface s = NewSurface(img.width, img.height);
  switch (img.layout) {
    case BmpImage::Layout::Palette8: ConvertPalette8(img, s); break;
    case BmpImage::Layout::Bgr24: {
      uint16_t* base = LockOrDie(s);
      const size_t stride = static_cast<size_t>(s.Pitch() / 2);
      for (int y = 0; y < img.height; ++y)
        Convert24Row(img.bytes.data() + static_cast<size_t>(y) * img.width * 3, base + y * stride, img.width);
      s.Unlock();
      break;
    }
    case BmpImage::Layout::Rgb555: ConvertRgb555(img, s); break;
    case BmpImage::Layout::Generic:
      // The platform's own copy: channels cut to the display format, no gamma.
      platform::Bitmap32ToSurface(img.pixels.data(), s, Layout());
      core::PumpMessages();
      break;
  }
  return s;
}

}  // namespace

void Convert24Row(const uint8_t* bgr, uint16_t* out, int width) {
  const Packer pack;
  for (int x = 0; x < width; ++x, bgr += 3) {
    const uint32_t b = bgr[0], g = bgr[1], r = bgr[2];
    // Near black becomes exactly the colour key.
    out[x] = (r <= 12 && g <= 12 && b <= 12) ? pack(0, 0, 0) : pack(r, g, b);
  }
}

Surface DecodeImage(std::span<const uint8_t> bytes, ImageKind kind) {
  // Any kind other than Jpeg is decoded as BMP.
  return kind == ImageKind::Jpeg ? DecodeJpeg(bytes) : DecodeBmp(bytes);
}

// ---- Working bitmap -------------------------------------------------------

WorkingBitmap::WorkingBitmap(int width, int height) { Resize(width, height); }

// The global pixel count drops by exactly what this bitmap added through Resize.
WorkingBitmap::~WorkingBitmap() { g_images.workingPixels -= pixels_.size(); }

void WorkingBitmap::Resize(int width, int height) {
  // Range and budget are checked before anything changes, so a throw leaves the bitmap and the
  // counters as they were.
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    throw ImageError("working bitmap of " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
  if (width == width_ && height == height_) return;
  const size_t wanted = static_cast<size_t>(width) * height;
  // Only growth is checked, at 4 bytes a pixel. Going from 100x100 to 200x100 asks for 10000
  // pixels, that is 40000 bytes.
  if (wanted > pixels_.size()) CheckPictureBudget((wanted - pixels_.size()) * 4, "working bitmap");
  std::vector<uint32_t> next(static_cast<size_t>(width) * height, kWhite);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  // The keepW guard skips the copy when the old bitmap was empty or the new width is 0.
  for (int y = 0; y < keepH && keepW > 0; ++y)
    std::memcpy(next.data() + static_cast<size_t>(y) * width, Row(y), static_cast<size_t>(keepW) * 4);
  // The counter is adjusted by the difference before the old buffer is released, so it always
  // matches the live pixels.
  g_images.workingPixels = g_images.workingPixels - pixels_.size() + next.size();
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
}

void ReleaseWorkingBitmap(WorkingBitmapRef& ref) { ref.reset(); }

size_t WorkingPixelsInUse() { return g_images.workingPixels; }

size_t PictureMemoryInUse() { return g_images.workingPixels * 4 + g_images.otherBytes; }

void TakePictureMemory(size_t bytes, std::string_view what) {
  // The budget is checked before anything is counted, so a refused request adds nothing to
  // otherBytes.
  CheckPictureBudget(bytes, what);
  g_images.otherBytes += bytes;
}

void CheckPictureBudget(size_t bytes, std::string_view what) {
  if (PictureMemoryInUse() + bytes > kPictureMemoryBudget) {
    const std::string text = "Picture memory budget exceeded: " + std::string(what) + " of " + std::to_string(bytes) +
                             " bytes with " + std::to_string(PictureMemoryInUse()) + " of " +
                             std::to_string(kPictureMemoryBudget) + " in use";
    core::WriteLog(text);
    throw PictureBudgetError(text);
  }
}

// The subtraction is clamped, so giving back more than was taken leaves 0 instead of wrapping the
// unsigned counter.
void GivePictureMemory(size_t bytes) { g_images.otherBytes -= std::min(bytes, g_images.otherBytes); }

}  // namespace display
