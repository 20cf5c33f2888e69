/*
 * Works on uncompressed pixel buffers: swaps colour bytes, turns rows over, rotates, adds or drops
 * the alpha byte and resamples. The size check shared with the decoders also lives here; it reads
 * one process-wide pixel limit, held in an atomic so that threads may read and set it. Operations
 * that change the pixel size or the shape build a new buffer, and the CGraflib methods then free
 * the old one, while ScaleImage leaves that to its caller. A small base for file readers adds a
 * window, so that a picture can lie inside a larger file.
 */
#include "base/Graflib.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::atomic<int64_t> gMaxPixels{int64_t{1} << 26};

// Widens before multiplying, so the product is formed in size_t and not in 32 bits.
size_t RowBytes(const CDataRect& p) {
  return static_cast<size_t>(p.mWidth) * static_cast<size_t>(p.mBits / 8);
}

bool HasPixels(const CDataRect& p) { return p.mData && p.mWidth > 0 && p.mHeight > 0; }

// One box of the resampler along a line of n samples spaced by stride: the weighted sum of the
// samples under [x0, x1). Indices past the end of the line take nothing.
template <class Sample>
float BoxSum(const Sample* line, size_t stride, int32_t n, float x0, float x1) {
  // For [0, 2.5) this gives e = 0, g = 1 and d = 0.5: sample 0 whole, sample 1 whole, half of
  // sample 2.
  int32_t e = static_cast<int32_t>(x0);
  float f = x1 - static_cast<float>(e + 1);
  int32_t g = static_cast<int32_t>(f);
  auto at = [&](int32_t i) -> float {
    return (i >= 0 && i < n) ? static_cast<float>(line[static_cast<size_t>(i) * stride]) : 0.0f;
  };
  float sum = at(e) * (1.0f - (x0 - static_cast<float>(e)));
  for (int32_t k = 1; k <= g; ++k) sum += at(e + k);
  float d = f - static_cast<float>(g);
  // When the box ends inside its first sample, d is negative and takes back the surplus: [0, 0.5)
  // first adds sample 0 whole, then -0.5 of it, leaving half.
  if (d > 0.0f)
    sum += at(e + g + 1) * d;
  else
    sum += at(e + g) * d;
  return sum;
}

}  // namespace

int64_t GraflibMaxPixels() { return gMaxPixels.load(); }

// Zero and negative limits become 1, so a 1 x 1 picture is still accepted.
void GraflibSetMaxPixels(int64_t pixels) { gMaxPixels.store(pixels > 0 ? pixels : 1); }

size_t GraflibPictureBytes(int64_t width, int64_t height, int64_t bytesPerPixel) {
  if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || bytesPerPixel > 16) return 0;
  // Dividing the limit avoids a product that could overflow. With the default of 67108864, 8192 x
  // 8192 just passes and 8193 x 8192 is refused.
  if (width > GraflibMaxPixels() || height > GraflibMaxPixels() / width) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel);
}

void CGraflib::SwapRedBlue() {
  if (!HasPixels(*this) || mBits != 24) return;
  SwapRedBlue24(mData, static_cast<int64_t>(mWidth) * mHeight);
}

void GraflibFlipRows(unsigned char* data, size_t row, int32_t rows) {
  if (!data || row == 0 || rows < 2) return;
  unsigned char* tmp = new unsigned char[row];
  // With an odd count the middle row stays: of 5 rows, 0 and 4 change places, then 1 and 3.
  for (int32_t r = 0; r < rows / 2; ++r) {
    unsigned char* a = data + static_cast<size_t>(r) * row;
    unsigned char* b = data + static_cast<size_t>(rows - 1 - r) * row;
    std::memcpy(tmp, a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp, row);
  }
  delete[] tmp;
}

void CGraflib::FlipVertical() {
  if (!HasPixels(*this) || mBits < 8) return;
  GraflibFlipRows(mData, RowBytes(*this), mHeight);
}

bool CGraflib::AddAlphaChannel(const CDataRect* alpha) {
  if (!alpha || !HasPixels(*this) || !alpha->mData) return false;
  if (mBits != 24 || alpha->mBits != 8 || mWidth != alpha->mWidth || mHeight != alpha->mHeight)
    return false;
  size_t n = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
  unsigned char* out = new unsigned char[n * 4];
  for (size_t i = 0; i < n; ++i) {
    out[i * 4 + 0] = mData[i * 3 + 0];
    out[i * 4 + 1] = mData[i * 3 + 1];
    out[i * 4 + 2] = mData[i * 3 + 2];
    out[i * 4 + 3] = alpha->mData[i];
  }
  // The old pixels are freed only after the copy, and pointers taken from mData earlier are
  // invalid from here on.
  delete[] mData;
  mData = out;
  mBits = 32;
  return true;
}

// In a picture 3 wide and 2 high, the top right pixel (x = 2, y = 0) lands at row 0, column 0 of
// the new one, which is 2 wide and 3 high.
void CGraflib::Rotate90() {
  if (!HasPixels(*this) || mBits != 24) return;
  const size_t w = static_cast<size_t>(mWidth), h = static_cast<size_t>(mHeight);
  unsigned char* out = new unsigned char[w * h * 3];
  // The new picture is h wide and w high.
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      std::memcpy(out + ((w - 1 - x) * h + y) * 3, mData + (y * w + x) * 3, 3);
  delete[] mData;
  mData = out;
  std::swap(mWidth, mHeight);
}

unsigned char* ScaleImage(CDataRect* picture, int32_t newWidth, int32_t newHeight) {
  if (!picture || !HasPixels(*picture) || (picture->mBits != 8 && picture->mBits != 24)) return nullptr;
  const int32_t channels = picture->mBits / 8;
  const int32_t w = picture->mWidth, h = picture->mHeight;
  const size_t outBytes = GraflibPictureBytes(newWidth, newHeight, channels);
  // The intermediate has the new width but still the old height; with 1 byte per pixel the result
  // is its element count.
  const size_t tmpCount = GraflibPictureBytes(newWidth, h, 1);
  if (outBytes == 0 || tmpCount == 0) return nullptr;

  const float sx = static_cast<float>(w) / static_cast<float>(newWidth);
  const float sy = static_cast<float>(h) / static_cast<float>(newHeight);
  // The sums of both passes are divided once by the box area: reducing 4 x 4 to 2 x 2 gives 2 x 2
  // = 4 source pixels per result.
  const float norm = sx * sy;
  float* tmp = new (std::nothrow) float[tmpCount];
  unsigned char* out = new (std::nothrow) unsigned char[outBytes];
  if (!tmp || !out) {
    delete[] tmp;
    delete[] out;
    return nullptr;
  }
  const size_t nw = static_cast<size_t>(newWidth);
  for (int32_t c = 0; c < channels; ++c) {
    // Horizontal pass: every source row into newWidth unnormalised sums.
    for (int32_t r = 0; r < h; ++r) {
      // Starting at byte c and stepping by channels reads one colour channel of the row.
      const unsigned char* line = picture->mData + static_cast<size_t>(r) * w * channels + c;
      float x0 = 0.0f, x1 = sx;
      for (size_t j = 0; j < nw; ++j) {
        tmp[static_cast<size_t>(r) * nw + j] = BoxSum(line, static_cast<size_t>(channels), w, x0, x1);
        // Adding sx repeatedly gathers rounding error, so the last box may reach slightly past the
        // row; BoxSum counts nothing there.
        x0 += sx;
        x1 += sx;
      }
    }
    // Vertical pass down each column of the sums.
    for (size_t j = 0; j < nw; ++j) {
      float y0 = 0.0f, y1 = sy;
      for (int32_t i = 0; i < newHeight; ++i) {
        float v = BoxSum(tmp + j, nw, h, y0, y1) / norm;
        if (!(v > 0.0f)) v = 0.0f;  // also NaN
        if (v > 255.0f) v = 255.0f;
        // The cast drops the fraction: 127.9 is stored as 127.
        out[(static_cast<size_t>(i) * nw + j) * channels + c] = static_cast<unsigned char>(v);
        y0 += sy;
        y1 += sy;
      }
    }
  }
  delete[] tmp;
  // The record now has the new size while mData still holds the old pixels, so the caller must
  // install the returned buffer before using the picture again.
  picture->mWidth = newWidth;
  picture->mHeight = newHeight;
  return out;
}

unsigned char* ReduceImage32To24(int32_t width, int32_t height, const unsigned char* pixels) {
  if (!pixels || width <= 0 || height <= 0) return nullptr;
  size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  unsigned char* out = new unsigned char[n * 3];
  for (size_t i = 0; i < n; ++i) std::memcpy(out + i * 3, pixels + i * 4, 3);
  return out;
}

void SwapRedBlue24(unsigned char* pixels, int64_t n) {
  if (!pixels) return;
  for (int64_t i = 0; i < n; ++i) SwapPixelRedBlue(pixels + i * 3);
}

void SwapRedBlue32(unsigned char* pixels, int64_t n) {
  if (!pixels) return;
  for (int64_t i = 0; i < n; ++i) SwapPixelRedBlue(pixels + i * 4);
}

long CGraphicsFormat::GetFileSize(const char* name) {
  // A set length is returned as it is, without looking at the file.
  if (mWindowLength > 0) return mWindowLength;
  long size = CFileIO::GetFileSize(name) - (mWindowOffset > 0 ? mWindowOffset : 0);
  return size > 0 ? size : 0;
}

bool CGraphicsFormat::OpenFileRead(const char* name) {
  if (!CFileIOSource::OpenFileRead(name, std::ios_base::binary)) return false;
  // A failed seek closes the file again, so false leaves nothing open.
  if (mWindowOffset != 0 && !SetPos(mWindowOffset)) {
    Close();
    return false;
  }
  return true;
}
