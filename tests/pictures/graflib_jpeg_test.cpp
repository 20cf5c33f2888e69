#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/GraflibJpeg.h"
#include "tests/pictures/PictureTest.h"

using picfix::Bytes;

namespace {

// A smooth picture (JPEG keeps it within a few steps).
Bytes Smooth(int w, int h, int c) {
  Bytes b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c; ++k) b.push_back(static_cast<unsigned char>(20 + x * 2 + y * 2 + k * 30));
  return b;
}

int MaxDiff(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 1000;
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(a[i] - b[i]));
  return m;
}

Bytes Bare(const std::string& path, int* c) {
  int w = 0, h = 0;
  return picfix::DecodeJpegBare(path, &w, &h, c);
}

}  // namespace

TEST(JpegRead, WrittenPicturesComeBackAsBareLibjpegDecodesThem) {
  testsupport::TempDir dir;
  std::string path = dir.File("pic.jpg");
  struct Case {
    int w, h, components;
  } cases[] = {{3, 2, 3}, {33, 17, 3}, {3, 2, 1}, {16, 16, 1}};
  for (const Case& c : cases) {
    Bytes px = Smooth(c.w, c.h, c.components);
    if (c.components == 3) {
      CGraflibJpeg out;
      out.mData = px.data();
      out.mWidth = c.w;
      out.mHeight = c.h;
      out.mBits = 24;
      out.mQuality = 95;
      EXPECT_EQ(out.Write(path.c_str()), 1);
      out.mData = nullptr;
    } else {
      ASSERT_TRUE(picfix::WriteJpeg(path, c.w, c.h, 1, px));
    }
    const int fds = testsupport::OpenDescriptors();
    CGraflibJpeg pic;
    pictest::Owned own(pic);
    ASSERT_TRUE(pic.Read(path.c_str())) << c.w;
    EXPECT_EQ(pic.mWidth, c.w);
    EXPECT_EQ(pic.mHeight, c.h);
    EXPECT_EQ(pic.mBits, c.components * 8);
    int comps = 0;
    EXPECT_EQ(pictest::Pixels(pic), Bare(path, &comps));
    EXPECT_LE(MaxDiff(pictest::Pixels(pic), px), 8) << c.w;
    EXPECT_EQ(testsupport::OpenDescriptors(), fds);

    // Row by row gives the same rows.
    CGraflibJpeg rows;
    ASSERT_TRUE(rows.OpenRead(path.c_str()));
    EXPECT_EQ(rows.mBits, c.components * 8);
    Bytes all, row(static_cast<size_t>(c.w) * c.components);
    while (rows.ReadLine(row.data())) all.insert(all.end(), row.begin(), row.end());
    rows.CloseRead();
    EXPECT_EQ(all, pictest::Pixels(pic));
  }
}

TEST(JpegRead, APictureInsideALargerFile) {
  testsupport::TempDir dir;
  std::string path = dir.File("cache.dat"), single = dir.File("one.jpg");
  Bytes px = Smooth(24, 8, 3);
  Bytes jpeg = picfix::JpegBytes(24, 8, 3, px);
  Bytes other = picfix::JpegBytes(8, 8, 3, Smooth(8, 8, 3));
  ASSERT_TRUE(testsupport::WriteFile(single, jpeg));
  int comps = 0;
  Bytes expect = Bare(single, &comps);

  Bytes file(1000, 0x11);
  file.insert(file.end(), jpeg.begin(), jpeg.end());
  file.insert(file.end(), other.begin(), other.end());
  ASSERT_TRUE(testsupport::WriteFile(path, file));

  CDataRect rect;
  pictest::Owned own(rect);
  ReadJpegImage(path.c_str(), &rect, 1000);
  EXPECT_EQ(rect.mWidth, 24);
  EXPECT_EQ(rect.mBits, 24);
  EXPECT_EQ(pictest::Pixels(rect), expect);

  SFileReadInfo info;
  info.mFilePos = 1000;
  info.mFileSize = static_cast<int32_t>(jpeg.size());
  CGraflibJpeg pic;
  pictest::Owned own2(pic);
  ASSERT_TRUE(pic.Read(path.c_str(), &info));
  EXPECT_EQ(pictest::Pixels(pic), expect);

  // A damaged record (cut short) is not completed from the record behind it.
  info.mFileSize = static_cast<int32_t>(jpeg.size() / 2);
  CGraflibJpeg cut;
  EXPECT_FALSE(cut.Read(path.c_str(), &info));
  EXPECT_EQ(cut.mData, nullptr);

  CDataRect none;
  ReadJpegImage(path.c_str(), &none, 10);  // no JPEG starts there
  EXPECT_EQ(none.mData, nullptr);
  EXPECT_EQ(none.mWidth, 0);
}

TEST(JpegRead, BadFilesGiveNoPicture) {
  testsupport::TempDir dir;
  std::string bad = dir.File("bad.jpg");
  Bytes good = picfix::JpegBytes(32, 32, 3, Smooth(32, 32, 3));
  Bytes cmyk = picfix::JpegBytes(4, 4, 4, Bytes(64, 100));
  Bytes corrupt = good;
  for (size_t i = 2; i < 40; ++i) corrupt[i] = 0xFF;  // markers destroyed
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes()},
      {"not a JPEG", Bytes(100, 'j')},
      {"cut short", Bytes(good.begin(), good.begin() + good.size() * 2 / 3)},
      {"header only", Bytes(good.begin(), good.begin() + 200)},
      {"destroyed header", corrupt},
      {"CMYK", cmyk},
  };
  const int fds = testsupport::OpenDescriptors();
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WriteFile(bad, c.bytes));
    CGraflibJpeg pic;
    EXPECT_FALSE(pic.Read(bad.c_str())) << c.what;
    EXPECT_EQ(pic.mData, nullptr) << c.what;
    CGraphicsJpeg codec;
    int32_t w = -1, h = -1, n = -1;
    EXPECT_EQ(codec.ReadFile(bad.c_str(), &w, &h, &n), nullptr) << c.what;
    EXPECT_EQ(w, 0);
    try {
      CGraflibJpeg rows;
      unsigned char row[32 * 3];
      if (rows.OpenRead(bad.c_str())) {
        while (rows.ReadLine(row)) {
        }
        rows.CloseRead();
      }
    } catch (const CGraflibException& e) {
      EXPECT_EQ(e.mCode, 1);
    }
  }
  // Larger than the pixel limit.
  ASSERT_TRUE(testsupport::WriteFile(bad, good));
  const int64_t limit = GraflibMaxPixels();
  GraflibSetMaxPixels(32 * 32 - 1);
  CGraflibJpeg big;
  EXPECT_FALSE(big.Read(bad.c_str()));
  GraflibSetMaxPixels(limit);
  EXPECT_EQ(testsupport::OpenDescriptors(), fds);

  CGraflibJpeg missing;
  try {
    missing.OpenRead(dir.File("missing.jpg").c_str());
    ADD_FAILURE() << "no exception";
  } catch (const CGraflibException& e) {
    EXPECT_EQ(e.mCode, 1);
  }
  EXPECT_FALSE(missing.ReadLine(nullptr));
}

TEST(JpegWrite, FailuresThrowAndRowsWriteAPicture) {
  testsupport::TempDir dir;
  std::string path = dir.File("rows.jpg"), nowhere = dir.File("no/such/folder.jpg");
  Bytes px = Smooth(5, 3, 3);
  CGraflibJpeg out;
  out.mData = px.data();
  out.mWidth = 5;
  out.mHeight = 3;
  out.mBits = 24;
  for (int bits : {24, 8}) {
    out.mBits = bits;
    const std::string& name = bits == 24 ? nowhere : path;
    try {
      out.Write(name.c_str());
      ADD_FAILURE() << bits;
    } catch (const CGraflibException& e) {
      EXPECT_EQ(e.mCode, 2);
      EXPECT_EQ(e.mFileName, name.c_str());
    }
  }
  out.mBits = 8;  // rows of 3-byte pixels cannot come from an 8-bit picture
  EXPECT_THROW(out.OpenWrite(path.c_str()), CGraflibException);
  EXPECT_FALSE(testsupport::PathExists(path));
  out.mBits = 24;
  EXPECT_THROW(out.OpenWrite(nowhere.c_str()), CGraflibException);
  ASSERT_TRUE(out.OpenWrite(path.c_str()));
  for (int y = 0; y < 3; ++y) out.WriteLine(px.data() + y * 15);
  out.CloseWrite();
  out.mData = nullptr;

  CGraflibJpeg back;
  pictest::Owned own(back);
  ASSERT_TRUE(back.Read(path.c_str()));
  EXPECT_EQ(back.mWidth, 5);
  EXPECT_EQ(back.mHeight, 3);
  EXPECT_LE(MaxDiff(pictest::Pixels(back), px), 8);

  CGraphicsJpeg codec;
  EXPECT_FALSE(codec.WriteFile(path.c_str(), 70000, 1, px.data(), 80));
  EXPECT_FALSE(codec.WriteFile(path.c_str(), 5, 3, nullptr, 80));
  // Too few rows: the file is not reported as written.
  ASSERT_TRUE(codec.OpenWrite(path.c_str(), 5, 3, 80));
  EXPECT_TRUE(codec.WriteRow(px.data()));
  EXPECT_FALSE(codec.CloseWrite());
}
