/*
 * Decodes and encodes JPEG through libjpeg, row by row or as a whole picture. CGraphicsJpeg does
 * the work: open, pass rows, close, with the state between calls kept in one SJpegParams block
 * whose mReading and mWriting flags tell which cleanup is due. CGraflibJpeg wraps it for the
 * picture record and turns failed opens and writes into exceptions. A libjpeg error jumps back to
 * the latest setjmp, so each method that can meet one sets its own jump point before calling the
 * library, and releases the codec's resources there.
 */
#include "base/GraflibJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// One block per codec; it outlives every libjpeg call made for the codec. Plain data only: libjpeg
// leaves its calls by longjmp.
struct SJpegParams {
  jpeg_decompress_struct mDecompress;
  jpeg_compress_struct mCompress;
  jpeg_error_mgr mError;
  // Valid only while the function that filled it is still running, so a jump point set by an
  // earlier call must not be relied on.
  jmp_buf mJump;
  void (*mStdEmit)(j_common_ptr, int);
  FILE* mReadFile;               // the file being read (null when reading the window's bytes)
  unsigned char* mWindowBytes;   // the window's bytes, when its length is known
  JSAMPARRAY mRow;               // one-row sample buffer
  int32_t mRowBytes;             // bytes of one decoded row
  int32_t mTargetRowBytes;       // row length in the target buffer of a whole-file decode
  int32_t mWriteWidth;
  int32_t mWriteHeight;
  size_t mTargetPos;             // write position in the target buffer
  bool mReading;
  bool mWriting;
};

namespace {

void ErrorExit(j_common_ptr c) {
  SJpegParams* p = static_cast<SJpegParams*>(c->client_data);
  // libjpeg does not expect error_exit to return, so control leaves by the jump.
  std::longjmp(p->mJump, 1);
}

// Data that ends before the picture is complete is an error, not a grey rest of the picture.
void EmitMessage(j_common_ptr c, int level) {
  SJpegParams* p = static_cast<SJpegParams*>(c->client_data);
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) ErrorExit(c);
  p->mStdEmit(c, level);
}

void InstallErrors(SJpegParams* p, j_common_ptr c) {
  c->err = jpeg_std_error(&p->mError);
  // The library's own handler is kept before it is replaced, because EmitMessage passes the other
  // messages on to it.
  p->mStdEmit = p->mError.emit_message;
  p->mError.error_exit = ErrorExit;
  p->mError.emit_message = EmitMessage;
  c->client_data = p;
}

// Releases the decompressor and whichever source is in use, the file or the window bytes. The
// pointers are cleared, so a later call does not free them twice.
void EndRead(SJpegParams* p) {
  jpeg_destroy_decompress(&p->mDecompress);
  if (p->mReadFile) std::fclose(p->mReadFile);
  p->mReadFile = nullptr;
  delete[] p->mWindowBytes;
  p->mWindowBytes = nullptr;
  p->mReading = false;
}

// Creates the decompressor over the prepared source, reads the header and starts decompression.
bool StartDecompress(SJpegParams* p, size_t windowLength) {
  j_decompress_ptr d = &p->mDecompress;
  // Zeroed first, so that destroying the struct is harmless even if its creation fails.
  std::memset(d, 0, sizeof *d);
  InstallErrors(p, reinterpret_cast<j_common_ptr>(d));
  if (setjmp(p->mJump)) {
    EndRead(p);
    return false;
  }
  jpeg_create_decompress(d);
  d->client_data = p;
  if (p->mWindowBytes)
    jpeg_mem_src(d, p->mWindowBytes, static_cast<unsigned long>(windowLength));
  else
    jpeg_stdio_src(d, p->mReadFile);
  jpeg_read_header(d, TRUE);
  // Checked after the header but before decompression starts, which is when libjpeg allocates its
  // working buffers. The size is tested at 3 bytes per pixel even for grey, and other output
  // colour spaces such as CMYK are refused.
  if (GraflibPictureBytes(d->image_width, d->image_height, 3) == 0 ||
      (d->out_color_space != JCS_GRAYSCALE && d->out_color_space != JCS_RGB)) {
    EndRead(p);
    return false;
  }
  jpeg_start_decompress(d);
  if (d->output_components != 1 && d->output_components != 3) {
    EndRead(p);
    return false;
  }
  p->mRowBytes = static_cast<int32_t>(d->output_width) * d->output_components;
  // Taken from libjpeg's image pool, so it goes with the decompressor and must not be freed
  // separately.
  p->mRow = (*d->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE,
                                    static_cast<JDIMENSION>(p->mRowBytes), 1);
  // Set last: failures before this point have already cleaned up after themselves.
  p->mReading = true;
  return true;
}

// Decodes every remaining row straight into target, rows of mTargetRowBytes.
bool DecodeInto(SJpegParams* p, unsigned char* target) {
  j_decompress_ptr d = &p->mDecompress;
  // After a jump the decoder is closed, but target still belongs to the caller, which must free
  // it.
  if (setjmp(p->mJump)) {
    EndRead(p);
    return false;
  }
  while (d->output_scanline < d->output_height) {
    JSAMPROW rows[8];
    JDIMENSION n = d->output_height - d->output_scanline;
    // Eight is an upper bound: libjpeg may deliver fewer rows per call, so the loop goes by
    // output_scanline and not by n. A picture of 20 rows is asked for as 8, 8 and 4 if each
    // request is met in full.
    if (n > 8) n = 8;
    for (JDIMENSION i = 0; i < n; ++i)
      rows[i] = target + static_cast<size_t>(d->output_scanline + i) * p->mTargetRowBytes;
    if (jpeg_read_scanlines(d, rows, n) == 0) {
      EndRead(p);
      return false;
    }
  }
  return true;
}

}  // namespace

// The parentheses zero the whole block, so both flags start false and the pointers null.
CGraphicsJpeg::CGraphicsJpeg() : mParams(new SJpegParams()) {}

CGraphicsJpeg::~CGraphicsJpeg() {
  if (mParams->mReading) EndRead(mParams);
  if (mParams->mWriting) {
    // An unfinished write is dropped without jpeg_finish_compress, so the file is left incomplete;
    // CloseWrite must be called to complete it.
    jpeg_destroy_compress(&mParams->mCompress);
    Close();
  }
  delete mParams;
}

bool CGraphicsJpeg::OpenRead(const char* name, int32_t* width, int32_t* height, int32_t* components) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (components) *components = 0;
  SJpegParams* p = mParams;
  // A read still in progress is ended first, since the block holds a single decoder.
  if (p->mReading) EndRead(p);
  FILE* f = OpenStream(name);
  if (!f) return false;
  if (mWindowOffset != 0 && (mWindowOffset < 0 || std::fseek(f, mWindowOffset, SEEK_SET) != 0)) {
    std::fclose(f);
    return false;
  }
  size_t windowLength = 0;
  if (mWindowLength > 0) {
    // A known window is decoded from exactly its bytes, never from what follows it in the file.
    windowLength = static_cast<size_t>(mWindowLength);
    p->mWindowBytes = new (std::nothrow) unsigned char[windowLength];
    bool ok = p->mWindowBytes && std::fread(p->mWindowBytes, 1, windowLength, f) == windowLength;
    std::fclose(f);
    f = nullptr;
    if (!ok) {
      delete[] p->mWindowBytes;
      p->mWindowBytes = nullptr;
      return false;
    }
  }
  // From here the block owns the source, and EndRead releases it if the start fails. For a known
  // window f is null, and StartDecompress chooses the memory source by mWindowBytes.
  p->mReadFile = f;
  if (!StartDecompress(p, windowLength)) return false;
  mComponents = p->mDecompress.output_components;
  // No scaling is requested, so the image size is also the size of the decoded rows.
  if (width) *width = static_cast<int32_t>(p->mDecompress.image_width);
  if (height) *height = static_cast<int32_t>(p->mDecompress.image_height);
  if (components) *components = mComponents;
  return true;
}

bool CGraphicsJpeg::ReadRow(unsigned char* row) {
  SJpegParams* p = mParams;
  if (!p->mReading || !row) return false;
  j_decompress_ptr d = &p->mDecompress;
  // Past the last row the result is false, but the decoder stays open until CloseRead.
  if (d->output_scanline >= d->output_height) return false;
  if (setjmp(p->mJump)) {
    EndRead(p);
    return false;
  }
  if (jpeg_read_scanlines(d, p->mRow, 1) != 1) return false;
  // Copies mRowBytes bytes, width x components, so row must be at least that long: 300 bytes for
  // 100 colour pixels.
  std::memcpy(row, p->mRow[0], static_cast<size_t>(p->mRowBytes));
  return true;
}

void CGraphicsJpeg::CloseRead() {
  SJpegParams* p = mParams;
  if (!p->mReading) return;
  j_decompress_ptr d = &p->mDecompress;
  if (setjmp(p->mJump)) {
    EndRead(p);
    return;
  }
  // jpeg_finish_decompress raises an error while rows are still unread, so a read that stops early
  // is aborted instead.
  if (d->output_scanline >= d->output_height)
    jpeg_finish_decompress(d);
  else
    jpeg_abort_decompress(d);
  EndRead(p);
}

unsigned char* CGraphicsJpeg::ReadFile(const char* name, int32_t* width, int32_t* height,
                                       int32_t* components) {
  int32_t w = 0, h = 0, c = 0;
  if (width) *width = 0;
  if (height) *height = 0;
  if (components) *components = 0;
  if (!OpenRead(name, &w, &h, &c)) return nullptr;
  SJpegParams* p = mParams;
  unsigned char* out = new (std::nothrow) unsigned char[GraflibPictureBytes(w, h, c)];
  // The rows are packed without gaps, as the picture record requires.
  p->mTargetRowBytes = p->mRowBytes;
  p->mTargetPos = 0;
  if (!out || !DecodeInto(p, out)) {
    // Does nothing when DecodeInto failed, which has already ended the read; it matters when the
    // buffer could not be allocated.
    CloseRead();
    delete[] out;
    return nullptr;
  }
  CloseRead();
  if (width) *width = w;
  if (height) *height = h;
  if (components) *components = c;
  return out;
}

bool CGraphicsJpeg::OpenWrite(const char* name, int32_t width, int32_t height, int32_t quality) {
  SJpegParams* p = mParams;
  if (p->mWriting) {
    jpeg_destroy_compress(&p->mCompress);
    Close();
    p->mWriting = false;
  }
  // JPEG stores width and height in 16 bits. Testing before the file is opened means a refused
  // size does not touch an existing file.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
  p->mWriteWidth = width;
  p->mWriteHeight = height;
  if (!CFileIO::OpenWrite(name)) return false;
  j_compress_ptr c = &p->mCompress;
  std::memset(c, 0, sizeof *c);
  InstallErrors(p, reinterpret_cast<j_common_ptr>(c));
  if (setjmp(p->mJump)) {
    jpeg_destroy_compress(c);
    Close();
    return false;
  }
  jpeg_create_compress(c);
  c->client_data = p;
  jpeg_stdio_dest(c, mStream);
  c->image_width = static_cast<JDIMENSION>(width);
  c->image_height = static_cast<JDIMENSION>(height);
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, TRUE);
  jpeg_start_compress(c, TRUE);
  // Set once compression has started; earlier errors are cleaned up at the jump point above.
  p->mWriting = true;
  return true;
}

bool CGraphicsJpeg::WriteRow(const unsigned char* row) {
  SJpegParams* p = mParams;
  if (!p->mWriting || !row) return false;
  j_compress_ptr c = &p->mCompress;
  // Rows beyond the announced height are refused, and the write stays open.
  if (c->next_scanline >= c->image_height) return false;
  if (setjmp(p->mJump)) {
    jpeg_destroy_compress(c);
    Close();
    // An error ends the whole write, so later rows and CloseWrite return false.
    p->mWriting = false;
    return false;
  }
  JSAMPROW r = const_cast<JSAMPROW>(row);
  return jpeg_write_scanlines(c, &r, 1) == 1;
}

bool CGraphicsJpeg::CloseWrite() {
  SJpegParams* p = mParams;
  if (!p->mWriting) return false;
  j_compress_ptr c = &p->mCompress;
  // Cleared before any library call, so every way out leaves the codec ready for another
  // OpenWrite.
  p->mWriting = false;
  if (setjmp(p->mJump)) {
    jpeg_destroy_compress(c);
    Close();
    return false;
  }
  // jpeg_finish_compress would raise an error with rows missing. With 99 of 100 rows written, the
  // compressor is aborted, the file closed and false returned.
  if (c->next_scanline < c->image_height) {
    jpeg_abort_compress(c);
    jpeg_destroy_compress(c);
    Close();
    return false;
  }
  jpeg_finish_compress(c);
  jpeg_destroy_compress(c);
  bool ok = NoError();
  // Closing flushes the last buffered bytes, so a full disk may show up only here; the result
  // therefore counts.
  if (mStream && std::fclose(mStream) != 0) ok = false;
  // Brings the base class's members to the closed state by hand, since the stream was closed
  // directly.
  mStream = nullptr;
  mReadOpen = mWriteOpen = false;
  return ok;
}

bool CGraphicsJpeg::WriteFile(const char* name, int32_t width, int32_t height,
                              const unsigned char* pixels, int32_t quality) {
  if (!pixels) return false;
  if (!OpenWrite(name, width, height, quality)) return false;
  const size_t row = static_cast<size_t>(width) * 3;
  for (int32_t y = 0; y < height; ++y)
    if (!WriteRow(pixels + static_cast<size_t>(y) * row)) break;
  // Also reached after a failed row: WriteRow has then cleared mWriting, and the result is false.
  return CloseWrite();
}

CGraflibJpeg::~CGraflibJpeg() { delete mCodec; }

bool CGraflibJpeg::Read(const char* name, SFileReadInfo* info) {
  // Cleared without freeing: a caller that still needs the old pixels must take the pointer out
  // before reading.
  mData = nullptr;
  mPalette = nullptr;
  mWidth = mHeight = mBits = 0;
  CGraphicsJpeg codec;
  if (info) {
    if (info->mFilePos < 0) return false;
    codec.mWindowOffset = info->mFilePos;
    // A length of zero or less means that the end is not known, and decoding runs from the offset
    // on.
    codec.mWindowLength = info->mFileSize > 0 ? info->mFileSize : 0;
  }
  int32_t w = 0, h = 0, c = 0;
  mData = codec.ReadFile(name, &w, &h, &c);
  if (!mData) return false;
  mWidth = w;
  mHeight = h;
  mBits = c * 8;
  return true;
}

int32_t CGraflibJpeg::Write(const char* name, CFileIO*) {
  // The encoder takes 3-byte pixels, so a grey picture, although Read can deliver one, must be
  // converted before writing.
  if (!mData || mBits != 24) throw CGraflibException(2, name);
  CGraphicsJpeg codec;
  if (!codec.WriteFile(name, mWidth, mHeight, mData, mQuality)) throw CGraflibException(2, name);
  return 1;
}

bool CGraflibJpeg::OpenRead(const char* name) {
  // Deleting the old codec also drops a write in progress on it. To read and write with one
  // object, call OpenRead before OpenWrite, which keeps an existing codec.
  delete mCodec;
  mCodec = new CGraphicsJpeg();
  int32_t w = 0, h = 0, c = 0;
  if (!mCodec->OpenRead(name, &w, &h, &c)) throw CGraflibException(1, name);
  // The size and depth go into the record but mData is left alone; the rows go to the buffer given
  // to ReadLine.
  mWidth = w;
  mHeight = h;
  mBits = c * 8;
  return true;
}

bool CGraflibJpeg::ReadLine(unsigned char* row) { return mCodec ? mCodec->ReadRow(row) : false; }

void CGraflibJpeg::CloseRead() {
  if (mCodec) mCodec->CloseRead();
}

bool CGraflibJpeg::OpenWrite(const char* name) {
  // WriteLine takes rows of 3-byte pixels.
  if (mBits != 24) throw CGraflibException(2, name);
  if (!mCodec) mCodec = new CGraphicsJpeg();
  // The size comes from the record and must be set beforehand, for example by OpenRead.
  if (!mCodec->OpenWrite(name, mWidth, mHeight, mQuality)) throw CGraflibException(2, name);
  return true;
}

void CGraflibJpeg::WriteLine(const unsigned char* row) {
  if (mCodec) mCodec->WriteRow(row);
}

void CGraflibJpeg::CloseWrite() {
  // The codec's result is dropped here, so an incomplete file is not reported to the caller.
  if (mCodec) mCodec->CloseWrite();
}

void ReadJpegImage(const char* name, CDataRect* rect, int32_t offset) {
  if (!rect) return;
  rect->mData = nullptr;
  rect->mWidth = rect->mHeight = rect->mBits = 0;
  if (offset < 0) return;
  CGraphicsJpeg codec;
  // The window length stays 0, so the picture is decoded from the stream starting at offset.
  codec.mWindowOffset = offset;
  int32_t w = 0, h = 0, c = 0;
  rect->mData = codec.ReadFile(name, &w, &h, &c);
  if (!rect->mData) return;
  rect->mWidth = w;
  rect->mHeight = h;
  rect->mBits = c * 8;
}
