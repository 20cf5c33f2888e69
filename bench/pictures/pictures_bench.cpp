// Decoding a 256 x 256 JPEG tile and a 512 x 512 run-length TGA through the picture classes, against
// a bare libjpeg-turbo decode of the same file and a plain copy of the decoded bytes; the ratios are
// printed after the runs.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

using picfix::Bytes;

namespace {

// Times the two picture readers next to reference work on the same amount of pixel data. Setup
// writes both files once into a temporary folder, and the reading benchmarks reopen them by path
// in each iteration, so file access is part of their time. The reporter collects the medians while
// the runs are printed, and main turns them into ratios at the end.
testsupport::TempDir* gDir = nullptr;
std::string gJpeg, gTga;

// A terrain-like picture: smooth slopes, flat areas (runs for the TGA coder) and some texture.
Bytes Terrain(int w, int h) {
  Bytes b(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &b[(static_cast<size_t>(y) * w + x) * 3];
      // Sea patches are 37 x 23 pixels of one colour, on every third diagonal: x = 80, y = 30
      // gives 2 + 1 = 3, so sea. On land red changes with each pixel along a row, so no runs form
      // there.
      bool sea = ((x / 37 + y / 23) % 3) == 0;
      p[0] = sea ? 20 : static_cast<unsigned char>(80 + (x * 3 + y) % 90);
      p[1] = sea ? 60 : static_cast<unsigned char>(90 + ((x ^ y) & 31));
      p[2] = sea ? 140 : static_cast<unsigned char>(40 + (y * 5) % 60);
    }
  return b;
}

void Setup() {
  gDir = new testsupport::TempDir();
  gJpeg = gDir->File("tile.jpg");
  gTga = gDir->File("tile.tga");
  picfix::WriteJpeg(gJpeg, 256, 256, 3, Terrain(256, 256), 80);
  Bytes px = Terrain(512, 512);
  CGraflibTga pic;
  // The picture borrows the pixels of px, which stays their owner; the pointer is cleared again
  // below, before both go out of scope.
  pic.mData = px.data();
  pic.mWidth = pic.mHeight = 512;
  pic.mBits = 24;
  pic.Write(gTga.c_str());
  pic.mData = nullptr;
}

struct BareError {
  // Must stay the first member: libjpeg hands back a pointer to mgr, and BareFail casts it to the
  // whole BareError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// lands in BareDecode's setjmp branch instead.
void BareFail(j_common_ptr c) { std::longjmp(reinterpret_cast<BareError*>(c->err)->jump, 1); }

// The bare libjpeg-turbo decode of a file into a new buffer.
unsigned char* BareDecode(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  jpeg_decompress_struct d;
  BareError err;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = BareFail;
  // Assigned after setjmp and read after a longjmp; without volatile its value there would be
  // indeterminate.
  unsigned char* volatile out = nullptr;
  // Zero on the first pass, 1 when BareFail jumps back. If the error came before the allocation,
  // out is still null and delete[] does nothing.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    delete[] out;
    return nullptr;
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  // The output size is valid only after jpeg_start_decompress. For the colour tile a row is 256 *
  // 3 = 768 bytes.
  const size_t row = static_cast<size_t>(d.output_width) * d.output_components;
  out = new unsigned char[row * d.output_height];
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = out + d.output_scanline * row;
    // Each call advances output_scanline, which moves the target row and ends the loop. All rows
    // must be read before jpeg_finish_decompress.
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

void BM_JpegTileOurs(benchmark::State& state) {
  for (auto _ : state) {
    CGraflibJpeg pic;
    if (!pic.Read(gJpeg.c_str())) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(pic.mData);
    // The caller frees the pixels, so allocation and release are timed here as in the bare decode
    // and the copy.
    delete[] pic.mData;
  }
}

void BM_JpegTileBare(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char* p = BareDecode(gJpeg.c_str());
    if (!p) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(p);
    delete[] p;
  }
}

void CopyOf(benchmark::State& state, size_t bytes) {
  std::unique_ptr<unsigned char[]> src(new unsigned char[bytes]);
  // Writing the source first makes its memory pages real before the timing starts.
  std::memset(src.get(), 7, bytes);
  for (auto _ : state) {
    unsigned char* p = new unsigned char[bytes];
    std::memcpy(p, src.get(), bytes);
    benchmark::DoNotOptimize(p);
    // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
    delete[] p;
  }
}

void BM_JpegTileCopy(benchmark::State& state) { CopyOf(state, 256 * 256 * 3); }

void BM_TgaRleOurs(benchmark::State& state) {
  for (auto _ : state) {
    CGraflibTga pic;
    if (!pic.Read(gTga.c_str())) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(pic.mData);
    delete[] pic.mData;
  }
}

void BM_TgaRleCopy(benchmark::State& state) { CopyOf(state, 512 * 512 * 3); }

// Medians of several repetitions: the ratios should not hang on one noisy run.
BENCHMARK(BM_JpegTileOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JpegTileBare)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JpegTileCopy)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TgaRleOurs)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TgaRleCopy)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median time per iteration of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        mTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Ratio(const std::string& a, const std::string& b) const {
    auto x = mTimes.find(a), y = mTimes.find(b);
    // Gives 0 when either benchmark has no median, for instance when a command-line filter left it
    // out. The times share the default unit, so it cancels: 1.2 ms over 1.0 ms is 1.2.
    return (x == mTimes.end() || y == mTimes.end() || y->second <= 0) ? 0.0 : x->second / y->second;
  }

 private:
  std::map<std::string, double> mTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Must come before the runs, which find their files through gJpeg and gTga.
  Setup();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nJPEG 256x256 tile: ours / bare libjpeg-turbo = %.3f (target <= 1.15)\n",
              reporter.Ratio("BM_JpegTileOurs", "BM_JpegTileBare"));
  std::printf("JPEG 256x256 tile: ours / memory copy of the pixels = %.1f\n",
              reporter.Ratio("BM_JpegTileOurs", "BM_JpegTileCopy"));
  std::printf("TGA 512x512 run-length: ours / memory copy of the pixels = %.1f\n",
              reporter.Ratio("BM_TgaRleOurs", "BM_TgaRleCopy"));
  benchmark::Shutdown();
  delete gDir;
  return 0;
}
