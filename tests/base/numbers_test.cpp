/*
 * Checks the conversions between text and numbers in cnum. Integers run through a table of texts,
 * doubles are formatted and compared with snprintf over chosen and random values, and parsing is
 * checked for its result and for whether a number was there. The tests that create a GermanLocale
 * show that the decimal point does not follow the process locale.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <random>
#include <string>

#include "LocaleGuard.h"
#include "base/CNumbers.h"

namespace {

TEST(Numbers, IntegersAndWhetherTheyFit) {
  const struct {
    const char* text;
    int32_t value;
    bool fits;
  } cases[] = {
      {"12", 12, true},
      {"  -7x", -7, true},
      {"+3", 3, true},
      {"", 0, true},
      {"zwei", 0, true},
      {"2147483647", INT32_MAX, true},
      {"-2147483648", INT32_MIN, true},
      {"2147483648", INT32_MAX, false},
      {"-2147483649", INT32_MIN, false},
      {"99999999999999999999999", INT32_MAX, false},
      {"1.9", 1, true},
      {"1e20", 1, true},  // "%d" stops at the point and at the e
  };
  for (const auto& c : cases) {
    // 5 is no expected value, so a call that left v unwritten would fail. Text without a number
    // counts as a fitting 0; 2147483648, one too many, is clamped to INT32_MAX and reported as not
    // fitting.
    int32_t v = 5;
    EXPECT_EQ(cnum::ToIntInRange(c.text, &v), c.fits) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(cnum::ToInt(c.text), c.value) << c.text;
  }
  int32_t v = 5;
  EXPECT_TRUE(cnum::ToIntInRange(nullptr, &v));
  EXPECT_EQ(v, 0);
}

std::string Printf(double v, int decimals) {
  // -DBL_MAX with six decimals is the longest text: sign, 309 digits, point and 6 decimals, 317
  // characters.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// The fixed form is that of "%.*f" in the C locale, ties at the last decimal included.
TEST(Numbers, FixedDecimalsAsPrintfWritesThem) {
  // 0.0078125 lies exactly between 0.007812 and 0.007813 and goes to the even digit, 0.007812;
  // with no decimals 0.5 gives 0, and 1.5 and 2.5 both give 2.
  const double values[] = {0.0,      -0.0,     0.3,       0.3f,      5000.0,    -47.123456, 0.0078125,
                           0.0234375, 2.5e-7,  1.0000005, 12800.0,   1e300,     -DBL_MAX,   DBL_MIN,
                           FLT_MAX,  123456789.987654321, 0.5,      1.5,       2.5,        -0.0000005};
  for (double v : values) {
    EXPECT_EQ(cnum::FormatFixed(v, 6), Printf(v, 6)) << v;
    EXPECT_EQ(cnum::FormatFixed(v, 0), Printf(v, 0)) << v;
  }
  std::mt19937_64 random(20240521);
  std::uniform_real_distribution<double> any(-1e7, 1e7);
  for (int i = 0; i < 20000; ++i) {
    const double v = any(random);
    ASSERT_EQ(cnum::FormatFixed(v, 6), Printf(v, 6)) << v;
    const float f = static_cast<float>(v / 1000.0);
    ASSERT_EQ(cnum::FormatFixed(f, 6), Printf(f, 6)) << f;
  }
}

TEST(Numbers, FixedDecimalsIgnoreAGermanLocale) {
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  EXPECT_EQ(cnum::FormatFixed(0.3f, 6), "0.300000");
  EXPECT_EQ(cnum::FormatFixed(-1234.5, 6), "-1234.500000");
  EXPECT_EQ(cnum::ToDouble("0.25"), 0.25);
}

TEST(Numbers, ParseDoubleTellsWhetherThereIsANumber) {
  struct Case {
    const char* text;
    bool found;
    double value;
  } cases[] = {{"12.5", true, 12.5}, {" -3", true, -3},      {"7abc", true, 7}, {".5", true, 0.5},
               {"abc", false, 0},    {"", false, 0},        {"-", false, 0},   {nullptr, false, 0}};
  for (const Case& c : cases) {
    // A text without a number sets v to 0 instead of leaving the 99.
    double v = 99;
    EXPECT_EQ(cnum::ParseDouble(c.text, &v), c.found) << (c.text ? c.text : "(null)");
    EXPECT_EQ(v, c.value) << (c.text ? c.text : "(null)");
  }
  GermanLocale german;
  // Skipping here loses only the German part, as the cases above have already run.
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  double v = 0;
  EXPECT_TRUE(cnum::ParseDouble("0.25", &v));
  EXPECT_EQ(v, 0.25);
}

}  // namespace
