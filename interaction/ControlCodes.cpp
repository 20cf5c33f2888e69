// The window's remaining messages: control codes (WM_USER+1), typed characters, the close request
// with the end screen, the sound, the animation state, and the crosshair with the marks on the
// small orientation globe.
#include <cmath>
#include <cstdlib>
#include <map>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/InteractionHost.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

// A control code: the value as a 32-bit integer and its truth.
using CodeHandler = void (*)(C3DTerrax& g, int32_t value, bool on);

void SetVisible(CGL_Object& object, bool on) {
  if (on)
    object.mFlags |= OBJ_VISIBLE;
  else
    object.mFlags &= ~OBJ_VISIBLE;
}

void SetAnimated(CGL_Object* object, bool on) {
  if (!object) return;
  if (on)
    object->mFlags |= OBJ_ANIMATED;
  else
    object->mFlags &= ~OBJ_ANIMATED;
}

// A line layer switched with its option bit; the texture worker is not stopped for it.
template <int kLayer, int kBit>
void Layer(C3DTerrax& g, int32_t, bool on) {
  g.SetLineLayer(kLayer, on);
  g.SetOption(kBit, on);
}

// The animations: n started; the slot's object animated or shown by the value where the code says.
template <int kAnimation, int kSlot, bool kAnimatedFlag, bool kUpdate>
void Animation(C3DTerrax& g, int32_t, bool on) {
  // The animation starts whatever the value is; the value only switches a flag of the slot's
  // object. Code 4, Animation<1, 0, true, true>, switches OBJ_ANIMATED on slot 0 and then
  // recomputes the animation state, while code 9 takes the same animation and slot but switches
  // OBJ_VISIBLE and does not recompute.
  g.StartAnimation(kAnimation);
  // A slot of -1 means no object, and the array must not be indexed with it; an empty slot is
  // passed over too.
  if (kSlot >= 0) {
    CGL_MovedObject* slot = g.mAnimationSlots[kSlot];
    if (slot && kAnimatedFlag) SetAnimated(slot, on);
    if (slot && !kAnimatedFlag) SetVisible(*slot, on);
  }
  if (kUpdate) g.UpdateAnimationState();
}

void RemoveLastPenStroke(C3DTerrax& g, int32_t, bool) {
  g.mDrawLine.DeleteVertexList(g.mDrawLine.GetVertexList(-1));
  tools::ForgetStrokeIfGone(g);
}

// Clears in two stages: while the current drawing has lines, they go together with the measuring
// drawing and its legs, and hovered things stay. A call that finds no lines deletes the hovered 3D
// object and the hovered texture patch instead.
void ClearAll(C3DTerrax& g, int32_t, bool) {
  CGL_DrawLine& current = tools::CurrentDrawing(g);
  if (current.GetLineCount() > 0) {
    g.mAktMessKreis = nullptr;
    g.mMeasureDrawing.RemoveAll();
    g.mMessKreisList.Clear();
    current.RemoveAll();
    tools::ForgetStrokeIfGone(g);
    return;
  }
  if (g.mHoveredObject) {
    gDebug << "GMSG_BUTTON_CLEARALL" << DEBUG_ENDL;
    const int32_t id = g.mHoveredObject->mObjectId;
    for (int list = 0; list < 3; ++list) {
      C3DObjectListElem* found = g.m3DObjectLists[list].FindById(id);
      if (!found) continue;
      // gPenObject is compared and cleared while the element still exists, or later code would use
      // a deleted object.
      if (found == gPenObject) gPenObject = nullptr;
      g.m3DObjectLists[list].Delete(found);
      // Has to be null before UpdateAnimationState runs, as that calls SetHeading on the hovered
      // object.
      g.mHoveredObject = nullptr;
      if (list == 2) g.UpdateAnimationState();
      break;
    }
  }
  if (g.mHoveredTexturePatch) {
    g.mTexturePatches.Delete(g.mHoveredTexturePatch);
    g.mHoveredTexturePatch = nullptr;
    g.UpdateAnimationState();
  }
  gDebug << "GMSG_BUTTON_CLEARALL OK" << DEBUG_ENDL;
}

// The value counts tenths: 25 gives a width of 2.5.
void LineWidth(C3DTerrax& g, int32_t value, bool) { tools::CurrentDrawing(g).mWidth = static_cast<float>(value * 0.1); }
void KindFreeHand(C3DTerrax& g, int32_t, bool) { tools::CurrentDrawing(g).mKind = DRAWMODE_FREEHAND; }
void KindLine(C3DTerrax& g, int32_t, bool) { g.mDrawLine.mKind = DRAWMODE_LINE; }
void KindArrow(C3DTerrax& g, int32_t, bool) { tools::CurrentDrawing(g).mKind = DRAWMODE_ARROW; }
void ContextReady(C3DTerrax& g, int32_t, bool on) { g.mOpenGL->mContextReady = on; }
void OptionBit0(C3DTerrax& g, int32_t, bool on) { g.SetOption(0, on); }
void FirstPolyLines(C3DTerrax& g, int32_t, bool on) { SetVisible(g.mPolyLines[0], on); }
void SecondPolyLines(C3DTerrax& g, int32_t, bool on) { SetVisible(g.mPolyLines[1], on); }
void UrbanAreas(C3DTerrax& g, int32_t, bool on) {
  g.SetOption(OPTION_URBANSPRAWLS, on);
  SetVisible(g.mSprawls, on);
}

void Sound(C3DTerrax& g, int32_t, bool on) {
  if (on) {
    g.mSoundOn = true;
    // A null file replays the remembered one; mSoundOn has to be set first, because PlaySound
    // tests it.
    g.PlaySound(nullptr);
  } else {
    g.mSoundOn = false;
    InteractionHost().stopSound();
  }
}

const std::map<uint32_t, CodeHandler>& ControlCodes() {
  static const std::map<uint32_t, CodeHandler> table = {
      {0, OptionBit0},
      {1, FirstPolyLines},
      {2, SecondPolyLines},
      {3, Animation<0, -1, true, true>},
      {4, Animation<1, 0, true, true>},
      {5, Animation<7, 1, true, true>},
      {6, Animation<6, 2, true, true>},
      {7, Animation<2, -1, true, true>},
      {8, Animation<0, -1, false, false>},
      {9, Animation<1, 0, false, false>},
      {10, Animation<7, 1, false, false>},
      {11, Animation<6, 2, false, false>},
      {12, Animation<2, -1, false, false>},
      {13, Animation<4, -1, false, false>},
      {14, Animation<3, -1, false, false>},
      {16, RemoveLastPenStroke},
      {17, ClearAll},
      {18, LineWidth},
      {21, KindFreeHand},
      {22, KindLine},
      {23, KindArrow},
      {28, ContextReady},
      {29, Layer<10, 5>},
      {32, Sound},
      {34, Layer<0, 9>},
      {36, Layer<8, 43>},
      {39, Layer<3, 22>},
      {40, Layer<4, 23>},
      {41, Layer<5, 24>},
      {42, Layer<6, 25>},
      {43, Layer<7, 26>},
      {44, Layer<11, 27>},
      {47, Layer<1, 18>},
      {48, UrbanAreas},
      {54, Layer<2, 47>},
      {59, Layer<9, 52>},
  };
  return table;
}

constexpr uint32_t kAnimationFlags = 0x200000u | 0x800000u;

// Both bits must be set: 0x200000 alone does not count as running, 0xA00000 does.
bool IsRunningAnimation(unsigned flags) { return (flags & kAnimationFlags) == kAnimationFlags; }

}  // namespace

// Looks up the code and calls its handler with the value cut to 32 bits and its truth, so
// 0x100000000 arrives as 0 and off. The redraw follows for codes without a handler as well.
void C3DTerrax::OnGmsg(uintptr_t code, intptr_t value) {
  const int32_t v = static_cast<int32_t>(value);
  const auto& table = ControlCodes();
  // The range test comes before the cast; otherwise 0x100000003 would be cut to 3 and start an
  // animation.
  auto it = code <= UINT32_MAX ? table.find(static_cast<uint32_t>(code)) : table.end();
  if (it != table.end()) it->second(*this, v, v != 0);
  Redraw();
}

// A new file is remembered even while the sound is off, so switching the sound on later starts
// that file. With nothing remembered yet, nothing plays.
void C3DTerrax::PlaySound(const char* file) {
  if (file) gSoundFile = std::string(file);
  if (mSoundOn && gSoundFile) InteractionHost().playSound(gSoundFile->c_str(), true);
}

// Works out mObjectAnimation anew, stopping at the first running element. While it is true, Redraw
// does nothing and the frame tick draws, so call this after removing or re-flagging an element of
// list 2 or a texture patch. With the 3D object option off, the result is false and the hovered
// object's heading is not refreshed.
void C3DTerrax::UpdateAnimationState() {
  mObjectAnimation = false;
  if (!IsOption(OPTION_3DOBJECTS)) return;
  for (C3DObjectListElem* o = m3DObjectLists[2].mFirst; o && !mObjectAnimation; o = o->mNextElem)
    if (IsRunningAnimation(o->mFlags)) mObjectAnimation = true;
  for (CGL_TexturePatchElem* p = mTexturePatches.mFirst; p && !mObjectAnimation; p = p->mNextElem)
    if (IsRunningAnimation(p->mFlags)) mObjectAnimation = true;
  if (mHoveredObject) mHoveredObject->SetHeading();
}

void C3DTerrax::WmChar(uintptr_t character, intptr_t) {
  const unsigned char byte = static_cast<unsigned char>(character & 0xFF);
  gDebug << "WmChar Key=" << static_cast<int32_t>(byte) << DEBUG_ENDL;
  if (!gReslistInterface) return;
  int32_t key = byte;
  if (gReslistInterface->SendCommand(EZ3DcomKeyInput, &key) != 1) return;
  // 13 is the Enter key. The search is tried only after the interface has taken the key and
  // returned 1.
  if (byte == 13) SearchFieldEnter();
  Redraw();
}

void C3DTerrax::SearchFieldEnter() {
  if (!gReslistInterface) return;
  SZ3DcomData focus;
  // The focused field's name and text are read before the focus is given up. The focus goes
  // whichever field had it, but only a non-empty SuchFld starts a search.
  gReslistInterface->SendCommand(EZ3DcomGetFocusText, &focus);
  gReslistInterface->SendCommand(EZ3DcomKillFocus, nullptr);
  if (focus.mName == "SuchFld" && !focus.mText.empty()) PlaceSearch(focus.mText.c_str());
}

void C3DTerrax::OnCloseRequest() {
  if (gContext.mPrintGL) {
    gQuitRequested = true;
    plat::PostQuitMessage(0);
  }
  // Flight has to end first, since Redraw draws nothing in flight mode and the end screen would
  // not appear from here.
  if (gFlightMode) ToggleFlight();
  mRenderMode = 2;
  StopTextureThread();
  // Puts off the refresh in TimerTick: at 16 ms a tick, 1000000 ticks take about 4.4 hours.
  mRefreshCountdown = 1000000;
  if (gReslistInterface) {
    gDebug << "EZ3DcomActivateKnot START" << DEBUG_ENDL;
    for (const char* knot : {"SuchlistKnot", "DokulistKnot", "TranspSliderKnot", "SmartBoardKnot"})
      gReslistInterface->SendCommand(EZ3DcomDeactivateKnot, const_cast<char*>(knot));
    gReslistInterface->ResetRadioGroup("ToolButton");
    gReslistInterface->SendCommand(EZ3DcomActivateKnot, const_cast<char*>("EndKnot"));
    gReslistInterface->SendCommand(EZ3DcomAdjust, nullptr);
    gDebug << "EZ3DcomActivateKnot OK!" << DEBUG_ENDL;
    gReslistInterface->SendCommand(EZ3DcomLoadTableau, const_cast<char*>("TabEnd"));
    gDebug << "EZ3DcomLoadTableau TabEnd OK!" << DEBUG_ENDL;
  }
  mSmartBoardMode = 0;
  Redraw();
}

void DrawCrosshair() {
  C3DTerrax* g = Terrax3D;
  if (!g || g->mCrosshairCount <= 0) return;
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1.0f);
  glDisable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  SetMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, GetStdColor(2));

  const int W = tools::ClientWidth(), H = tools::ClientHeight();
  const int cx = W / 2;
  // The centre is moved by half the bar's height: with H = 1000 and a bar of 40, cy is 480.
  const int cy = H / 2 - g->mOpenGL->mBarHeight / 2;
  glBegin(GL_LINES);
  glVertex2i(cx - 16, cy);
  glVertex2i(cx + 16, cy);
  glVertex2i(cx, cy - 16);
  glVertex2i(cx, cy + 16);
  glEnd();

  if (gFlightMode) {
    glBegin(GL_LINES);
    glVertex2i(W - 205, H - 64);
    glVertex2i(W - 194, H - 64);
    glVertex2i(W - 200, H - 69);
    glVertex2i(W - 200, H - 58);
    glEnd();
  } else if (tools::Altitude() < 6400.0f && g->mSmartBoardMode == 0 && H > 0) {
    const float grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    SetMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    // The factor is 1 / 12800, so the rectangle shrinks with the altitude. At 3200 in a 1600 x 800
    // window s is 0.25, h 22.5 and w 45; the first corner becomes (1376, 749), as the casts cut
    // 1376.5 and 749.25 to whole pixels.
    const double s = tools::Altitude() * 0.000078125;
    const double h = 90.0 * s;
    const double w = (static_cast<double>(W) / H) * 90.0 * s;
    const double x0 = static_cast<int>(W - 201 - w / 2);
    const double y0 = static_cast<int>(H - 62 + h / 2);
    glBegin(GL_LINE_STRIP);
    glVertex2d(x0, y0);
    glVertex2d(x0 + w, y0);
    glVertex2d(x0 + w, y0 - h);
    glVertex2d(x0, y0 - h);
    glVertex2d(x0, y0);
    glEnd();
  }
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
}
