// The composition of a frame: the renderer's frames (the globe view, the capture frame, the end
// screen, the start-up frames, the position frame) and the globe's own drawing steps, the earth
// above all: the tiles of the texture cache under a stencil rule, finest first, over the base earth,
// each tile only when it can show in the view.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "content/DocumentActivation.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "globe/TileVisibility.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace {

// The credit lines of captured pictures.
const char kPublisherCredit[] = "Velmora Minoka-Terrax";
const char kImageryCredit[] = "Satellitenbilder: Velmora";

// With x0 < x1 and y0 < y1 the corners run counterclockwise when y grows upwards, which is a front
// face under OpenGL's default winding.
void DrawRectQuad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

// Switches the three arrays together. DrawErde and DrawPositionPatch turn them on before their
// tile draws and off again afterwards, so later immediate-mode drawing does not run with them
// enabled.
void ClientArrays(bool on) {
  for (GLenum a : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
    if (on) {
      glEnableClientState(a);
    } else {
      glDisableClientState(a);
    }
  }
}

void SetMaterial(GLenum pname, float r, float g, float b, float a) {
  const GLfloat v[4] = {r, g, b, a};
  glMaterialfv(GL_FRONT_AND_BACK, pname, v);
}

void SetLight(GLenum light, GLenum pname, float r, float g, float b, float a) {
  const GLfloat v[4] = {r, g, b, a};
  glLightfv(light, pname, v);
}

}  // namespace

// Used as a reset between drawing steps, so that one step's diffuse, ambient, emission or current
// colour does not carry over into the next.
void SetDefaultMaterial() {
  const GLfloat white[4] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  SetMaterial(GL_AMBIENT, 0, 0, 0, 1);
  SetMaterial(GL_EMISSION, 0, 0, 0, 1);
  glColor4f(1, 1, 1, 1);
}

// The scale grows linearly with the distance and is 1 at 90 km: 45 km gives 0.5 and 900 km gives
// 10.
float GetLabelScale() { return gContext.gZoomDistanceKm / 90.0f; }

void MultMatrixd(const double* m) { glMultMatrixd(m); }

// ---- the renderer's frames

// The renderer's frame functions draw the main globe object's frames (Terrax3D); without it they
// draw nothing.
void COpenGL::DrawFrame() {
  if (Terrax3D) Terrax3D->DrawFrame();
}
void COpenGL::DrawEndScreen() {
  if (Terrax3D) Terrax3D->DrawEndScreen();
}
void COpenGL::IntroAction() {
  if (Terrax3D) Terrax3D->IntroAction();
}
void COpenGL::DrawInterfaceOnly() {
  if (Terrax3D) Terrax3D->DrawInterfaceOnly();
}
void COpenGL::DrawSceneForCapture() {
  if (Terrax3D) Terrax3D->DrawSceneForCapture();
}
void COpenGL::DrawEarthOnly() {
  if (Terrax3D) Terrax3D->DrawEarthOnly();
}

// Draws the three-dimensional part shared by the screen frame and the capture frame. It leaves the
// camera's matrices current, so both callers run Begin2D before their flat drawing. A capture
// ignores the selection mode and writes no step lines to the log.
void C3DTerrax::DrawScene(bool forCapture) {
  COpenGL& gl = *mOpenGL;
  glClearColor(0.05f, 0.05f, 0.1f, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  if (gl.mGLRenderMode == GL_SELECT && !forCapture) {
    gl.SetPickPerspective();
  } else {
    gl.SetPerspective();
    glEnable(GL_LIGHTING);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  SetDefaultMaterial();

  glClear(GL_DEPTH_BUFFER_BIT);
  SetCamera();
  // Read back only after SetPerspective and SetCamera have run, because DrawErde tests its tiles
  // against these matrices. Reading them earlier would judge the tiles by another camera.
  glGetDoublev(GL_MODELVIEW_MATRIX, gl.mModelview);
  glGetDoublev(GL_PROJECTION_MATRIX, gl.mProjection);
  glGetIntegerv(GL_VIEWPORT, gl.mViewport);

  CDebug log = gDebug;
  auto step = [&](const char* line) {
    if (!forCapture) log << line << DEBUG_ENDL;
  };
  DrawErde();
  step("DrawErde ok");
  DrawLines();
  step("DrawLines ok");
  DrawDrawLines();
  step("DrawDrawLines ok");
  SetDefaultMaterial();
  UpdateLonLat();
  DrawObjectLists();
  step("DrawObjectLists ok");
  DrawTessObjects();
  DrawSigns();
  step("DrawSigns ok");
  DrawStringList();
  step("DrawStringList ok");
}

void C3DTerrax::DrawFrame() {
  COpenGL& gl = *mOpenGL;
  DrawScene(false);

  Begin2D();
  DrawTowns();
  gDebug << "DrawTowns ok" << DEBUG_ENDL;
  DrawGradnetzText();
  gDebug << "DrawGradnetzText ok" << DEBUG_ENDL;
  DrawThumbnails();
  gDebug << "DrawThumbnails ok" << DEBUG_ENDL;
  DrawToolCursor();
  DrawMeasureText();
  DrawInterface();
  gDebug << "DrawInterface ok" << DEBUG_ENDL;

  // The small globe needs its own perspective, which replaces the flat set-up, and it also moves
  // the viewport. That is why Begin2D runs a second time before the crosshair.
  gl.SetPerspectiveNearFar(0.001f, 100.0f);
  DrawOrientationGlobe();

  Begin2D();
  DrawBackdraw();
  glTranslatef(0, -2.5f, 0);
  DrawCrosshair();

  if (!gContext.mPrintGL) {
    gl.SwapBuffers();
    return;
  }
  // Print mode writes the first frame whose tiles are all loaded, or, when they have not all come
  // within the wait, the frame of what has arrived, with the missing tiles named.
  const uint64_t now = plat::TickCount();
  // Zero means that the wait has not begun, so the time counts from the first print frame and not
  // from the program start. With a start at 1000 and a wait of 500, ticks from 1500 on are late.
  if (!mPrintStart) mPrintStart = now;
  const bool late = now - mPrintStart >= mPrintWaitMs;
  // Returning here neither writes nor shows anything; the next frame makes the test again with the
  // same start time.
  if (!gl.mFrameComplete && !late) return;
  if (!gl.mFrameComplete) {
    std::string missing;
    for (const STileRequest& e : mTileRequests.Entries()) {
      // Requests that are cached or past the limit are not listed as missing. The list can
      // therefore stay empty although the frame is incomplete, which the message below reports as
      // "none known".
      if (e.state == kRequestCached || e.state == kRequestPastLimit) continue;
      char tile[64];
      std::snprintf(tile, sizeof tile, " L=%d x=%d y=%d", e.level, e.x, e.y);
      missing += tile;
    }
    gDebug << "***** print: tiles missing after " << mPrintWaitMs << " ms:" << missing.c_str() << DEBUG_ENDL;
    std::fprintf(stderr, "TerraxMinoka -print: written without every tile, missing:%s\n",
                 missing.empty() ? " (none known)" : missing.c_str());
    std::fflush(stderr);
  }
  // The exit code tells only whether the picture was written: a late frame with missing tiles
  // still ends with 0.
  plat::ExitProcess(gl.WriteScreenshotTga(gContext.mPrintFile.c_str()) ? 0 : 1);
}

// Unlike DrawFrame, this adds the credits, leaves out the interface, the tool cursor and the
// orientation globe, and does not swap the buffers.
void C3DTerrax::DrawSceneForCapture() {
  DrawScene(true);
  Begin2D();
  DrawTowns();
  DrawGradnetzText();
  DrawCredits();
  DrawThumbnails();
}

void C3DTerrax::DrawEndScreen() {
  // In print mode neither this screen nor IntroAction clears or swaps the buffers.
  if (gContext.mPrintGL) return;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  Begin2D();
  glColor3f(1, 1, 1);
  DrawInterfaceOnly();
  glFlush();
  mOpenGL->SwapBuffers();
}

void C3DTerrax::IntroAction() {
  if (gContext.mPrintGL) return;
  gDebug << "COpenGL::IntroAction START" << DEBUG_ENDL;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Begin2D();
  glColor3f(1, 1, 1);
  gDebug << "  Terrax3D->DrawInterface START" << DEBUG_ENDL;
  DrawInterface();
  plat::SleepMs(1);
  glFlush();
  mOpenGL->SwapBuffers();
  gDebug << "COpenGL::IntroAction OK" << DEBUG_ENDL;
}

void C3DTerrax::DrawEarthOnly() {
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  mOpenGL->SetPerspective();
  SetCamera();
  // Lighting would shade the position texture, and its red and green values would no longer equal
  // the texel's row and column.
  glDisable(GL_LIGHTING);
  DrawPositionPatch();
}

// ---- the globe's steps

void C3DTerrax::DrawErde() {
  COpenGL& gl = *mOpenGL;
  CGL_EllipsoidPatched* base = mErde[0];
  const int baseMode = mShadedMode ? 2 : 0;
  // What each level's ellipsoid can show under the camera of the frame (DrawScene read its matrices).
  const bool backFacesCulled = mSkipHiddenTiles && CTileVisibility::BackFacesCulled();
  // Filled on first use, one for each level that is tested, because each level's ellipsoid has its
  // own matrix. The entries hold the matrices of this frame and so must not outlive the call.
  std::unique_ptr<CTileVisibility> visibility[kLevelCount];
  auto canShow = [&](int level, const CSegment& tile) {
    if (!mSkipHiddenTiles) return true;
    if (!visibility[level]) {
      visibility[level] = std::make_unique<CTileVisibility>(gl.mModelview, mErde[level]->mMatrix, gl.mProjection,
                                                            gl.mViewport[2], gl.mViewport[3], backFacesCulled);
    }
    return visibility[level]->CanShow(*mErde[level], tile);
  };
  auto drawBase = [&] {
    if (!base) return;
    glPushMatrix();
    glMultMatrixd(base->mMatrix);
    base->ArrayDraw(baseMode, [&](const CSegment& tile) { return canShow(0, tile); });
    glPopMatrix();
  };
  // Level 0 draws the base earth without cached tiles, so it needs no stencil and returns before
  // the stencil test is enabled.
  if (mLevel == 0) {
    glColor3f(1, 1, 1);
    drawBase();
    DrawDocumentPatches();
    DrawGradnetz();
    return;
  }

  // Tiles of the current level mark the stencil wherever they pass the depth test; every other
  // tile, and the base earth last, draws only where nothing was drawn before. The slots come finest
  // first, so a coarser tile never covers a finer one at the same place.
  glEnable(GL_STENCIL_TEST);
  // Marks left from the previous frame would keep coarser tiles and the base earth from being
  // drawn at those places.
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_NOTEQUAL, 1, 1);
  const bool relief = mLevel >= 5 && mLevel <= 9 && IsOption(OPTION_PROFILE);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  if (mShadedMode) {
    glEnable(GL_LIGHTING);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1};
    SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
  } else {
    glEnable(GL_TEXTURE_2D);
  }
  // The reference value 1 is written only where a fragment passes both the stencil and the depth
  // test. A hidden fragment leaves no mark, so something else may still fill that place.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);

  const std::vector<STextureSlot*>& sorted = mTextureCache.Sorted();
  if (!sorted.empty()) {
    ClientArrays(true);
    for (const STextureSlot* slot : sorted) {
      // A slot that is not loaded leaves no mark either, so a coarser tile or the base earth fills
      // its place until the texture arrives.
      if (!(slot->flags & kSlotLoaded)) continue;
      const int level = slot->tile.level;
      if (!IsValidLevel(level) || !mErde[level]) continue;
      const bool reliefDrawn = relief && slot->relief;
      // A tile drawn with its relief skips the visibility test, because that test is given the
      // level's ellipsoid and the tile but not the relief, whose own geometry is what gets drawn.
      if (!reliefDrawn && !canShow(level, slot->tile)) continue;
      glBindTexture(GL_TEXTURE_2D, slot->texture);
      glPushMatrix();
      glMultMatrixd(mErde[level]->mMatrix);
      // With mLevel 7, a level 7 tile ignores the marks and sets them. A level 6 tile then passes
      // only where the stencil is still 0, and marks what it draws against level 5 and the base
      // earth.
      glStencilFunc(level == mLevel ? GL_ALWAYS : GL_NOTEQUAL, 1, 1);
      if (reliefDrawn) {
        glPushMatrix();
        glMultMatrixd(slot->relief->mMatrix);
        slot->relief->CallList();
        glPopMatrix();
        glStencilFunc(GL_NOTEQUAL, 1, 1);
        glDepthFunc(GL_LESS);
      } else {
        mErde[level]->DrawTile(slot->tile, mOpenGL->mMaxAnisotropy, 0);
      }
      glBindTexture(GL_TEXTURE_2D, 0);
      glPopMatrix();
    }
    ClientArrays(false);
    glDisable(GL_TEXTURE_2D);
  }

  glDepthFunc(GL_LESS);
  glStencilFunc(GL_NOTEQUAL, 1, 1);
  // Drawn last under GL_NOTEQUAL, the base earth fills just the places that no tile has marked.
  // Drawing it first would mark them and shut out the coarser tiles.
  drawBase();
  glDisable(GL_STENCIL_TEST);

  // The urban areas appear below 2500 km; exactly 2500 does not count. With the depth test off
  // they are painted over the finished earth whatever their depth, and with lighting off they keep
  // one flat colour.
  if (IsOption(OPTION_URBANSPRAWLS) && gContext.gZoomDistanceKm < 2500) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 0.6f, 0.5f, 1.0f);
    if (mSprawlsLoaded) mSprawls.Draw();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    SetMaterial(GL_EMISSION, 0, 0, 0, 1);
  }
  // The shaded mode's grey or the colour of the urban areas could otherwise carry over into the
  // patches and the grid.
  SetDefaultMaterial();
  DrawDocumentPatches();
  DrawGradnetz();
}

void C3DTerrax::DrawDocumentPatches() { DrawDocumentPatchList(mDocumentPatches, mLevel, mDocumentOpacity); }

void C3DTerrax::DrawCredits() {
  const float w = static_cast<float>(gHostBlock.mWidth);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.09f, 0.14f, 0.19f, 0.2f);
  // Measured from the right edge so that the credits stay in the corner: at a width of 1000 the
  // box spans x 796 to 986 and the text starts at 800.
  DrawRectQuad(w - 204, 16, w - 14, 32);
  glColor4f(1, 1, 1, 1);
  DrawText(kPublisherCredit, w - 200, 20);
  if (mLevel > 9) DrawText(kImageryCredit, w - 200, 10);
  glDisable(GL_BLEND);
}

void C3DTerrax::DrawText(const char* text, float x, float y) {
  // The globe's text goes through the interface's font resource "verdana12" (registered
  // reference 2).
  SZ3DcomData* font = gReslistInterface ? gReslistInterface->Reference(REF_VERDANA12) : nullptr;
  if (!font || !text) return;
  SZ3DcomData& record = *font;
  // The record is the shared font resource, so text and position are only lent to it for this one
  // command.
  record.mData = const_cast<char*>(text);
  record.mX = x;
  record.mY = y;
  glEnable(GL_TEXTURE_2D);
  InterfaceCommand(EZ3DcomDrawText, &record);
  glDisable(GL_TEXTURE_2D);
  // The text belongs to the caller; a pointer left in the shared record could outlast it.
  record.mData = nullptr;
}

// The legend picture for the current client size, at the large legend's scroll offsets.
void C3DTerrax::DrawThumbnails() { LayoutLegend(mLegendOffsetX, mLegendOffsetY); }

void C3DTerrax::DrawInterfaceOnly() {
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  // The cursor is set even when no interface is bound; only the drawing below depends on that.
  if (gMainWindowCalls.setCursor) gMainWindowCalls.setCursor(gMainWindow.mArrowCursor);
  if (gReslistInterface && gReslistInterface->IsBound()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    InterfaceCommand(EZ3DcomDraw, nullptr);
  }
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
}

void C3DTerrax::DrawOrientationGlobe() {
  if (mOrientationGlobeHidden) return;
  SetMaterial(GL_SPECULAR, 1, 1, 1, 1);
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  SetMaterial(GL_AMBIENT, 0, 0, 0, 1);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
  SetLight(GL_LIGHT0, GL_DIFFUSE, 1, 1, 1, 1);
  SetLight(GL_LIGHT0, GL_SPECULAR, 0.5f, 0.5f, 0.5f, 1);
  SetLight(GL_LIGHT1, GL_DIFFUSE, 1, 1, 1, 1);
  SetLight(GL_LIGHT1, GL_SPECULAR, 0, 0, 0, 1);
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  glLoadIdentity();
  mOrientationCamera.LookAt();
  glEnable(GL_LIGHTING);
  // A fourth component of 0 makes this a directional light. OpenGL transforms it by the current
  // modelview matrix, so it is set after LookAt but before the rotations; otherwise the light
  // would turn with the globe.
  SetLight(GL_LIGHT0, GL_POSITION, 750, 500, -150, 0);
  SetLight(GL_LIGHT1, GL_POSITION, -250, -250, -250, 0);
  const GLfloat ambient[4] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glEnable(GL_LIGHT1);
  const plat::RECT& client = gMainWindow.mClientRect;
  // The viewport is centred 201 pixels from the right edge and 62 from the top. For a client area
  // of 1000 by 800 and an aspect of 1, s is 112, x is 799 - 56 = 743 and y is 738 - 56 = 682.
  const float s = 112 * mOpenGL->mAspect;
  const int x = static_cast<int>((client.right - client.left - 201) - s / 2);
  const int y = static_cast<int>((client.bottom - client.top - 62) - 56);
  glViewport(x, y, static_cast<int>(s), 112);
  // The matrix multiplied last acts on the vertices first: the globe's own matrix, the quarter
  // turn, the view camera's rotation, then the Y, X and Z turns. Reordering these calls would give
  // another orientation.
  glRotated(mRotZ, 0, 0, 1);
  glRotated(mRotX, 1, 0, 0);
  glRotated(mRotY, 0, 1, 0);
  glMultMatrixd(gContext.mCamera.mRotation.mMatrix);
  glEnable(GL_TEXTURE_2D);
  glRotated(90, 0, 1, 0);
  glMultMatrixd(mErdeSmall.mMatrix);
  mErdeSmall.Draw();
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHT1);
}

// Builds a texture whose colour names its own texel: row 10, column 200 holds red 10, green 200,
// blue 255. The size of 256 lets row and column each fit one byte exactly.
void C3DTerrax::CreatePositionTexture() {
  constexpr int kSize = 256;
  std::vector<unsigned char> ramp(static_cast<size_t>(kSize) * kSize * 3);
  for (int i = 0; i < kSize; ++i) {
    for (int j = 0; j < kSize; ++j) {
      unsigned char* p = &ramp[(static_cast<size_t>(i) * kSize + j) * 3];
      p[0] = static_cast<unsigned char>(i);
      p[1] = static_cast<unsigned char>(j);
      p[2] = 255;
    }
  }
  CGL_Texture texture;
  texture.CreateFromRGB(ramp.data(), kSize, kSize, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  mPositionTile.mTexture = texture.mId;
}

void C3DTerrax::DrawPositionPatch() {
  const int level = mPositionTile.level;  // the tile's own level: the pick may be of another than mLevel
  if (!IsValidLevel(level) || !mErde[level]) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  // Blending would mix the position colours with what is already in the buffer and falsify the row
  // and column they carry.
  glDisable(GL_BLEND);
  glPushMatrix();
  SetDefaultMaterial();
  ClientArrays(true);
  glMultMatrixd(mErde[level]->mMatrix);
  glBindTexture(GL_TEXTURE_2D, mPositionTile.mTexture);
  mErde[level]->DrawTile(mPositionTile, 0, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  ClientArrays(false);
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}

// Ids 28 to 33 map to bytes 1 to 6, so 30 switches byte 3, and 34 switches byte 8. Any other id
// leaves the byte at -1 and changes nothing.
void C3DTerrax::SetDisplayOption(int id, bool on) {
  int byte = -1;
  if (id >= 28 && id <= 33) byte = id - 27;  // the six town classes: bytes 1 to 6
  if (id == 34) byte = 8;                    // the airports
  if (byte >= 0) mTownDrawState[byte] = on ? 1 : 0;
}
