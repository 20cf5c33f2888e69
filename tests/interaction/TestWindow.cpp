/*
 * Runs a main window on the in-memory backend and routes its messages to the globe in Terrax3D.
 * Run takes messages off the queue, performs timer ticks itself and dispatches the rest to
 * MainProc, which offers them to the test's hook first, then serves pipe requests, then applies
 * the modal rules and finally calls the globe's handlers. The window procedure finds the hook
 * through a file-level pointer, so one window can be served at a time.
 */
#include "tests/interaction/TestWindow.h"

#include <cstring>

#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/TerraxPipe.h"

namespace {

CTestMainWindow* gWindow = nullptr;

plat::LRESULT MainProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  using namespace plat;
  if (gWindow && gWindow->mHook && gWindow->mHook(message, wParam, lParam)) return 0;
  C3DTerrax* g = Terrax3D;
  if (!g) return DefWindowProc(hwnd, message, wParam, lParam);
  // A pipe request is never dropped: during a modal phase it waits inside the globe.
  if (message == kPipeCommandMessage) {
    // wParam is the size of the text with its terminator, lParam the pointer to it, as
    // PostPipeText sends them.
    g->ProcessPipeMessage(wParam, reinterpret_cast<char*>(lParam));
    return 0;
  }
  if (gModalActive) {
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      g->Redraw();
      EndPaint(hwnd, &ps);
    }
    // Swallowed, because the default handling would destroy the window under the modal phase.
    if (message == WM_CLOSE) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  g->PollBoard(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    case WM_SIZE:
      g->OnResize(hwnd, LOWORD(lParam), HIWORD(lParam), true);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      g->Redraw();
      EndPaint(hwnd, &ps);
      break;
    }
    case WM_CLOSE:
      // Returning 0 skips the default handling, which would destroy the window; closing is left to
      // the globe.
      g->OnCloseRequest();
      return 0;
    case WM_ACTIVATEAPP:
      // A button released while another application was active sends no message here, so the held
      // state is dropped on return.
      if (wParam) g->mLeftButtonDown = g->mRightDrag = false;
      break;
    case WM_GETMINMAXINFO:
      g->GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_LBUTTONUP:
      g->LeftButtonUp(lParam);
      g->MouseMove(lParam);
      break;
    case WM_KEYDOWN:
      g->KeyDown(wParam, lParam);
      break;
    case WM_KEYUP:
      g->KeyUp(wParam);
      break;
    case WM_CHAR:
      g->WmChar(wParam, lParam);
      break;
    case WM_TIMER:
      // Run handles its own timers, so a tick arriving here was dispatched by a nested loop; true
      // marks that.
      g->TimerTick(wParam, true);
      break;
    case WM_MOUSEMOVE:
      g->MouseMove(lParam);
      break;
    case WM_LBUTTONDOWN:
      g->LeftButtonDown(lParam);
      break;
    case WM_RBUTTONDOWN:
      g->RightButtonDown(lParam);
      break;
    case WM_RBUTTONUP:
      g->RightButtonUp();
      break;
    case WM_MOUSEWHEEL:
      g->MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), true);
      break;
    case WM_USER + 1:
      g->OnGmsg(wParam, lParam);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

CTestMainWindow::CTestMainWindow(int width, int height) : mBackend(plat::UseMemoryBackend()) {
  // Set before the window is created, since creation may already call MainProc.
  gWindow = this;
  plat::WNDCLASS wc;
  wc.lpfnWndProc = &MainProc;
  wc.lpszClassName = "Velmora Minoka-Terrax";
  plat::RegisterClass(wc);
  mHwnd = plat::CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax",
                             plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_OVERLAPPEDWINDOW, 0, 0, width, height);
  gMainWindow.mHwnd = mHwnd;
  plat::SetTimer(mHwnd, 1, 16);
}

CTestMainWindow::~CTestMainWindow() {
  // Destroyed while gWindow is still set, so the hook can see the closing messages, and before the
  // backend is replaced.
  if (plat::IsWindow(mHwnd)) plat::DestroyWindow(mHwnd);
  gMainWindow.mHwnd = nullptr;
  gWindow = nullptr;
  plat::UseMemoryBackend();
}

bool CTestMainWindow::Run(const std::function<bool()>& until, int maxMessages) {
  plat::MSG msg;
  for (int n = 0; n < maxMessages; ++n) {
    // GetMessage gives 0 for WM_QUIT and a negative value on failure; both end the loop as a quit.
    if (plat::GetMessage(&msg, nullptr, 0, 0) <= 0) return true;
    if (msg.message == plat::WM_TIMER) {
      if (Terrax3D) Terrax3D->TimerTick(msg.wParam, false);
      plat::MSG more;
      // Ticks queued during a slow frame are merged: with three timers waiting, one tick runs and
      // two are discarded, uncounted in maxMessages.
      while (plat::PeekMessage(&more, mHwnd, plat::WM_TIMER, plat::WM_TIMER, plat::PM_REMOVE)) {
      }
    } else {
      plat::TranslateMessage(&msg);
      plat::DispatchMessage(&msg);
    }
    // Checked before until(), so quitting wins when both hold. False covers both a fulfilled
    // condition and an exhausted message count.
    if (gQuitRequested) return true;
    if (until && until()) return false;
  }
  return false;
}

void PostPipeText(plat::HWND window, const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* payload = new char[size];
  std::memcpy(payload, text, size);
  // The array is not freed here: it travels with the message, along with ReleasePayload as its
  // release function.
  plat::PostMessage(window, kPipeCommandMessage, size, reinterpret_cast<plat::LPARAM>(payload),
                    &C3DTerraxPipe::ReleasePayload);
}
