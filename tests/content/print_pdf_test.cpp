// Printing through GTK's print dialog to GTK's "Print to File" printer on a private X server; the PDF
// page is rendered with pdftoppm and its pixels show the picture, the rotated texts, the writing
// lines, the frames and the legend box where the layout puts them. Skipped without Xvfb or pdftoppm.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/Drucker.h"
#include "platform/gtk_app.h"
#include "platform/gtk_print.h"
#include "platform/shell.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/TempFiles.h"

namespace {

constexpr const char kPdfToPpm[] = "/usr/bin/pdftoppm";
constexpr int kRenderDpi = 300;

struct SRaster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const unsigned char* p = At(x, y);
    return std::max({p[0], p[1], p[2]}) < 200;
  }
};

// Reads a binary PPM as pdftoppm writes it.
bool ReadPpm(const std::string& path, SRaster* out) {
  const std::string bytes = testsupport::ReadFile(path);
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &out->width, &out->height, &maxval, &consumed) != 3) return false;
  const size_t start = static_cast<size_t>(consumed) + 1;
  const size_t size = static_cast<size_t>(out->width) * out->height * 3;
  if (maxval != 255 || bytes.size() < start + size) return false;
  out->rgb.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + size));
  return true;
}

bool RenderPdf(const std::string& pdf, const std::string& prefix) {
  const int pid = plat::SpawnProgram(kPdfToPpm, {"-r", std::to_string(kRenderDpi), "-f", "1", "-l", "1", pdf, prefix});
  if (pid <= 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The picture: 64 x 80 pixels, red top left, green top right, blue bottom left, yellow bottom right;
// blue, green, red bytes, the bottom row first.
std::vector<unsigned char> QuadrantPicture() {
  const int w = 64, h = 80;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  for (int row = 0; row < h; ++row) {
    const bool top = row >= h / 2;  // rows are stored from the bottom
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2;
      unsigned char r = 0, g = 0, b = 0;
      if (top && left) r = 255;
      if (top && !left) g = 255;
      if (!top && left) b = 255;
      if (!top && !left) r = g = 255;
      unsigned char* p = &pixels[(static_cast<size_t>(row) * w + x) * 3];
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
  return pixels;
}

class PrintToPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static CXvfbServer server;
    std::string reason;
    if (access(kPdfToPpm, X_OK) != 0) {
      sReason = "pdftoppm is not installed";
    } else if (!server.Start(&reason) || !plat::EnsureGtk()) {
      sReason = reason.empty() ? "GTK could not start" : reason;
    } else {
      sReady = true;
    }
  }
  void SetUp() override {
    if (!sReady) GTEST_SKIP() << sReason;
    plat::SetGtkModalPump([this] {
      if (!mAnswered) mAnswered = plat::AnswerGtkPrintDialog(mPrint);
    });
    mPrinter.mPresetPdfFile = mDir / "seite.pdf";
    mPrinter.mToday = [] { return SPrintDate{3, 3, 2025}; };
  }
  void TearDown() override { plat::SetGtkModalPump(nullptr); }

  plat::PrintResult Print(const char* title) {
    mAnswered = false;
    const std::vector<unsigned char> picture = QuadrantPicture();
    return mPrinter.PrintWithDialog(picture.data(), 64, 80, title);
  }

  static bool sReady;
  static std::string sReason;
  testsupport::TempDir mDir;
  CDrucker mPrinter;
  bool mPrint = true;
  bool mAnswered = false;
};
bool PrintToPdf::sReady = false;
std::string PrintToPdf::sReason;

TEST_F(PrintToPdf, ThePageHoldsThePictureAndTheTextsWhereTheLayoutPutsThem) {
  CUserLegendList legend;
  InsertUserLegendInfo(legend, new CUserLegendInfo(2, "Fl\xFCsse"));
  InsertUserLegendInfo(legend, new CUserLegendInfo(9, "Wald"));
  mPrinter.mUserLegend = &legend;
  ASSERT_EQ(Print("Velmora Terrax"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  ASSERT_TRUE(mAnswered);
  ASSERT_TRUE(RenderPdf(mDir / "seite.pdf", mDir / "seite"));
  SRaster page;
  ASSERT_TRUE(ReadPpm(mDir / "seite-1.ppm", &page));

  // The page frame gives the printable area: its left line in a row below the picture, its top line
  // in a column left of the writing lines' labels.
  const int row = page.height * 88 / 100;
  int left = 0;
  while (left < page.width / 2 && !page.Dark(left, row)) ++left;
  int right = page.width - 1;
  while (right > page.width / 2 && !page.Dark(right, row)) --right;
  ASSERT_LT(left, page.width / 2);
  const double scale = static_cast<double>(kRenderDpi) / plat::kVectorPrintDpi;
  const int column = left + static_cast<int>(300 * scale);
  int top = 0;
  while (top < page.height / 2 && !page.Dark(column, top)) ++top;
  int bottom = page.height - 1;
  while (bottom > page.height / 2 && !page.Dark(column, bottom)) --bottom;
  ASSERT_LT(top, page.height / 2);
  auto X = [&](double x) { return left + static_cast<int>(x * scale + 0.5); };
  auto Y = [&](double y) { return top + static_cast<int>(y * scale + 0.5); };

  // The layout of a page of that size.
  const plat::PrintPageSize size{static_cast<int>((right - left) / scale + 1.5),
                                 static_cast<int>((bottom - top) / scale + 1.5), plat::kVectorPrintDpi};
  const std::vector<plat::PrintOp> ops = CDrucker::LayoutPage(size, 64, 80, &legend, {3, 3, 2025});
  ASSERT_FALSE(ops.empty());
  const plat::PrintOp& pic = ops[0];
  const int x0 = pic.x0, y0 = pic.y0, dw = pic.x1, dh = pic.y1;
  EXPECT_EQ(x0, 600);

  auto ExpectColour = [&](double x, double y, int r, int g, int b, const char* what) {
    const unsigned char* p = page.At(X(x), Y(y));
    EXPECT_NEAR(p[0], r, 40) << what;
    EXPECT_NEAR(p[1], g, 40) << what;
    EXPECT_NEAR(p[2], b, 40) << what;
  };
  // The picture, upright: the quadrants where the picture has them.
  ExpectColour(x0 + dw * 0.25, y0 + dh * 0.3, 255, 0, 0, "top left red");
  ExpectColour(x0 + dw * 0.75, y0 + dh * 0.25, 0, 255, 0, "top right green");
  ExpectColour(x0 + dw * 0.25, y0 + dh * 0.75, 0, 0, 255, "bottom left blue");
  ExpectColour(x0 + dw * 0.75, y0 + dh * 0.75, 255, 255, 0, "bottom right yellow");
  // The legend box: white inside, the swatches in their palette colours.
  ExpectColour(770, 1500, 255, 255, 255, "inside the legend box");
  const int u = 75, q = 18, right0 = (u + q) * 2 + 11 * u;
  const int k1 = right0 - u / 2, k2 = k1 - u - q;
  ExpectColour(k1 - u / 2, 9 * u + u / 2, 255, 0, 0, "first swatch");
  ExpectColour(k2 - u / 2, 9 * u + u / 2, 0, 255, 0, "second swatch");
  EXPECT_TRUE(page.Dark(X(750), Y(1000)) || page.Dark(X(750) + 1, Y(1000))) << "legend box outline";

  // The writing lines.
  for (int x : {375, 225, 75}) {
    const int px = X(x);
    EXPECT_TRUE(page.Dark(px, Y(2500)) || page.Dark(px - 1, Y(2500)) || page.Dark(px + 1, Y(2500))) << x;
    EXPECT_FALSE(page.Dark(px, Y(y0 + 20 * 150 + 100))) << x << " ends after 20 font heights";
  }

  // Ink inside a rectangle of the layout: its bounding box in raster pixels.
  struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
  };
  auto Ink = [&](int lx0, int ly0, int lx1, int ly1) {
    Box b;
    for (int y = Y(ly0); y <= Y(ly1); ++y)
      for (int x = X(lx0); x <= X(lx1); ++x)
        if (page.Dark(x, y)) {
          b.x0 = std::min(b.x0, x);
          b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x);
          b.y1 = std::max(b.y1, y);
        }
    return b;
  };
  // Each label lies in its cell left of its position, running downwards: taller than wide.
  for (int x : {525, 375, 225}) {
    const Box label = Ink(x - 150 + 20, y0, x - 20, y0 + 20 * 150 - 20);
    ASSERT_FALSE(label.Empty()) << x;
    EXPECT_GT(label.y1 - label.y0, 2 * (label.x1 - label.x0)) << x;
    EXPECT_LT(label.y1, Y(y0 + 1200)) << x;
  }
  EXPECT_TRUE(Ink(530, y0, 590, y0 + 3000).Empty()) << "between the labels and the picture";
  const Box footer = Ink(600 - 75 + 5, y0 + 22 * 150, 595, y0 + 22 * 150 + 3000);
  ASSERT_FALSE(footer.Empty());
  EXPECT_GT(footer.y1 - footer.y0, 5 * (footer.x1 - footer.x0));
  EXPECT_TRUE(Ink(380, y0 + 20 * 150 + 50, 520, 6400).Empty()) << "below the writing lines the margin is empty";
  // The legend texts run downwards from their swatches.
  const Box legendText = Ink(k1 - u + 5, 10 * u + u / 2, k1 - 5, 5 * u + 2 * 600 - 5);
  ASSERT_FALSE(legendText.Empty());
  EXPECT_GT(legendText.y1 - legendText.y0, legendText.x1 - legendText.x0);
}

TEST_F(PrintToPdf, TheJobKeepsTheFirstTitleAndCancellingPrintsNothing) {
  ASSERT_EQ(Print("Velmora Terrax"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  std::remove(mPrinter.mPresetPdfFile.c_str());
  ASSERT_EQ(Print("Ein anderer Titel"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  EXPECT_EQ(mPrinter.mJobName, "Velmora Terrax");
  EXPECT_TRUE(testsupport::PathExists(mPrinter.mPresetPdfFile));
  std::remove(mPrinter.mPresetPdfFile.c_str());
  mPrint = false;
  EXPECT_EQ(Print("Velmora Terrax"), plat::PrintResult::CANCELLED);
  EXPECT_TRUE(mAnswered);
  EXPECT_FALSE(testsupport::PathExists(mPrinter.mPresetPdfFile));
}

}  // namespace
