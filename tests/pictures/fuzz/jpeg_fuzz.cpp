// Fuzz target: the JPEG readers (picture class with and without a window, row-wise reading,
// ReadJpegImage, the loader).
#include <memory>
#include <vector>

#include "FuzzFile.h"
#include "base/GraficsLoader.h"
#include "base/GraflibJpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzfile::Init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfile::Path(".jpg");
  if (!fuzzfile::Write(path, data, size)) return 0;
  CGraflibJpeg pic;
  if (pic.Read(path.c_str())) {
    // A successful read promises a buffer and one of these two depths; anything else is reported
    // as a crash.
    if (!pic.mData || (pic.mBits != 8 && pic.mBits != 24)) __builtin_trap();
    fuzzfile::Touch(pic.mData, static_cast<size_t>(pic.mWidth) * pic.mHeight * (pic.mBits / 8));
  }
  // Done after a failed read too, since deleting null does nothing.
  delete[] pic.mData;
  if (size > 8) {
    SFileReadInfo info;
    info.mFilePos = 0;
    // The window starts at the front and leaves out the last 8 bytes, so the reader meets an end
    // before the file's own. The size test keeps the length above zero.
    info.mFileSize = static_cast<int32_t>(size - 8);
    CGraflibJpeg window;
    window.Read(path.c_str(), &info);
    delete[] window.mData;
  }
  try {
    CGraflibJpeg rows;
    if (rows.OpenRead(path.c_str())) {
      std::vector<unsigned char> row(static_cast<size_t>(rows.mWidth) * (rows.mBits / 8));
      while (rows.ReadLine(row.data())) {
      }
      rows.CloseRead();
    }
  } catch (const CGraflibException& e) {
    // Code 1 is the accepted answer to a broken file; any other code counts as a finding.
    if (e.mCode != 1) __builtin_trap();
  }
  for (int bits : {8, 24}) {
    int32_t w = 0, h = 0;
    std::unique_ptr<unsigned char[]> p(CGraficsLoader::ReadGraficsFile(path.c_str(), &w, &h, bits));
    if (p) fuzzfile::Touch(p.get(), static_cast<size_t>(w) * h * (bits / 8));
  }
  return 0;
}
