/*
 * Sets up a main globe object with its window, UI binding and off-screen context, and drives it
 * with simulated input. The input methods queue a message on the memory backend and call Pump,
 * which runs timer ticks itself and dispatches the rest to Procedure, where the globe's handlers
 * are called. The constructor fills process-wide globals that the destructor clears again, so only
 * one harness may exist at a time.
 */
#include "tests/interaction/TerraxHarness.h"

#include <sys/stat.h>

#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "interaction/Interaction.h"
#include "tests/support/OffscreenContext.h"

namespace testui {

namespace {

CTerraxHarness* gHarness = nullptr;

// Reports success even without a harness, so the caller goes on as if the page had opened.
bool RecordPage(const std::string& url) {
  if (gHarness) gHarness->mPages.push_back(url);
  return true;
}

// Null text becomes an empty box text, and the second argument is ignored.
void RecordMessage(const char* text, const char*) {
  plat::ShowBox(nullptr, text ? text : "", "CZ3DReslistInterface", plat::MB_OK);
}

}  // namespace

CTerraxHarness* CurrentHarness() { return gHarness; }

plat::LRESULT CTerraxHarness::Procedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                        plat::LPARAM lParam) {
  // Runs before the modal check, so a test can act while a modal loop holds the program. Pump
  // calls TimerTick directly, so the timers it takes do not come through here.
  if (message == plat::WM_TIMER && gHarness && gHarness->mOnTimer) gHarness->mOnTimer();
  C3DTerrax* t = Terrax3D;
  // While a modal phase is active, or no globe is set, the globe's handlers are bypassed.
  if (!t || gModalActive) return plat::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case plat::WM_LBUTTONDOWN: t->LeftButtonDown(lParam); break;
    case plat::WM_LBUTTONUP:
      t->LeftButtonUp(lParam);
      t->MouseMove(lParam);
      break;
    case plat::WM_MOUSEMOVE: t->MouseMove(lParam); break;
    case plat::WM_MBUTTONDOWN: t->MiddleButtonDown(lParam); break;
    case plat::WM_MBUTTONUP: t->MiddleButtonUp(); break;
    case plat::WM_RBUTTONDOWN: t->RightButtonDown(lParam); break;
    case plat::WM_RBUTTONUP: t->RightButtonUp(); break;
    case plat::WM_TIMER: t->TimerTick(wParam, true); break;  // a nested loop's tick draws nothing
    default: break;
  }
  return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

CTerraxHarness::CTerraxHarness(Z3DSendCommandFn ui, int width, int height) {
  gHarness = this;
  neighbours::Reset();
  neighbours::ResetPositionRamp();
  mMem = &plat::UseMemoryBackend();
  plat::WNDCLASS wc;
  wc.lpfnWndProc = &Procedure;
  wc.lpszClassName = "Velmora Minoka-Terrax";
  plat::RegisterClass(wc);
  mWindow = plat::CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", plat::WS_POPUP | plat::WS_VISIBLE, 0,
                               0, width, height);
  gMainWindow = SMainWindow();
  gMainWindow.mHwnd = mWindow;
  gMainWindow.mClientRect = plat::RECT{0, 0, width, height};
  gContext.mWindowWidth = width;
  gContext.mWindowHeight = height;
  gContext.gZoomDistanceKm = 6400;
  gDraggedControl = SZ3DcomData();
  mHost.mWidth = width;
  mHost.mHeight = height;

  SInteractionHost host;
  host.showMessage = RecordMessage;
  host.openUrl = RecordPage;
  SetInteractionHost(host);

  // Must precede the binding and registration below, whose name lookups are answered from this
  // state.
  if (ui == RecordingSendCommand) {
    ResetUi();
    Ui().everythingPlaced = true;
    Ui().resources = {"verdana12", "verdana12b"};
  }
  mUi.Bind(ui, &mHost);
  gReslistInterface = &mUi;
  mGlobe = std::make_unique<CTestGlobe>();
  Terrax3D = mGlobe.get();
  gContext.mFallbeispielePath = mFolder.Path();
  mDrawings = mFolder / "Zeichnungen";
  ::mkdir(mDrawings.c_str(), 0700);
  gContext.mZeichnungenPath = mDrawings;
  mGlobe->mDokulistPath = mFolder / "dokulist.txt";
  mUi.RegisterStartupReferences();
  mGlobe->InitButtonMapLegend();
  mGlobe->InitButtonMapMain();
  // Frames are drawn as in the program after the start-up; the globe point under the pointer comes
  // from the position reader on the off-screen context.
  mGlobe->mRenderMode = 0;
  // Set only after the references and button maps have been registered.
  mGlobe->mReady = true;
  mGlobe->mDrawable = true;
  testsupport::UseTestContext(width, height);
  // With tiles of 2 degrees the globe gets 360 / 2 = 180 columns and 180 / 2 = 90 rows, all marked
  // visible.
  neighbours::UsePositionRamp(*mGlobe);
  // Drops the commands sent during set-up, so a test sees just those it causes itself.
  if (ui == RecordingSendCommand) Ui().ClearCalls();
  // The period equals the step of Ticks, so each step makes one timer due.
  plat::SetTimer(mWindow, 1, 16);
  // The destructor of an earlier harness leaves this flag true; without the reset Procedure would
  // bypass the globe.
  gModalActive = false;
}

CTerraxHarness::~CTerraxHarness() {
  // Keeps messages sent during the teardown away from the globe, as Procedure then passes them to
  // DefWindowProc.
  gModalActive = true;
  plat::ReleaseCapture();
  if (plat::IsWindow(mWindow)) plat::DestroyWindow(mWindow);
  Terrax3D = nullptr;
  gReslistInterface = nullptr;
  gMainWindow = SMainWindow();
  gDraggedControl = SZ3DcomData();
  gQuitRequested = false;
  gContext.mFallbeispielePath.clear();
  gContext.mZeichnungenPath.clear();
  SetInteractionHost(SInteractionHost());
  // Freed only after Terrax3D and the other globals have been cleared, so no global points to a
  // dead globe.
  mGlobe.reset();
  gHarness = nullptr;
}

void CTerraxHarness::Pump() {
  plat::MSG msg;
  // Runs until the window's queue is empty, so messages that handlers post meanwhile are handled
  // in the same call.
  while (plat::PeekMessage(&msg, mWindow, 0, 0, plat::PM_REMOVE)) {
    if (msg.message == plat::WM_TIMER) {
      // The main loop runs the tick itself; it may draw.
      if (Terrax3D) Terrax3D->TimerTick(msg.wParam, false);
      continue;
    }
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
}

// The queue is emptied after each step, so ticks do not pile up: Ticks(3) advances the clock by 48
// ms in three rounds.
void CTerraxHarness::Ticks(int n) {
  for (int i = 0; i < n; ++i) {
    mMem->Advance(16);
    Pump();
  }
}

void CTerraxHarness::Press(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
  Pump();
}

void CTerraxHarness::Move(int x, int y) {
  // The button bit follows the globe's own state, so a move counts as a drag only if the globe
  // still holds the left button as down.
  mMem->Mouse(mWindow, plat::WM_MOUSEMOVE, x, y, Globe().mLeftButtonDown ? plat::WPARAM{plat::MK_LBUTTON} : plat::WPARAM{0});
  Pump();
}

void CTerraxHarness::Release(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_LBUTTONUP, x, y);
  Pump();
}

void CTerraxHarness::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}

// The hover and click settings stay in force afterwards: a later plain Click hits the same element
// again until ClickGlobe clears them.
void CTerraxHarness::ClickElement(const std::string& name, int32_t flags, int x, int y) {
  Ui().hovered = 1;
  Ui().clickName = name;
  Ui().clickFlags = flags;
  Click(x, y);
}

void CTerraxHarness::ClickGlobe(int x, int y) {
  Ui().hovered = 0;
  Ui().clickName.clear();
  Click(x, y);
}

void CTerraxHarness::MiddlePress(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_MBUTTONDOWN, x, y, plat::MK_MBUTTON);
  Pump();
}

void CTerraxHarness::MiddleRelease(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_MBUTTONUP, x, y);
  Pump();
}

void CTerraxHarness::RightPress(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_RBUTTONDOWN, x, y, plat::MK_RBUTTON);
  Pump();
}

void CTerraxHarness::RightRelease(int x, int y) {
  mMem->Mouse(mWindow, plat::WM_RBUTTONUP, x, y);
  Pump();
}

}  // namespace testui
