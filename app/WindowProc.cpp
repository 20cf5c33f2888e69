#include "app/WindowProc.h"

#include "app/StartPicture.h"
#include "globe/Edition.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/messagebox.h"

using namespace plat;

namespace {

// The start-up picture over the client area, or the globe's frame once the globe view is the
// render mode.
void PaintDuringModalPhase(HWND hwnd) {
  if (Terrax3D && Terrax3D->mRenderMode != 3) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    Terrax3D->Redraw();
    EndPaint(hwnd, &paint);
    return;
  }
  const RECT& client = gMainWindow.mClientRect;
  DrawStartPicture(gStartPicture, hwnd, 0, 0, gStartPicture.mWidth, gStartPicture.mHeight,
                   client.right - client.left, client.bottom - client.top);
}

LRESULT ModalWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintDuringModalPhase(hwnd);
      break;
    case WM_CLOSE:
      return 0;  // no close during start-up or a box
    case WM_TERRAX_PIPE:
      // Pipe commands wait for the main loop (the window layer keeps them out of nested loops); one
      // that reaches a modal phase anyway is handed over all the same: the globe keeps it until the
      // phase has ended and frees its payload.
      if (Terrax3D)
        Terrax3D->ProcessPipeMessage(wParam, reinterpret_cast<char*>(lParam));
      else
        delete[] reinterpret_cast<char*>(lParam);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The boxes of WM_USER+5 and +6 leave gModalActive as it is.
void ShowText(HWND hwnd, LPARAM text, unsigned flags) {
  const char* t = reinterpret_cast<const char*>(text);
  ShowBox(hwnd, t ? t : "", kProductTitle, MB_OK | flags);
}

}  // namespace

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gModalActive || !Terrax3D) return ModalWndProc(hwnd, message, wParam, lParam);
  C3DTerrax& globe = *Terrax3D;
  globe.PollBoard(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    case WM_SIZE:
      globe.OnResize(hwnd, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)), true);
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      globe.Redraw();
      EndPaint(hwnd, &paint);
      break;
    }
    case WM_CLOSE:
      globe.OnCloseRequest();
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam) {
        globe.mLeftButtonDown = false;
        globe.mRightDrag = false;
      }
      break;
    case WM_GETMINMAXINFO:
      globe.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      break;
    case WM_NCMOUSEMOVE:
      globe.NcMouseMove(lParam);
      break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      globe.LeftButtonUp(lParam);
      globe.MouseMove(lParam);
      break;
    case WM_KEYDOWN:
      globe.KeyDown(wParam, lParam);
      break;
    case WM_KEYUP:
      globe.KeyUp(wParam);
      break;
    case WM_CHAR:
      globe.WmChar(wParam, lParam);
      break;
    case WM_TIMER:
      globe.TimerTick(wParam, true);  // the update runs, but draws no frame
      break;
    case WM_MOUSEMOVE:
      globe.MouseMove(lParam);
      break;
    case WM_LBUTTONDOWN:
      globe.LeftButtonDown(lParam);
      break;
    case WM_RBUTTONDOWN:
      globe.RightButtonDown(lParam);
      break;
    case WM_RBUTTONUP:
      globe.RightButtonUp();
      break;
    case WM_MBUTTONDOWN:
      globe.MiddleButtonDown(lParam);
      break;
    case WM_MBUTTONUP:
      globe.MiddleButtonUp();
      break;
    case WM_MOUSEWHEEL:
      globe.MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), true);
      break;
    case WM_TERRAX_CONTROL:
      globe.OnGmsg(wParam, lParam);
      break;
    case WM_TERRAX_TILES:
      globe.LoadTextureCache();
      break;
    case WM_TERRAX_CLEAR_TILES:
      globe.StopTextureThread();
      globe.ClearTexLoadList();
      break;
    case WM_TERRAX_TEXT:
      ShowText(hwnd, lParam, 0);
      globe.StopTextureThread();
      globe.ClearTexLoadList();
      break;
    case WM_TERRAX_TEXT_SYSTEM:
      ShowText(hwnd, lParam, MB_SYSTEMMODAL | MB_SETFOREGROUND);
      break;
    case WM_TERRAX_PIPE:
      globe.ProcessPipeMessage(wParam, reinterpret_cast<char*>(lParam));
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
