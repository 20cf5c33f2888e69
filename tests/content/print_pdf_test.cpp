// Printing through GTK's print dialog to GTK's "Print to File" printer on a private X server, from the
// printer object and along the program's print path (the frame captured by the renderer, handed to the
// main globe object's printer through the graphics host); the PDF page is rendered with pdftoppm and its
// pixels show the picture, the rotated texts, the writing lines, the frames and the legend box where the
// layout puts them. Skipped without Xvfb or pdftoppm.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "content/Drucker.h"
#include "content/VTOSzene.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/Host.h"
#include "platform/gtk_app.h"
#include "platform/gtk_print.h"
#include "platform/shell.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/OffscreenContext.h"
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
      if (!mAnswered) mAnswered = plat::AnswerGtkPrintDialog(mPrint, mPdf);
    });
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
  const std::string mPdf = mDir / "seite.pdf";
  CDrucker mPrinter;
  bool mPrint = true;
  bool mAnswered = false;
};
bool PrintToPdf::sReady = false;
std::string PrintToPdf::sReason;

// Where the layout's device pixels lie on the rendered page, found from the page frame.
struct SPageMap {
  int left = 0, top = 0;
  double scale = 1;
  int X(double x) const { return left + static_cast<int>(x * scale + 0.5); }
  int Y(double y) const { return top + static_cast<int>(y * scale + 0.5); }
};

// Renders the printed PDF, finds the page frame, and checks that it spans the printable page the layout
// was made for, that the picture (the quadrant picture) stands upright where the layout puts it, and
// that the legend box holds swatches in the colours of the rows 2 and 9.
void ExpectPictureAndLegend(const std::string& pdf, const testsupport::TempDir& dir, const plat::PrintPageSize& size,
                            const CUserLegendList& legend, SRaster* pageOut, SPageMap* mapOut,
                            std::vector<plat::PrintOp>* opsOut) {
  ASSERT_TRUE(RenderPdf(pdf, dir / "seite"));
  SRaster& page = *pageOut;
  ASSERT_TRUE(ReadPpm(dir / "seite-1.ppm", &page));

  // The page frame gives the printable area: its left line in a row below the picture, its top line
  // in a column left of the writing lines' labels.
  const int row = page.height * 88 / 100;  // below the picture, above the page frame's bottom
  int left = 0;
  while (left < page.width / 2 && !page.Dark(left, row)) ++left;
  int right = page.width - 1;
  while (right > page.width / 2 && !page.Dark(right, row)) --right;
  ASSERT_LT(left, page.width / 2);
  ASSERT_GT(size.dpi, 0);
  const double scale = static_cast<double>(kRenderDpi) / size.dpi;
  const int column = left + static_cast<int>(300 * scale);
  int top = 0;
  while (top < page.height / 2 && !page.Dark(column, top)) ++top;
  int bottom = page.height - 1;
  while (bottom > page.height / 2 && !page.Dark(column, bottom)) --bottom;
  ASSERT_LT(top, page.height / 2);
  const SPageMap map{left, top, scale};
  *mapOut = map;

  // The frame spans the printable page the layout was made for.
  EXPECT_NEAR(right - left, (size.width - 1) * scale, 3);
  EXPECT_NEAR(bottom - top, (size.height - 1) * scale, 3);
  const std::vector<plat::PrintOp> ops = CDrucker::LayoutPage(size, 64, 80, &legend, {3, 3, 2025});
  ASSERT_FALSE(ops.empty());
  *opsOut = ops;
  const plat::PrintOp& pic = ops[0];
  const int r = size.dpi, u = r / 8, q = u / 4;
  const int x0 = pic.x0, y0 = pic.y0, dw = pic.x1, dh = pic.y1;
  EXPECT_EQ(x0, r);

  auto ExpectColour = [&](double x, double y, int red, int green, int blue, const char* what) {
    const unsigned char* p = page.At(map.X(x), map.Y(y));
    EXPECT_NEAR(p[0], red, 40) << what;
    EXPECT_NEAR(p[1], green, 40) << what;
    EXPECT_NEAR(p[2], blue, 40) << what;
  };
  // The picture, upright: the quadrants where the picture has them.
  ExpectColour(x0 + dw * 0.25, y0 + dh * 0.3, 255, 0, 0, "top left red");
  ExpectColour(x0 + dw * 0.75, y0 + dh * 0.25, 0, 255, 0, "top right green");
  ExpectColour(x0 + dw * 0.25, y0 + dh * 0.75, 0, 0, 255, "bottom left blue");
  ExpectColour(x0 + dw * 0.75, y0 + dh * 0.75, 255, 255, 0, "bottom right yellow");
  // The legend box over the picture: white inside, the swatches in their palette colours.
  const int right0 = (u + q) * 2 + 11 * u;
  const int k1 = right0 - u / 2, k2 = k1 - u - q;
  ExpectColour(10 * u + u / 4, 20 * u, 255, 255, 255, "inside the legend box");
  ExpectColour(k1 - u / 2, 9 * u + u / 2, 255, 0, 0, "first swatch");
  ExpectColour(k2 - u / 2, 9 * u + u / 2, 0, 255, 0, "second swatch");
}

TEST_F(PrintToPdf, ThePageHoldsThePictureAndTheTextsWhereTheLayoutPutsThem) {
  CUserLegendList legend;
  InsertUserLegendInfo(legend, new CUserLegendInfo(2, "Fl\xFCsse"));
  InsertUserLegendInfo(legend, new CUserLegendInfo(9, "Wald"));
  mPrinter.mUserLegend = &legend;
  ASSERT_EQ(Print("Velmora Terrax"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  ASSERT_TRUE(mAnswered);
  SRaster page;
  SPageMap map;
  std::vector<plat::PrintOp> ops;
  const plat::PrintPageSize size = mPrinter.mLastPage;
  ExpectPictureAndLegend(mPdf, mDir, size, legend, &page, &map, &ops);
  if (HasFatalFailure()) return;
  auto X = [&](double x) { return map.X(x); };
  auto Y = [&](double y) { return map.Y(y); };
  const plat::PrintOp& pic = ops[0];
  const int r = size.dpi, l = r / 4, u = r / 8, q = u / 4;
  const int x0 = pic.x0, y0 = pic.y0, dh = pic.y1;
  const int right0 = (u + q) * 2 + 11 * u;
  const int k1 = right0 - u / 2;

  // Dark pixels at a point of the layout or one raster pixel beside it.
  auto DarkNear = [&](int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (page.Dark(X(x) + dx, Y(y) + dy)) return true;
    return false;
  };
  EXPECT_TRUE(DarkNear(10 * u, 15 * u)) << "the legend box's outline";
  EXPECT_TRUE(DarkNear(x0, y0 + dh / 2)) << "the picture's frame";

  // The writing lines: from y0 for 20 font heights.
  int lines = 0;
  for (const plat::PrintOp& op : ops) {
    if (op.kind != plat::PrintOp::POLYLINE || op.points.size() != 2 || lines >= 3) continue;
    ++lines;
    const int x = op.points[0].first;
    EXPECT_EQ(op.points[1].second - op.points[0].second, 20 * l);
    EXPECT_TRUE(DarkNear(x, y0 + 10 * l)) << x;
    EXPECT_FALSE(DarkNear(x, y0 + 20 * l + l)) << x << " ends after 20 font heights";
  }
  EXPECT_EQ(lines, 3);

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
  // Each label lies in its cell left of its position, running downwards: taller than wide, and
  // starting at the top of its writing line.
  int labels = 0;
  for (const plat::PrintOp& op : ops) {
    if (op.kind != plat::PrintOp::TEXT || labels >= 3) continue;
    ++labels;
    const Box label = Ink(op.x0 - l + l / 8, y0, op.x0 - l / 8, y0 + 20 * l - l / 8);
    ASSERT_FALSE(label.Empty()) << op.text;
    EXPECT_GT(label.y1 - label.y0, 2 * (label.x1 - label.x0)) << op.text;
    EXPECT_LT(label.y0, Y(y0 + l / 2)) << op.text;
    EXPECT_LT(label.y1, Y(y0 + 8 * l)) << op.text;
  }
  EXPECT_EQ(labels, 3);
  EXPECT_TRUE(Ink(x0 - l / 2 + l / 8, y0, x0 - l / 8, y0 + 20 * l).Empty()) << "between the labels and the picture";
  // The footer: in the margin left of the picture, below the writing lines, running downwards.
  const Box footer = Ink(x0 - r / 8 + r / 64, y0 + 22 * l, x0 - r / 64, y0 + 22 * l + 20 * l);
  ASSERT_FALSE(footer.Empty());
  EXPECT_GT(footer.y1 - footer.y0, 5 * (footer.x1 - footer.x0));
  EXPECT_TRUE(Ink(x0 - 3 * l, y0 + 20 * l + l / 2, x0 - l, y0 + dh).Empty()) << "below the writing lines";
  // The legend texts run downwards from their swatches.
  const Box legendText = Ink(k1 - u + u / 8, 10 * u + u / 2, k1 - u / 8, 5 * u + 2 * r - u / 8);
  ASSERT_FALSE(legendText.Empty());
  EXPECT_GT(legendText.y1 - legendText.y0, legendText.x1 - legendText.x0);
}

// The program's print command: the frame on the off-screen context, captured for printing by the
// renderer, goes through the graphics host's print entry to the main globe object's printer, which
// prints it with the legend rows handed to it.
TEST_F(PrintToPdf, TheProgramPrintsTheFrameWithTheLegendHandedToIt) {
  std::string why;
  if (!testsupport::UseOffscreenContext(64, 80, &why)) GTEST_SKIP() << why;
  // The quadrant picture as the frame (GL rows from the bottom).
  const struct {
    int x, y;
    float red, green, blue;
  } quadrants[] = {{0, 40, 1, 0, 0}, {32, 40, 0, 1, 0}, {0, 0, 0, 0, 1}, {32, 0, 1, 1, 0}};
  glEnable(GL_SCISSOR_TEST);
  for (const auto& q : quadrants) {
    glScissor(q.x, q.y, 32, 40);
    glClearColor(q.red, q.green, q.blue, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  SGraphicsHost host;
  host.clientRect = [] { return plat::RECT{0, 0, 64, 80}; };
  host.printPicture = PrintProgramPicture;
  SetGraphicsHost(host);

  CTestGlobe globe;
  globe.mDrucker.mToday = [] { return SPrintDate{3, 3, 2025}; };
  InsertUserLegendInfo(globe.mUserLegendList, new CUserLegendInfo(2, "Fl\xFCsse"));
  InsertUserLegendInfo(globe.mUserLegendList, new CUserLegendInfo(9, "Wald"));
  Terrax3D = &globe;
  globe.SetPrintLegend(&globe.mUserLegendList);
  mAnswered = false;
  globe.mOpenGL->SaveFrame(nullptr, 1);
  Terrax3D = nullptr;
  SetGraphicsHost(SGraphicsHost());
  ASSERT_TRUE(mAnswered);
  EXPECT_EQ(globe.mDrucker.mJobName, "Velmora Terrax");
  SRaster page;
  SPageMap map;
  std::vector<plat::PrintOp> ops;
  ExpectPictureAndLegend(mPdf, mDir, globe.mDrucker.mLastPage, globe.mUserLegendList, &page, &map, &ops);
}

// Without a main globe object there is no printer: nothing is asked, nothing printed.
TEST_F(PrintToPdf, NoMainGlobeObjectPrintsNothing) {
  const std::vector<unsigned char> picture = QuadrantPicture();
  mAnswered = false;
  PrintProgramPicture(nullptr, picture.data(), 64, 80, "Velmora Terrax");
  EXPECT_FALSE(mAnswered);
  EXPECT_FALSE(testsupport::PathExists(mPdf));
}

// The program runs GTK with a German environment (CTest sets LC_ALL=de_DE.UTF-8 for this program):
// GTK must not switch the number format, or a scene would be written with decimal commas.
TEST_F(PrintToPdf, GtkLeavesTheNumberFormatAlone) {
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  CVTOSzene scene;
  scene.mLatitude = 52.52;
  scene.mTilt = 0.3;
  const std::string text = scene.FormatXml();
  EXPECT_NE(text.find("\t<latitude>52.52</latitude>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t<tilt>0.30000001192093</tilt>\r\n"), std::string::npos);
}

TEST_F(PrintToPdf, TheJobKeepsTheFirstTitleAndCancellingPrintsNothing) {
  ASSERT_EQ(Print("Velmora Terrax"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  std::remove(mPdf.c_str());
  ASSERT_EQ(Print("Ein anderer Titel"), plat::PrintResult::PRINTED) << mPrinter.mLastError;
  EXPECT_EQ(mPrinter.mJobName, "Velmora Terrax");
  EXPECT_TRUE(testsupport::PathExists(mPdf));
  std::remove(mPdf.c_str());
  mPrint = false;
  EXPECT_EQ(Print("Velmora Terrax"), plat::PrintResult::CANCELLED);
  EXPECT_TRUE(mAnswered);
  EXPECT_FALSE(testsupport::PathExists(mPdf));
}

}  // namespace
