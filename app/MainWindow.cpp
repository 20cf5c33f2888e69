/*
 * Builds the main window and reports errors to the user. RegisterMainWindowClass has to run before
 * CreateMainWindow, which refers to the class by name and then fills gMainWindow and the function
 * pointers in gMainWindowCalls. The icon passes through ReadProgramPicture, which turns a PNG into
 * RGBA bytes. ReportError works without an owner window and writes its text to disk before the box
 * blocks.
 */
#include "app/MainWindow.h"

#include <string>
#include <vector>

#include "app/WindowProc.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/GraflibPng.h"
#include "globe/Edition.h"
#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "platform/messagebox.h"

using namespace plat;

namespace {

// The program's icon, "files/terrax.png"; null when it cannot be read.
HICON LoadProgramIcon() {
  const char kIcon[] = "files/terrax.png";
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  if (!ReadProgramPicture(kIcon, &rgba, &width, &height)) return nullptr;
  return CreateIconFromPixels(rgba.data(), width, height, kIcon);
}

void SetTitle(GLWindow* window, const char* title) { SetWindowText(window, title); }

void ShowCursorOfRecord(void* cursor) {
  // A null cursor leaves the present one showing.
  if (cursor) SetCursor(static_cast<HCURSOR>(cursor));
}

}  // namespace

bool ReadProgramPicture(const char* file, std::vector<unsigned char>* rgba, int* width, int* height) {
  CGraflibPng png;
  bool read = false;
  try {
    read = png.Read(file);
  } catch (const CGraflibException&) {
    read = false;
  }
  const bool ok = read && (png.mBits == 24 || png.mBits == 32) && png.mData;
  if (ok) {
    const size_t n = static_cast<size_t>(png.mWidth) * static_cast<size_t>(png.mHeight);
    const int step = png.mBits / 8;
    // Filling with 255 makes a 24-bit picture opaque: its step is 3, so the loop never touches the
    // fourth byte. Pixel 2 is then read from bytes 6 to 8 and written to bytes 8 to 10.
    rgba->assign(n * 4, 255);
    for (size_t i = 0; i < n; ++i) {
      for (int c = 0; c < step; ++c) (*rgba)[i * 4 + c] = png.mData[i * step + c];
    }
    *width = png.mWidth;
    *height = png.mHeight;
  } else {
    gDebug << "***** no RGB picture in " << (file ? file : "") << DEBUG_ENDL;
  }
  // Reached on success, refusal and a caught exception alike, which is why png is declared outside
  // the try block. The caller keeps only the copy in rgba.
  delete[] png.mData;
  delete[] png.mPalette;
  return ok;
}

bool RegisterMainWindowClass(void* instance) {
  WNDCLASS wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = &MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadProgramIcon();
  wc.lpszClassName = kWindowClassName;
  gMainWindow.mInstance = instance;
  return RegisterClass(wc);
}

HWND CreateMainWindow(CGlobalContext& context) {
  const bool oneMonitor = GetSystemMetrics(SM_CMONITORS) <= 1;
  // The frame is taken off on both sides: a metric of 1920 with a frame of 4 gives 1920 - 2 * 4 =
  // 1912.
  const int width = GetSystemMetrics(oneMonitor ? SM_CXMAXIMIZED : SM_CXVIRTUALSCREEN) -
                    2 * GetSystemMetrics(SM_CXSIZEFRAME);
  const int height = GetSystemMetrics(oneMonitor ? SM_CYMAXIMIZED : SM_CYVIRTUALSCREEN) -
                     2 * GetSystemMetrics(SM_CYSIZEFRAME);
  context.mWindowWidth = width;
  context.mWindowHeight = height;
  HWND hwnd = CreateWindow(kWindowClassName, kProductTitle, WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0,
                           width, height);
  // Stored before the test, so after a failure the record holds null; its rectangles, cursors and
  // the calls below then stay as they were.
  gMainWindow.mHwnd = hwnd;
  if (!hwnd) return nullptr;
  if (context.mPrintGL) {
    context.mWindowWidth = context.mPrintWidth;
    context.mWindowHeight = context.mPrintHeight;
    gMainWindow.mClientRect = RECT{0, 0, context.mPrintWidth, context.mPrintHeight};
    gMainWindow.mWindowRect = gMainWindow.mClientRect;
  } else {
    GetClientRect(hwnd, &gMainWindow.mClientRect);
    GetWindowRect(hwnd, &gMainWindow.mWindowRect);
  }
  gMainWindow.mArrowCursor = LoadCursor(nullptr, IDC_ARROW);
  gMainWindow.mWaitCursor = LoadCursor(nullptr, IDC_WAIT);
  gMainWindowCalls.setTitle = &SetTitle;
  gMainWindowCalls.setCursor = &ShowCursorOfRecord;
  // Nothing is dropped onto the window: the window layer accepts no files.
  SetForegroundWindow(hwnd);
  return hwnd;
}

void ReportError(const char* text) {
  const std::string line = std::string(text ? text : "") + "\n";
  if (!CFileIO::WriteFile("error.txt", line.data(), line.size())) {
    // With an empty mSettPath the second write is skipped and only the trace notes the failure;
    // the box appears in either case.
    const std::string fallback = CPaths::MakePath(gContext.mSettPath, "error.txt");
    if (gContext.mSettPath.empty() || !CFileIO::WriteFile(fallback.c_str(), line.data(), line.size())) {
      gDebug << "***** ReportError: error.txt cannot be written" << DEBUG_ENDL;
    }
  }
  // The former value is put back instead of false, so an error during an already modal phase does
  // not end that phase.
  const bool before = gModalActive;
  gModalActive = true;
  ShowBox(nullptr, text ? text : "", kProductTitle, MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  gModalActive = before;
}
