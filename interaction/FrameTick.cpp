// The frame tick of the 16 ms timer, the redraw request, the view action after every change of
// altitude or position, the window's size, and the end of the run.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/Debug.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/ButtonTables.h"
#include "interaction/TerraxTools.h"
#include "interaction/ViewAngles.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

constexpr double kMaxAltitude = 12800.0;
constexpr double kZoomOutFactor = 1.189207115002721;   // 2^(1/4)
constexpr double kZoomInFactor = 1.0905077326652577;   // 2^(1/8)
constexpr double kSceneUnitsPerKm = 0.00391972405142678;  // 25 scene units per Earth radius

void DrawByRenderMode(C3DTerrax& g) {
  switch (g.mRenderMode) {
    case 0: g.mOpenGL->DrawFrame(); break;
    case 1: g.mOpenGL->DrawInterfaceOnly(); break;
    case 2: g.mOpenGL->DrawEndScreen(); break;
    default: break;  // start-up: its picture is painted by the window
  }
}

// The arrow buttons turn the globe while they are held, by the altitude's share of 12800 km.
bool TurnByArrow(C3DTerrax& g, int32_t id) {
  const double m = tools::Altitude() * 0.000078125;
  // An id that is no arrow returns false, and TimerTick then repeats it as a command.
  switch (id) {
    case PfeilLinksBt: g.RotateGlobe(-m, 0); return true;
    case PfeilRechtsBt: g.RotateGlobe(m, 0); return true;
    case PfeilObenBt: g.RotateGlobe(0, m); return true;
    case PfeilUntenBt: g.RotateGlobe(0, -m); return true;
    default: return false;
  }
}

}  // namespace

// Adds the velocity to the angle and damps it by 5 percent, until it falls under 0.1 and is set to
// 0. A velocity of 1 runs out after 45 ticks and about 18 units of angle. The short countdown then
// brings the refresh soon after the stop.
bool C3DTerrax::ApplyInertia(double& angle, double& velocity) {
  if (velocity == 0.0) return false;
  angle += velocity;
  velocity *= 0.95;
  if (std::fabs(velocity) < 0.1) {
    velocity = 0.0;
    mRefreshCountdown = 10;
  }
  return true;
}

void C3DTerrax::TimerTick(uintptr_t timerId, bool noDraw) {
  if (!tools::AcceptsInput() || timerId != 1) return;
  // Pipe requests that came during a modal phase run now that it has ended.
  if (!plat::InModalLoop()) RunPendingPipeCommands();
  // Stays true if the view was changed before and no countdown is still running; the second such
  // tick with something to draw requests streaming.
  bool settled = mViewChanged;
  bool changed = ProcessEvents();
  changed |= ApplyInertia(mRotX, mRotVelocityX);
  changed |= ApplyInertia(mRotY, mRotVelocityY);
  if (mLeftButtonDown) {
    ++mLeftHoldCount;
  } else {
    mLeftHoldCount = 0;
    if (gReslistInterface && gReslistInterface->SendCommand(EZ3DcomTooltipTick, nullptr) == 1) changed = true;
  }

  if (mRenderMode == 0) {
    if (FlyStep()) {
      changed = true;
    } else {
      if (mHeldButton != 0) {
        // Arrows turn the globe on each tick; other buttons wait out mHeldRepeatDelay and then run
        // their command tick after tick while held.
        if (!TurnByArrow(*this, mHeldButton)) {
          if (mHeldRepeatDelay > 0)
            --mHeldRepeatDelay;
          else
            ExecuteCommand(mHeldButton, 1);
        }
        changed = true;
      }
      if (gStreamingRequested) {
        if (gFlightMode) {
          // The refresh countdown stands still in flight, so the cache is reloaded at every 20th
          // tick instead, about 320 ms at 16 ms a tick.
          if (++mFlightStreamCounter >= 20) {
            ReloadCache2();
            changed = true;
            mFlightStreamCounter = 0;
          }
        } else if (mRefreshCountdown == 0 && ReloadCache2()) {
          changed = true;
        }
      }
      if (mPressCountdown > 0) --mPressCountdown;
    }
  }

  if (!gFlightMode) {
    if (mRefreshCountdown > 0) {
      // Zero is reached when nothing has restarted the countdown; after Action, which sets 30,
      // that is about half a second of rest. Redraw may draw from here on, and the level is worked
      // out again unless objects are animated.
      if (--mRefreshCountdown == 0) {
        mDrawable = true;
        if (!mObjectAnimation) {
          GetLevelParams();
          gStreamingRequested = true;
          if (mLevel == 0) {
            mViewMoving = false;
            changed = true;
          }
        }
      } else {
        settled = false;
      }
    }
  } else {
    mViewChanged = true;
    if (mJoystickFlight)
      FlightStepJoystick();
    else
      FlightStepMouse();
    changed = true;
  }

  if (TiltSliderStep()) changed = true;

  if (mObjectAnimation) {
    for (int list = 0; list < 2; ++list)
      for (C3DObjectListElem* o = m3DObjectLists[list].GetFirst(); o; o = m3DObjectLists[list].GetNext())
        if (o->mFlags & OBJ_ANIMATED) {
          o->AnimateFlight(false);
          o->UpdateOrientation(false);
        }
    for (CGL_TexturePatchElem* p = mTexturePatches.GetFirst(); p; p = mTexturePatches.GetNext())
      if (p->mFlags & OBJ_ANIMATED) p->Animate(false);
    changed = true;
  }

  // During an animation or a flight changed is true here, which matters because Redraw does
  // nothing then and this tick has to draw.
  if (!changed) return;
  if (settled && ++mSettledFrames >= 2) {
    gStreamingRequested = true;
    mSettledFrames = 0;
  }
  if (!noDraw) DrawByRenderMode(*this);
}

void C3DTerrax::Redraw() {
  if (!mReady || !mDrawable || mObjectAnimation || gFlightMode) return;
  DrawByRenderMode(*this);
  if (mBothBuffers) {
    mBothBuffers = false;
    DrawByRenderMode(*this);
  }
}

// Changes the altitude and updates what depends on it. Only the sign of zoomStep counts: from
// 1000, a positive step gives about 1189 and a negative one about 917, be it -1 or -4. A step of 0
// keeps the altitude but still runs the updates.
void C3DTerrax::Action(int zoomStep, int updateSlider) {
  gDebug << "Action START" << DEBUG_ENDL;
  const double before = tools::Altitude();
  if (zoomStep < 0 && before == static_cast<double>(mZoomMin) && !gFlightMode) return;
  mViewChanged = true;
  double altitude = before;
  if (zoomStep > 0) {
    altitude = std::min(before * kZoomOutFactor, kMaxAltitude);
  } else if (zoomStep < 0) {
    UpdateLonLat();
    // Inside the start box the floor follows mZoomHeight: 1000 gives 0.3 + 1.3 = 1.6. UpdateLonLat
    // comes first because the test uses the centre.
    const double lowest = PointInRect(mStartBox, mCenterLon, mCenterLat) ? 0.3 + 1.3 * mZoomHeight / 1000.0 : 15.0;
    altitude = std::max(before / kZoomInFactor, lowest);
  }
  if (zoomStep != 0) {
    tools::SetAltitude(altitude);
    if (before > 0) mPlaceNames.StretchBezierLabels(tools::Altitude() / before);
  }
  const float a = tools::Altitude();
  mTurnFactor = a * 0.000125;
  // At altitude 6378 the product is 25, one Earth radius, so the sum is 50 plus the eye's z.
  mTransZ = a * kSceneUnitsPerKm + 25.0 + gContext.mCamera.mEye.z;
  if (gFlightMode && IsOption(OPTION_FOG)) {
    if (a >= 800.0f)
      glDisable(GL_FOG);
    else
      glEnable(GL_FOG);
  }
  if (gPenObject) {
    const double s = a / kMaxAltitude;
    double* m = gPenObject->mMatrix;
    // The matrix is rebuilt from identity so that scales do not pile up from call to call. At
    // altitude 6400 s is 0.5 and the model sits at 25.85; it shrinks as the camera comes down.
    CGL_MatObject<double>::Matrix4Identity(m);
    CGL_MatObject<double>::Matrix4Translate(m, 0, 0, 1.7 * s + 25.0);
    CGL_MatObject<double>::Matrix4RotateZInPlace(m, -30.0);
    CGL_MatObject<double>::Matrix4Scale(m, s);
  }
  // Each call starts the wait anew, so outside flight the tick reloads the cache only after a
  // series of zooms has ended.
  mRefreshCountdown = 30;
  mViewMoving = true;
  GetLevelParams();
  if (updateSlider && gReslistInterface) gReslistInterface->UpdateZoomSlider(a);
  SetMeasureMarkers(1);
  Redraw();
  gStreamingRequested = true;
  gDebug << "Action OK" << DEBUG_ENDL;
}

void C3DTerrax::OnResize(plat::HWND window, int width, int height, bool redraw) {
  // A minimised window reports size 0; the last real size is kept then, which also keeps a height
  // of 0 out of later divisions.
  if (width <= 0 || height <= 0) return;
  if (gReslistInterface) gReslistInterface->ActivateResource("VelmoraImgBt", width >= 960);
  mOpenGL->Resize(width, height);
  gMainWindow.mClientRect = plat::RECT{0, 0, width, height};
  if (window) plat::GetWindowRect(window, &gMainWindow.mWindowRect);
  gContext.mWindowWidth = width;
  gContext.mWindowHeight = height;
  gHostBlock.mWidth = width;
  gHostBlock.mHeight = height;
  if (gReslistInterface) gReslistInterface->SendCommand(EZ3DcomAdjust, nullptr);
  SetSliderTranspPos();
  if (redraw) {
    Redraw();
    mRefreshCountdown = 30;
  }
}

void C3DTerrax::GetMinMaxInfo(plat::MINMAXINFO* info) {
  if (!info) return;
  *info = plat::MINMAXINFO{};
  plat::POINT size;
  // With several monitors the window may grow over the whole virtual screen.
  if (plat::GetSystemMetrics(plat::SM_CMONITORS) > 1)
    size = {plat::GetSystemMetrics(plat::SM_CXVIRTUALSCREEN), plat::GetSystemMetrics(plat::SM_CYVIRTUALSCREEN)};
  else
    size = {plat::GetSystemMetrics(plat::SM_CXMAXIMIZED), plat::GetSystemMetrics(plat::SM_CYMAXIMIZED)};
  info->ptMaxSize = size;
  info->ptMaxTrackSize = size;
  info->ptMaxPosition = {0, 0};
  info->ptMinTrackSize = {800, 480};
}

void C3DTerrax::Finish(bool save) {
  gDebug << "C3DTerrax::Finish() START" << DEBUG_ENDL;
  if (save) SaveParamsDb(CPaths::MakePath(gContext.mSettPath, "settings.txt").c_str());
  if (mOpenGL) mOpenGL->ReleaseContext();
  if (gWinHttp) gWinHttp->CloseConnection();
  gDebug << "C3DTerrax::Finish OK" << DEBUG_ENDL;
}
