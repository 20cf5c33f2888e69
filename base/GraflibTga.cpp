/*
 * Decodes TGA pictures from memory and writes them as run-length packets. CGraflibTga::Read and
 * the two CGraphicsTga readers load the file or window completely, close what they opened and hand
 * the bytes to DecodeTga, where TgaUse selects the accepted depths, the palette and the channel
 * order. Writing goes either through Write for the whole picture or through OpenWrite, WriteLine
 * and CloseWrite in that order, with mLineFile holding the open file between the calls. Both ways
 * take their header from MakeWriteHeader.
 */
#include "base/GraflibTga.h"

#include <cstdio>
#include <memory>
#include <new>

#include "base/Debug.h"
#include "base/LittleEndian.h"

namespace {

// Which reader decodes: the picture class, or the loader asking for 8 or 24 bits.
enum class TgaUse { Picture, Loader8, Loader24 };

// Filled by DecodeTga at its very end, so a failed decode leaves the nulls and zeros. The pointers
// are raw and pass to whoever receives the result.
struct TgaResult {
  unsigned char* mPixels = nullptr;
  unsigned char* mPalette = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mBits = 0;
};

// Fills the 768-byte palette from a colour map of entryBytes per entry (2: 5-5-5, 3: blue, green,
// red, 4: blue, green, red, alpha); entries past 256 are dropped.
bool FillPalette(unsigned char* palette, const unsigned char* map, size_t entries, size_t entryBytes) {
  // Entries that a short colour map does not supply stay black.
  std::memset(palette, 0, 768);
  if (entryBytes < 2 || entryBytes > 4) return false;
  for (size_t i = 0; i < entries && i < 256; ++i) {
    const unsigned char* e = map + i * entryBytes;
    unsigned char* out = palette + i * 3;
    if (entryBytes == 2) {
      unsigned v = le::U16(e);
      // Blue sits in bits 0 to 4, green in 5 to 9, red in 10 to 14; bit 15 is ignored.
      unsigned b = v & 0x1F, g = (v >> 5) & 0x1F, r = (v >> 10) & 0x1F;
      // Repeating the top three bits at the bottom spreads 0 to 31 over the full 0 to 255: 31
      // gives 248 + 7 = 255, 16 gives 128 + 4 = 132.
      out[0] = static_cast<unsigned char>((b << 3) | (b >> 2));
      out[1] = static_cast<unsigned char>((g << 3) | (g >> 2));
      out[2] = static_cast<unsigned char>((r << 3) | (r >> 2));
    } else {
      std::memcpy(out, e, 3);
    }
  }
  return true;
}

// Turns each row of w pixels of bpp bytes end for end.
void MirrorColumns(unsigned char* pixels, int32_t w, int32_t h, size_t bpp) {
  const size_t row = static_cast<size_t>(w) * bpp;
  unsigned char tmp[4];
  for (int32_t y = 0; y < h; ++y) {
    unsigned char* left = pixels + static_cast<size_t>(y) * row;
    unsigned char* right = left + row - bpp;
    // The two pointers meet in the middle: with 5 pixels, 0 and 4 then 1 and 3 change places and 2
    // stays. The four bytes of tmp limit bpp to 4.
    for (; left < right; left += bpp, right -= bpp) {
      std::memcpy(tmp, left, bpp);
      std::memcpy(left, right, bpp);
      std::memcpy(right, tmp, bpp);
    }
  }
}

template <class T>
unsigned char* DecodeRle(const unsigned char* packets, size_t bytes, size_t pixels) {
  // The null output makes Decompress allocate the buffer, and it returns null when the packets end
  // too early.
  T* out = CTgaKompressor<T>::Decompress(packets, bytes, nullptr, pixels);
  return reinterpret_cast<unsigned char*>(out);
}

// Decodes a whole TGA picture held in memory. Every size is checked against the bytes there.
bool DecodeTga(const unsigned char* file, size_t length, TgaUse use, STgaHeader* headerOut,
               TgaResult* result) {
  if (!file || length < STgaHeader::kSize) return false;
  STgaHeader h;
  h.Parse(file);
  // Copied before the type and depth are judged, so a loader's mHeader is filled even when the
  // picture is then refused.
  if (headerOut) *headerOut = h;
  const int t = h.mImageType;
  if (t != 1 && t != 2 && t != 3 && t != 9 && t != 10 && t != 11) return false;
  if (use == TgaUse::Picture) {
    if (t == ETGA_ITYPE_RGB_UNCOMPRESSED) gDebug << "Image type=ETGA_ITYPE_RGB_UNCOMPRESSED" << DEBUG_ENDL;
    if (t == ETGA_ITYPE_RGB_COMPRESSED) gDebug << "Image type=ETGA_ITYPE_RGB_COMPRESSED" << DEBUG_ENDL;
  }
  // The compressed types are the plain ones plus 8: 9 becomes 1, 10 becomes 2, 11 becomes 3.
  const bool rle = t >= 9;
  const int base = rle ? t - 8 : t;  // 1 colour-mapped, 2 true colour, 3 grey
  const int depth = h.mPixelDepth;
  bool known;
  // Depth and type have to fit together. 8 bits go with colour-mapped or grey files, 16 and 24
  // with true colour; 32-bit files are refused for every use.
  switch (use) {
    case TgaUse::Picture:
      known = (depth == 8 && base != 2) || ((depth == 16 || depth == 24) && base == 2);
      break;
    case TgaUse::Loader8:
      known = depth == 8 && base != 2;
      break;
    default:
      known = depth == 24 && base == 2;
      break;
  }
  if (!known) return false;
  const size_t bpp = static_cast<size_t>(depth / 8);
  const int32_t w = h.mWidth, hh = h.mHeight;
  const size_t need = GraflibPictureBytes(w, hh, static_cast<int64_t>(bpp));
  if (need == 0) return false;
  const size_t pixelCount = need / bpp;

  // The image identification, then the colour map, then the pixel data.
  size_t pos = STgaHeader::kSize + h.mIdLength;
  // Held by a smart pointer so that the early returns below free it; ownership leaves at the end
  // through release().
  std::unique_ptr<unsigned char[]> palette;
  if (h.mColorMapType == 1) {
    size_t mapBytes;
    const unsigned char* map = file + pos;
    if (h.mColorMapLength == 0 || h.mColorMapEntrySize == 0) {
      mapBytes = 768;  // a header that leaves the map's size open: the classic 256 x 3 bytes
      // The first comparison has to stand first: length - pos is unsigned and would wrap to a huge
      // value if pos lay beyond the end.
      if (pos > length || length - pos < mapBytes) return false;
      if (use == TgaUse::Picture && depth == 8) {
        palette.reset(new unsigned char[768]);
        std::memcpy(palette.get(), map, 768);
      }
    } else {
      // Rounds bits up to whole bytes, so a 15-bit entry takes (15 + 7) / 8 = 2 bytes.
      const size_t entryBytes = (h.mColorMapEntrySize + 7u) / 8u;
      mapBytes = static_cast<size_t>(h.mColorMapLength) * entryBytes;
      if (pos > length || length - pos < mapBytes) return false;
      if (use == TgaUse::Picture && depth == 8) {
        palette.reset(new unsigned char[768]);
        // An entry size FillPalette cannot convert refuses the picture here. The loaders skip the
        // map unread, so its entry size does not stop them.
        if (!FillPalette(palette.get(), map, h.mColorMapLength, entryBytes)) return false;
      }
    }
    // Steps over the complete map, including entries the palette dropped and maps of true-colour
    // files, because the pixels start behind it.
    pos += mapBytes;
  }
  if (pos > length) return false;
  const unsigned char* data = file + pos;
  const size_t dataBytes = length - pos;

  unsigned char* pixels = nullptr;
  if (!rle) {
    // Bytes beyond the needed ones are tolerated and ignored.
    if (dataBytes < need) return false;
    pixels = new (std::nothrow) unsigned char[need];
    if (!pixels) return false;
    std::memcpy(pixels, data, need);
  } else {
    // No packet gives more than 128 pixels: a guard before a large allocation.
    if (pixelCount / 128 > dataBytes) return false;
    // The pixel type has to match bpp, because it decides how many bytes each packet value takes.
    if (bpp == 1)
      pixels = DecodeRle<unsigned char>(data, dataBytes, pixelCount);
    else if (bpp == 2)
      pixels = DecodeRle<short>(data, dataBytes, pixelCount);
    else if (use == TgaUse::Loader24)
      pixels = CGraphicsTga::TgaDecompress24Bit(data, dataBytes, pixelCount);
    else
      pixels = DecodeRle<CPixel24>(data, dataBytes, pixelCount);
    if (!pixels) return false;
  }

  // Every origin is delivered with the top row first, each row from left to right.
  if (h.BottomUp()) GraflibFlipRows(pixels, static_cast<size_t>(w) * bpp, hh);
  if (h.RightToLeft()) MirrorColumns(pixels, w, hh, bpp);
  // The picture class gets red, green, blue. The loaders keep the stored order, and 16-bit pixels
  // stay packed.
  if (use == TgaUse::Picture && depth == 24) SwapRedBlue24(pixels, static_cast<int64_t>(pixelCount));

  // No return lies between the decoded buffer's null check and this line, so the raw pointer
  // cannot get lost on the way.
  result->mPixels = pixels;
  result->mPalette = palette.release();
  result->mWidth = w;
  result->mHeight = hh;
  result->mBits = depth;
  return true;
}

// Reads length bytes from the current position of an open file; null when they are not there.
unsigned char* ReadBytes(CFileIO* f, long length) {
  // Also catches a zero or negative size, such as an empty window, before it reaches the
  // allocation.
  if (length < static_cast<long>(STgaHeader::kSize)) return nullptr;
  return f->ReadAlloc(length);
}

}  // namespace

// Reads 18 bytes at fixed offsets, so the caller checks the length first. Two-byte fields have the
// low byte first: 0x80, 0x02 at offset 12 is a width of 640.
void STgaHeader::Parse(const unsigned char* b) {
  mIdLength = b[0];
  mColorMapType = b[1];
  mImageType = b[2];
  mColorMapFirst = le::U16(b + 3);
  mColorMapLength = le::U16(b + 5);
  mColorMapEntrySize = b[7];
  mXOrigin = le::U16(b + 8);
  mYOrigin = le::U16(b + 10);
  mWidth = le::U16(b + 12);
  mHeight = le::U16(b + 14);
  mPixelDepth = b[16];
  mDescriptor = b[17];
}

// The mirror image of Parse; an offset changed in one has to change in the other.
void STgaHeader::Store(unsigned char* b) const {
  b[0] = mIdLength;
  b[1] = mColorMapType;
  b[2] = mImageType;
  le::PutU16(b + 3, mColorMapFirst);
  le::PutU16(b + 5, mColorMapLength);
  b[7] = mColorMapEntrySize;
  le::PutU16(b + 8, mXOrigin);
  le::PutU16(b + 10, mYOrigin);
  le::PutU16(b + 12, mWidth);
  le::PutU16(b + 14, mHeight);
  b[16] = mPixelDepth;
  b[17] = mDescriptor;
}

bool CGraflibTga::Read(const char* name, SFileReadInfo* info) {
  mData = nullptr;
  mPalette = nullptr;
  mWidth = mHeight = mBits = 0;

  // Stays closed when the caller supplies an open file. The Close() further down acts on this
  // object alone, so the caller's file remains open, with its position moved.
  CFileIO own;
  CFileIO* f = &own;
  long length;
  if (!info) {
    // The size is not tested here; ReadBytes turns down anything shorter than a header.
    length = CFileIO::GetFileSize(name);
    if (!own.OpenFileRead(name)) return false;
  } else {
    if (info->mFile) {
      f = info->mFile;
      if (!f->mReadOpen) return false;
    } else if (!own.OpenFileRead(name)) {
      return false;
    }
    // The window's mBuffer is not used: its size is unknown, so the pixels get a buffer of their own.
    length = info->mFileSize;
    if (info->mFilePos < 0 || !f->SetPos(info->mFilePos)) return false;
  }
  std::unique_ptr<unsigned char[]> bytes(ReadBytes(f, length));
  own.Close();
  if (!bytes) return false;

  TgaResult r;
  if (!DecodeTga(bytes.get(), static_cast<size_t>(length), TgaUse::Picture, nullptr, &r)) return false;
  mData = r.mPixels;
  mPalette = r.mPalette;
  mWidth = r.mWidth;
  mHeight = r.mHeight;
  mBits = r.mBits;
  return true;
}

namespace {

// Fields not set here keep their zeros: no identification, no colour map, origin 0. Any depth
// other than 8 is announced as 24, so callers have to check mBits beforehand.
void MakeWriteHeader(const CDataRect& p, unsigned char* out) {
  STgaHeader h;
  h.mImageType = p.mBits == 8 ? ETGA_ITYPE_GREY_COMPRESSED : ETGA_ITYPE_RGB_COMPRESSED;
  h.mWidth = static_cast<uint16_t>(p.mWidth);
  h.mHeight = static_cast<uint16_t>(p.mHeight);
  h.mPixelDepth = static_cast<uint8_t>(p.mBits == 8 ? 8 : 24);
  // Bit 5 marks the top row as first, which matches the order in memory, so neither writer has to
  // flip rows.
  h.mDescriptor = 0x20;
  h.Store(out);
}

// Run-length packets of the whole picture, 1-byte grey or 3-byte colour pixels.
size_t CompressPicture(const CDataRect& p, unsigned char* out) {
  if (p.mBits == 8) return CTgaKompressor<uint8_t>().Compress(p.mData, out, p.mWidth, p.mHeight, 0);
  return CTgaKompressor<CPixel24>().Compress(p.mData, out, p.mWidth, p.mHeight, 0);
}

// Has to choose the same pixel type as CompressPicture, since it sizes that function's output. The
// worst case is a header byte for every pixel: 10 x 10 colour pixels need up to 400 bytes, grey
// ones 200.
size_t MaxPacketBytes(const CDataRect& p) {
  if (p.mBits == 8) return CTgaKompressor<uint8_t>::MaxCompressedSize(p.mWidth, p.mHeight);
  return CTgaKompressor<CPixel24>::MaxCompressedSize(p.mWidth, p.mHeight);
}

// The header stores each size in 16 bits; 65536 would be cut to 0.
bool WritableSize(const CDataRect& p) {
  return p.mWidth > 0 && p.mHeight > 0 && p.mWidth <= 0xFFFF && p.mHeight <= 0xFFFF;
}

}  // namespace

int32_t CGraflibTga::Write(const char* name, CFileIO* file) {
  // A TGA holds sizes up to 65535; larger pictures, and depths other than 24-bit colour and 8-bit
  // grey (the alpha pictures), are not written at all.
  if (!mData || (mBits != 24 && mBits != 8) || !WritableSize(*this)) return 0;
  size_t max = MaxPacketBytes(*this);
  // Keeps the returned byte count, header included, within int32_t.
  if (max > static_cast<size_t>(INT32_MAX) - STgaHeader::kSize) return 0;
  // Allocated before the file is opened, so running out of memory here does not create or truncate
  // a file.
  std::unique_ptr<unsigned char[]> packets(new (std::nothrow) unsigned char[max]);
  if (!packets) return 0;

  CFileIO own;
  CFileIO* f = file;
  if (!f) {
    if (!own.OpenWrite(name)) return 0;
    f = &own;
  }
  unsigned char header[STgaHeader::kSize];
  MakeWriteHeader(*this, header);
  size_t n = CompressPicture(*this, packets.get());
  bool ok = f->Write(header, sizeof header) && f->Write(packets.get(), n);
  own.Close();
  // A single row of 200 equal grey pixels becomes packets of 127 and 73 pixels (headers 0xFE and
  // 0xC8), two bytes each, and returns 18 + 4 = 22.
  return ok ? static_cast<int32_t>(STgaHeader::kSize + n) : 0;
}

bool CGraflibTga::OpenWrite(const char* name) {
  // The header announces 24 bits and WriteLine encodes 3-byte pixels: other depths are refused.
  if (mBits != 24 || !WritableSize(*this)) return false;
  if (!mLineFile.OpenWrite(name)) return false;
  unsigned char header[STgaHeader::kSize];
  MakeWriteHeader(*this, header);
  if (!mLineFile.Write(header, sizeof header)) {
    // Closing here also clears the way for WriteLine to ignore rows after a failed start.
    mLineFile.Close();
    return false;
  }
  return true;
}

// Encodes the row on its own, so its last pixel counts as differing from whatever follows. The
// header is already written, so mWidth has to stay as it was at OpenWrite, and row has to hold
// mWidth x 3 bytes.
void CGraflibTga::WriteLine(const unsigned char* row) {
  if (!row || !mLineFile.mWriteOpen || mWidth <= 0) return;
  CTgaKompressor<CPixel24> coder;
  std::unique_ptr<unsigned char[]> packets(
      new unsigned char[CTgaKompressor<CPixel24>::MaxCompressedSize(mWidth, 1)]);
  size_t n = coder.Compress(row, packets.get(), mWidth, 1, 0);
  mLineFile.Write(packets.get(), n);
}

// The header is not revisited: it announces mHeight rows, and the caller has to have delivered
// that many.
void CGraflibTga::CloseWrite() { mLineFile.Close(); }

unsigned char* CGraphicsTga::TgaDecompress24Bit(const unsigned char* packets, size_t packetBytes,
                                                size_t pixelCount) {
  std::printf("CGraphicsTga::TgaDecompress24Bit START\n");
  CPixel24* out = CTgaKompressor<CPixel24>::Decompress(packets, packetBytes, nullptr, pixelCount);
  if (out) std::printf("CGraphicsTga::TgaDecompress24Bit OK\n");
  return reinterpret_cast<unsigned char*>(out);
}

// The reader is itself the open file, hence ReadBytes(this). A colour-mapped file yields its
// palette indices, without the palette.
unsigned char* CGraphicsTga::Read8Bit(const char* name, int32_t* width, int32_t* height) {
  long size = GetFileSize(name);
  if (size <= 0) {
    gDebug << "***** nicht gefunden:" << name << DEBUG_ENDL;
    return nullptr;
  }
  if (!OpenFileRead(name)) return nullptr;
  std::unique_ptr<unsigned char[]> bytes(ReadBytes(this, size));
  Close();
  TgaResult r;
  if (!bytes || !DecodeTga(bytes.get(), static_cast<size_t>(size), TgaUse::Loader8, &mHeader, &r))
    return nullptr;
  if (width) *width = r.mWidth;
  if (height) *height = r.mHeight;
  // The loader uses leave mPalette null, so the pixels are the one buffer to hand over.
  return r.mPixels;
}

unsigned char* CGraphicsTga::Read24Bit(const char* name, int32_t* width, int32_t* height) {
  long size = GetFileSize(name);
  if (size <= 0) return nullptr;
  if (!OpenFileRead(name)) return nullptr;
  std::printf("ok1 %ld\n", size);
  std::unique_ptr<unsigned char[]> bytes(ReadBytes(this, size));
  // The whole file is in memory or the read has failed; either way the file is no longer needed
  // for decoding.
  Close();
  if (!bytes) return nullptr;
  std::printf("ok2 %ld\n", size);
  TgaResult r;
  if (!DecodeTga(bytes.get(), static_cast<size_t>(size), TgaUse::Loader24, &mHeader, &r)) return nullptr;
  if (width) *width = r.mWidth;
  if (height) *height = r.mHeight;
  return r.mPixels;
}
