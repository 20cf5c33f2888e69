/*
 * Reads PNG files into plain byte buffers. ReadPngFile runs the libpng calls under a setjmp and
 * leaves the decoded rows with the info structure of an SPngFile. The three picture readers then
 * take sizes and rows through Describe, copy the rows into one contiguous buffer and call
 * ReleasePngFile. The row pointers die with that release, so the copy has to come before it. The
 * buffers come from nothrow new, so that a lack of memory still reaches the release.
 */
#include "base/GraflibPng.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include "base/Debug.h"

namespace {

// The part of the read that libpng may leave by longjmp: no object with a destructor lives here.
bool ReadPngRows(png_structp png, png_infop info, FILE* file, int signatureBytes) {
  // Errors inside libpng, and the png_error below, jump back to this line and make the function
  // return false. The caller then destroys both structures, which also frees the rows allocated so
  // far.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_sig_bytes(png, signatureBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Four bytes per pixel is the widest result the conversions below can give (8-bit RGBA), so one
  // test covers every colour type. It comes before any row is allocated.
  if (GraflibPictureBytes(width, height, 4) == 0) png_error(png, "picture too large");

  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);  // RGBA with a tRNS chunk
  // A colour picture with a transparent colour comes out as RGBA, that colour with alpha 0, as a
  // palette picture with transparency does. A grey one stays grey: its callers take 8-bit pictures
  // as alpha or height maps, which a second channel would make an unsupported depth.
  if (type == PNG_COLOR_TYPE_RGB && png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  png_set_packing(png);
  png_set_interlace_handling(png);
  // The conversions have to be requested before this call. Afterwards the info structure describes
  // the converted picture, which the row size below and Describe rely on: a 16-bit RGB row of 10
  // pixels shrinks from 60 to 30 bytes.
  png_read_update_info(png, info);

  const size_t rowBytes = png_get_rowbytes(png, info);
  // The pointer table starts zeroed, so when a row allocation fails half way, the clean-up finds
  // null for the remaining rows.
  png_bytepp rows = static_cast<png_bytepp>(png_calloc(png, sizeof(png_bytep) * height));
  // From here the info structure owns the rows; destroying it frees them.
  png_set_rows(png, info, rows);
  png_data_freer(png, info, PNG_DESTROY_WILL_FREE_DATA, PNG_FREE_ROWS);
  // png_malloc does not return null when memory runs out; it leaves through the setjmp above, so
  // the rows need no test here.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = static_cast<png_bytep>(png_malloc(png, rowBytes));
  png_read_image(png, rows);
  // Reads on to the end of the PNG. An error here still refuses the picture, although its rows are
  // already decoded.
  png_read_end(png, nullptr);
  return true;
}

// Width, height and channels of a read pair, with rows of width x channels bytes.
struct PngPicture {
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mChannels = 0;
  png_bytepp mRows = nullptr;
};

PngPicture Describe(const SPngFile& pair) {
  PngPicture p;
  p.mWidth = static_cast<int32_t>(png_get_image_width(pair.mPng, pair.mInfo));
  p.mHeight = static_cast<int32_t>(png_get_image_height(pair.mPng, pair.mInfo));
  p.mChannels = png_get_channels(pair.mPng, pair.mInfo);
  p.mRows = png_get_rows(pair.mPng, pair.mInfo);
  return p;
}

// Chunks that carry no pixels and whose announced length libpng would allocate as it stands (a
// short file announcing gigabytes): skipped unread.
void SkipAncillaryChunks(png_structp png) {
  // Each name takes five bytes, four letters and a zero; the literal's own terminator closes the
  // last one. The count below is therefore 40 / 5 = 8.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0sPLT\0iCCP\0eXIf\0pCAL\0sCAL";
  // An empty list sets the rule for chunks libpng does not know; the second call adds the named
  // ones. Both have to run before png_read_info meets the chunks.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
}

}  // namespace

bool ReadPngFile(FILE* file, int signatureBytes, SPngFile* pair) {
  if (!pair) {
    if (file) std::fclose(file);
    return false;
  }
  // Emptied first, so that a failure further down leaves a pair on which ReleasePngFile does
  // nothing.
  pair->mPng = nullptr;
  pair->mInfo = nullptr;
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png) SkipAncillaryChunks(png);
  bool ok = png && info && ReadPngRows(png, info, file, signatureBytes);
  // The stream can go before the result is looked at: reading is over, and what follows queries or
  // destroys the structures.
  std::fclose(file);
  if (!ok) {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  pair->mPng = png;
  pair->mInfo = info;
  return true;
}

void ReleasePngFile(SPngFile* pair) {
  // A released pair has a null mPng, so a second release has no effect.
  if (!pair || !pair->mPng) return;
  png_destroy_read_struct(&pair->mPng, pair->mInfo ? &pair->mInfo : nullptr, nullptr);
  pair->mPng = nullptr;
  pair->mInfo = nullptr;
}

bool CGraflibPng::Read(const char* name, SFileReadInfo*) {
  mData = nullptr;
  mPalette = nullptr;
  mWidth = mHeight = mBits = 0;
  FILE* f = CFileIOSource::OpenStream(name);
  if (!f) throw CGraflibException(2, name);
  SPngFile pair;
  // A file that cannot be opened throws above, while a rejected picture returns false with the
  // fields still cleared.
  if (!ReadPngFile(f, 0, &pair)) return false;
  PngPicture p = Describe(pair);
  const size_t row = static_cast<size_t>(p.mWidth) * static_cast<size_t>(p.mChannels);
  unsigned char* data = new (std::nothrow) unsigned char[row * static_cast<size_t>(p.mHeight)];
  if (data)
    for (int32_t y = 0; y < p.mHeight; ++y) std::memcpy(data + y * row, p.mRows[y], row);
  ReleasePngFile(&pair);
  if (!data) return false;
  mData = data;
  mWidth = p.mWidth;
  mHeight = p.mHeight;
  mBits = p.mChannels * 8;
  return true;
}

unsigned char* CGraphicsPng::Read24Bit(const char* name, int32_t* width, int32_t* height) {
  FILE* f = OpenStream(name);
  if (!f) {
    gDebug << "*****  CGraphicsPng::Read24Bit Datei nicht gefunden: " << name << DEBUG_ENDL;
    return nullptr;
  }
  gDebug << "CGraphicsPng::Read24Bit START " << name << DEBUG_ENDL;
  SPngFile pair;
  if (!ReadPngFile(f, 0, &pair)) return nullptr;
  PngPicture p = Describe(pair);
  gDebug << "  xres=" << p.mWidth << " yres=" << p.mHeight << DEBUG_ENDL;
  gDebug << "  channels=" << p.mChannels << " colortype="
         << static_cast<int32_t>(png_get_color_type(pair.mPng, pair.mInfo)) << DEBUG_ENDL;
  if (p.mChannels < 3) {
    gDebug << "*** Anzahl der Channels nicht korrekt in CGraphicsPng::Read24Bit =" << p.mChannels
           << DEBUG_ENDL;
    ReleasePngFile(&pair);
    return nullptr;
  }
  const size_t row = static_cast<size_t>(p.mWidth) * static_cast<size_t>(p.mChannels);
  unsigned char* data = new (std::nothrow) unsigned char[row * static_cast<size_t>(p.mHeight)];
  if (data) {
    for (int32_t y = 0; y < p.mHeight; ++y) {
      unsigned char* out = data + y * row;
      std::memcpy(out, p.mRows[y], row);
      // The swap to blue, green, red happens in place while the pixels still have their file
      // width; alpha is removed afterwards for the whole picture.
      if (p.mChannels == 3)
        SwapRedBlue24(out, p.mWidth);
      else
        SwapRedBlue32(out, p.mWidth);
    }
  }
  ReleasePngFile(&pair);
  if (!data) return nullptr;
  if (p.mChannels == 4) {
    unsigned char* rgb = ReduceImage32To24(p.mWidth, p.mHeight, data);
    delete[] data;
    data = rgb;
  }
  if (width) *width = p.mWidth;
  if (height) *height = p.mHeight;
  return data;
}

// Palette pictures arrive already expanded, so they give red values, as RGB files do, and not
// palette indices: a pixel of 10, 20, 30 becomes 10.
unsigned char* CGraphicsPng::Read8Bit(const char* name, int32_t* width, int32_t* height) {
  FILE* f = OpenStream(name);
  if (!f) return nullptr;
  SPngFile pair;
  if (!ReadPngFile(f, 0, &pair)) return nullptr;
  PngPicture p = Describe(pair);
  if (p.mChannels == 0) {
    gDebug << "*** Anzahl der Channels nicht korrekt in CGraphicsPng::Read8Bit =" << p.mChannels
           << DEBUG_ENDL;
    ReleasePngFile(&pair);
    return nullptr;
  }
  const size_t w = static_cast<size_t>(p.mWidth);
  unsigned char* data = new (std::nothrow) unsigned char[w * static_cast<size_t>(p.mHeight)];
  if (data) {
    for (int32_t y = 0; y < p.mHeight; ++y) {
      unsigned char* out = data + y * w;
      const png_bytep in = p.mRows[y];
      if (p.mChannels == 1)
        std::memcpy(out, in, w);
      else
        for (size_t x = 0; x < w; ++x) out[x] = in[x * static_cast<size_t>(p.mChannels)];
    }
  }
  ReleasePngFile(&pair);
  if (!data) return nullptr;
  // The sizes are stored on success alone; a null result leaves the caller's variables as they
  // were.
  if (width) *width = p.mWidth;
  if (height) *height = p.mHeight;
  return data;
}
