#include "base/LittleEndian.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TempFiles.h"

namespace {

TEST(LittleEndian, DecodeAndEncode) {
  const unsigned char b[] = {0x01, 0x02, 0x03, 0x84, 0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(le::U16(b), 0x0201);
  EXPECT_EQ(le::U16(b + 2), 0x8403);  // the high byte's top bit stays in the value
  EXPECT_EQ(le::U32(b), 0x84030201u);
  EXPECT_EQ(le::I32(b), static_cast<int32_t>(0x84030201u));
  EXPECT_EQ(le::F32(b + 4), 1.5f);
  unsigned char out[4] = {};
  le::PutU16(out, 0x1234ABCD);  // only the low 16 bits
  EXPECT_EQ(out[0], 0xCD);
  EXPECT_EQ(out[1], 0xAB);
  EXPECT_EQ(out[2], 0);
  le::PutU32(out, 0x84030201u);
  EXPECT_EQ(le::U32(out), 0x84030201u);
}

// The file reader stops at the end of the file: no read is completed from bytes that are not there.
TEST(LittleEndian, FileReaderIsBoundedByTheFile) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "seven", std::string("\x01\x00\x02\x00\x00\x00\x09", 7)));
  CFileIO file;
  ASSERT_TRUE(file.OpenFileRead((dir / "seven").c_str()));
  CLEReader r(file);
  EXPECT_EQ(r.BytesLeft(), 7);
  uint16_t a = 0;
  uint32_t b = 0;
  EXPECT_TRUE(r.U16(a));
  EXPECT_TRUE(r.U32(b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(r.BytesLeft(), 1);
  EXPECT_FALSE(r.Skip(2));
  int32_t c = 0;
  EXPECT_FALSE(r.I32(c));
  EXPECT_EQ(r.BytesLeft(), 0);
  float f = 0;
  EXPECT_FALSE(r.F32(f));
  file.Close();
}

}  // namespace
