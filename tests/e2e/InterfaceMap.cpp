/*
 * Turns the name of an interface element into window coordinates. Both public functions hand the
 * name, state and window size to HitArea, which replays the state in the dynamically loaded
 * library and gathers the grid points the element answers to; one then averages the points, the
 * other returns their bounds. The loaded library and the host block last for the whole process and
 * are shared by successive calls.
 */
#include "tests/e2e/InterfaceMap.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "tests/e2e/DemoServer.h"
#include "uiresources/Z3DResourceList.h"

namespace e2e {

namespace {

// Grid spacing in pixels: one point in four is tested, so an area narrower than this can fall
// between the samples.
constexpr int kStep = 2;

Z3DSendCommandFn Library() {
  // Loaded on the first call; a failed load is remembered too, so later calls return null without
  // another attempt.
  static Z3DSendCommandFn send = [] {
    void* library = dlopen((ProgramFolder() + "/libZ3DResourceList.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Z3DSendCommandFn>(dlsym(library, "SendCommand")) : nullptr;
  }();
  return send;
}

// The library reports its reading on standard output; the test's output stays readable without it.
class CQuietOutput {
 public:
  CQuietOutput() {
    // Text buffered so far must leave while descriptor 1 is still the real output, or it would end
    // up in /dev/null.
    std::fflush(stdout);
    std::cout.flush();
    mSaved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      close(null);
    }
  }
  ~CQuietOutput() {
    // Flushed before the restore, so that text still buffered goes to /dev/null and does not
    // surface later.
    std::fflush(stdout);
    std::cout.flush();
    if (mSaved >= 0) {
      dup2(mSaved, 1);
      close(mSaved);
    }
  }
  CQuietOutput(const CQuietOutput&) = delete;
  CQuietOutput& operator=(const CQuietOutput&) = delete;

 private:
  int mSaved = -1;
};

struct SHits {
  long sumX = 0, sumY = 0, count = 0;
  // The bounds start inverted, so the first hit sets all four.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

bool HitArea(const std::string& name, const SInterfaceState& state, int width, int height, SHits* hits) {
  Z3DSendCommandFn send = Library();
  if (!send) return false;
  CQuietOutput quiet;
  static SZ3DHostBlock host;  // the library keeps the pointer
  host.mWidth = width;
  host.mHeight = height;
  send(EZ3DcomInit, &host);
  const std::string description = ProgramFolder() + "/resource-mnk/TerraxResource.r3d";
  send(EZ3DcomReadResource, const_cast<char*>(description.c_str()));
  for (const std::string& knot : state.knots) send(EZ3DcomActivateKnot, const_cast<char*>(knot.c_str()));
  send(EZ3DcomAdjust, nullptr);
  for (const std::string& button : state.pressed) {
    SZ3DcomData record;
    record.mName = button;
    send(EZ3DcomPressButton, &record);
  }
  send(EZ3DcomAdjust, nullptr);
  SZ3DcomData element;
  element.mName = name;
  // The record that found the element is reused below: only its coordinates change from one hit
  // test to the next.
  if (!send(EZ3DcomSearchChild, &element) || !element.mObject) return false;
  for (int py = 0; py < height; py += kStep) {
    for (int px = 0; px < width; px += kStep) {
      element.mX = static_cast<float>(px);
      element.mY = static_cast<float>(py);
      if (!send(EZ3DcomHitTest, &element)) continue;
      hits->sumX += px;
      hits->sumY += py;
      ++hits->count;
      hits->x0 = std::min(hits->x0, px);
      hits->y0 = std::min(hits->y0, py);
      // A hit stands for its whole grid cell: hits at px 10 to 18 give x0 = 10 and an exclusive x1
      // = 20.
      hits->x1 = std::max(hits->x1, px + kStep);
      hits->y1 = std::max(hits->y1, py + kStep);
    }
  }
  return hits->count > 0;
}

}  // namespace

bool ElementCentre(const std::string& name, const SInterfaceState& state, int width, int height, int* x, int* y) {
  SHits hits;
  // True means at least one hit, so the divisions below never divide by zero; on false the outputs
  // stay untouched.
  if (!HitArea(name, state, width, height, &hits)) return false;
  *x = static_cast<int>(hits.sumX / hits.count);
  *y = static_cast<int>(hits.sumY / hits.count);
  return true;
}

bool ElementBox(const std::string& name, const SInterfaceState& state, int width, int height, int* x0, int* y0,
                int* x1, int* y1) {
  SHits hits;
  if (!HitArea(name, state, width, height, &hits)) return false;
  *x0 = hits.x0;
  *y0 = hits.y0;
  *x1 = hits.x1;
  *y1 = hits.y1;
  return true;
}

}  // namespace e2e
