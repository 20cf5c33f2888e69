// The main globe object: the one object that owns the globe program's state. Its base holds the
// persistent parameters; its members are the renderer, every drawable of the scene, the interface
// records, the document and streaming state and the caches of the view. The start-up creates it once
// and keeps it in Terrax3D; it is never destroyed while the program runs. Its methods are spread over
// the code that uses its data (globe/, content/, interaction/).
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/FileCache.h"
#include "globe/LevelOfDetail.h"
#include "globe/TerraxParameter.h"
#include "globe/TexLoadList.h"
#include "globe/TextureCache.h"
#include "globe/TextureThread.h"
#include "globe/TileRequests.h"
#include "graphics/DocumentPatch.h"
#include "graphics/DrawLine.h"
#include "graphics/Ellipsoid.h"
#include "graphics/GLObject.h"
#include "graphics/Geometry.h"
#include "graphics/Model3D.h"
#include "graphics/Patch.h"
#include "graphics/ProfilePatch.h"
#include "graphics/Renderer.h"
#include "graphics/ScreenRect.h"
#include "graphics/Segment.h"
#include "graphics/StringList.h"
#include "graphics/TessObject.h"
#include "graphics/Texture.h"
#include "graphics/TextureTableau.h"
#include "graphics/TriangleMesh.h"
#include "platform/messages.h"
#include "uiresources/Z3DResourceList.h"

// The user record: its first word points at the user name that scenes name as their owner.
struct SUserRecord {
  const char* mUserName;
  intptr_t mWord2;
  intptr_t mWord3;
};
// Zeroes the three words.
void ClearUserRecord(SUserRecord& record);

// The pen or line style that new strokes of a drawing tool get.
struct SDrawStyle {
  float mWidth;
  float mColor[4];  // red, green, blue, alpha
};

// The relief patches drawn over the tiles of the finest relief level.
constexpr int kProfilePatchCount = 256;

// The shape of one level's two ellipsoids: the tiled earth and the one that draws the candidate
// tiles of the picking passes. Segments run once round (longitude) and pole to pole (latitude); tiles
// are the tile grid's columns and rows.
struct SLevelShape {
  int mLonSegments, mLatSegments;
  int mTileColumns, mTileRows;
  int mTestLonSegments, mTestLatSegments;
  int mTestTileColumns, mTestTileRows;
};
extern const SLevelShape gLevelShapes[kLevelCount];
// Radius and colour of every level's ellipsoids and of the relief patches.
constexpr float kEarthRadius = 25.0f;
extern const float kEarthColor[4];

class C3DTerrax : public CTerraxParameter {
 public:
  // A pass that brought no tile is followed by the next round only after this many ticks, doubled
  // with every further such pass up to kLastRetryTicks (about 15 s at 16 ms a tick).
  static constexpr int32_t kFirstRetryTicks = 30;
  static constexpr int32_t kLastRetryTicks = 960;
  // Print mode waits at most this long for the visible tiles.
  static constexpr uint32_t kPrintWaitMs = 60000;

  // Everything empty, the renderer made (no context yet), render mode 3, ready; no OpenGL call
  // beyond the spheres' GLU quadrics.
  C3DTerrax();
  ~C3DTerrax();
  C3DTerrax(const C3DTerrax&) = delete;
  C3DTerrax& operator=(const C3DTerrax&) = delete;

  // The main object: drawings, picking, files.

  // The frame step of the user drawings and the measuring strokes; with no stroke it touches no state.
  void DrawDrawLines();
  // The visible tile of the current level under the window point (y from the top): true and *out
  // set; false over the background or with no visible tile of the level, *out unchanged.
  bool PickSegment(int x, int y, CSegment* out);
  // True when the file exists; otherwise the message "Datei nicht gefunden: %s" and false.
  bool CheckFile(const char* name);

  // The federal-state edition and the window.

  // Both atlas codes and the map type to their start values, then the edition from the registry and
  // its atlas code. Runs right after the parameters are read.
  void SetUserAtlasCode();
  // The main window's title: the product title and the edition's suffix.
  void SetWindowTitle();
  static bool IsRegionalAtlasCode(int32_t code);

  // The earth objects of start-up.

  // mErde of every level and the base map's 10 x 5 textures on level 0.
  void InitErde();
  // mErdeSegments of every level.
  void InitErde2();
  // Makes the 256 relief patches (once) and shapes each: built, not visible.
  void InitProfilePatches();
  // Sets mMaxLevel and mZoomMin for the map type and returns the path of the level-0 base map in the
  // cache folder, downloading it first when it is missing.
  std::string GetBaseTextureFile();
  // Loads the urban areas once; a file that cannot be read is tried again at the next call.
  void LoadSprawls();

  // The interface from the parameters.

  // Sets the interface's buttons, option groups and the globe's drawing objects from the parameters;
  // the ready flag is false meanwhile.
  void SetTerraxFlags();
  // Disables the interface elements of the disable list and, unless the edition's code is a regional
  // one, the federal-state chooser.
  void DisableConfiguredElements();
  // The interface operations these steps use: the button of that name to pressed or released; the
  // option of that name selected in the option group of that name.
  void SetButtonState(const char* name, bool pressed);
  void InterfaceSetOptionButton(const char* group, const char* option);

  // Levels of detail.

  // The level for the zoom distance (mLevel), capped by mMaxLevel; the clip planes follow a change.
  int GetLevelParams();
  // The level's near and far planes to the renderer (levels outside 0 to 14: those of level 0);
  // without a level, those of mLevel.
  void SetLevelClipPlanes(int level);
  void SetLevelClipPlanes();
  // Switches the base map: the worker stops, every slot is fetched anew, the base map's textures and
  // level limits change, a round follows.
  void SetMapType(int type);
  // mCenterLon and mCenterLat from the view's rotations; with tile (two ints), the x and y of the
  // centre's tile at mLevel.
  void UpdateLonLat(int32_t* tile = nullptr);

  // Visible tiles, found by feedback passes on the window thread (the context current).

  // Fills mVisibleSegmentsSet and mVisibleSegmentList for the target level a (0 to 14; anything
  // else leaves both empty).
  void GetVisibleSegments(int a);
  // One tile, unless rejected; from level 10 on also its eight neighbours.
  void AddVisibleSegment(const CSegment& tile);
  // The children of a tile at the next level into the set.
  static void AddChildSegments(const CSegment& tile, std::set<CSegment>& children);
  // Draws the candidate list at mTestLevel for the feedback pass (GL_FEEDBACK) or the colour pass
  // (GL_SELECT).
  void DrawErdeSegmentList(GLenum renderMode);
  void DebugShowVisibleSegments();

  // The texture cache's upload and the streaming round.

  // The handler of the worker's hand-over (WM_USER+2): uploads the fetched tiles into their slots,
  // rejects empty ones, and decides whether a further round follows.
  void LoadTextureCache();
  // Erases every element of the tile request list (the worker must be idle or stopped).
  void ClearTexLoadList();
  // The relief geometry of an uploaded tile whose record carried heights (relief option on).
  void CreateProfileTexElem(CTexLoadElem& element);
  // One streaming round; false when the worker was busy and nothing was done.
  bool ReloadCache2();
  // The round's requests from the visible tiles, into the request list.
  void InitCacheLoading();
  // The worker runs a pass or has been asked for one.
  bool IsLoaderBusy();
  // The tile disk cache at start-up: compaction above 64 MiB (with its intro frames), then the index.
  void InitTileDiskCache();

  // The texture worker.

  // Starts the worker (start-up; the stop protocol starts a new one when it gives one up).
  void StartTextureThread();
  // The stop protocol: on return the worker is idle and the request list the window thread's.
  void StopTextureThread();

  // The split base-map textures.

  // The RGB picture cut into columns x rows patch textures, row-major from the top left; names 0
  // when the file cannot be read as an RGB picture. The array is new[], kept for the whole run.
  GLuint* CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params);
  // Loads the patches of another picture into the textures (re-specified when its size differs).
  void ReplaceSplitTextures(const char* file, GLuint* textures, int columns, int rows);

  // Frame composition: the renderer's frames, which draw the globe's objects in their order, and
  // the globe's drawing steps. The OpenGL context is current.

  // The 3D part of a frame: clear, projection, camera (its matrices kept in the renderer), the earth,
  // the line layers, the drawings, the objects, the signs and the labels.
  void DrawScene(bool forCapture);
  void DrawFrame();            // the globe view; in print mode the first complete frame is written
  void DrawSceneForCapture();  // the scene without interface and cursor, with the credit strip
  void DrawEndScreen();        // render mode 2
  void IntroAction();          // one interface-only frame during start-up
  void DrawEarthOnly();        // the position tile alone, for the measuring tools
  void SetCamera();            // the camera step of every pass
  void Begin2D();              // window pixels, origin bottom left
  void DrawErde();
  void DrawDocumentPatches();
  void DrawCredits();
  void DrawText(const char* text, float x, float y);
  void DrawThumbnails();
  void DrawInterfaceOnly();
  void DrawOrientationGlobe();
  void CreatePositionTexture();
  void DrawPositionPatch();
  // The byte of mTownDrawState that belongs to a legend button id (28 to 34); other ids do nothing.
  void SetDisplayOption(int id, uint8_t value);

  // View motion and animated objects.

  // Turns the view by a movement in degrees, with the latitude limit and the inertia's steps.
  void RotateGlobe(float dx, float dy);
  // One step of the fly-to; false when no step remains.
  bool FlyStep();
  // Window coordinates of a point on the globe's surface in the last frame; z may be null.
  void ProjectLonLat(float lon, float lat, float* x, float* y, float* z);
  void StartAnimation(int number);
  // A placed 3D model from the file; *out gets the element when the model loaded.
  void Activate3DObject(C3DObjectListElem** out, const char* file, float radius, float scale, const float* colour);

  // Defined by the code of the other parts of the program: the server link, the overlays, the
  // documents, the interaction tools.
  bool DownloadFile(const char* serverPath, const char* localFile);
  void ShowMessageKnot(const char* line1, const char* line2);
  void HideMessageKnot();
  // The frame steps and streaming steps of the overlays (line layers, towns, graticule, labels).
  void DrawLines();
  void DrawTowns();
  void DrawGradnetz();
  void DrawGradnetzText();
  void DrawStringList();
  void DrawObjectLists();
  void UpdateVisibleStrings();
  void LoadLineSegments();
  void RemoveUnusedLineSegments();
  void MarkDrawablePolylines();  // the line tile list's, for mLevel
  // Worker thread: the overlay lists fetch their new tiles, then both vectors of new tiles are
  // emptied; the second only empties them (after an aborted pass).
  void FetchNewOverlaySegments();
  void ClearNewOverlaySegments();
  // The documents.
  void UpdateDocumentProfiles();
  void LayoutLegend(int width, int height);
  // The interaction tools: their frame steps, the view action and the interface helpers.
  void DrawInterface();
  void DrawBackdraw();
  void DrawTessObjects();
  void DrawSigns();
  void DrawToolCursor();
  void DrawMeasureText();
  void SetHeading();
  void UpdateAnimationState();
  void InitButtonMapLegend();
  void InitButtonMapMain();
  void InterfaceRequest(int kind, int a, int b);
  void ExecuteCommand(int buttonId, int argument);
  void SwitchLandschaftsName(int id, bool on);
  void UpdateUserLegendBox();

  // The start-up of the program (its own steps, defined with the program's entry).

  // The OpenGL context on the window, or off screen in print mode; it stays current on the window
  // thread for the whole run. False when no context could be made.
  bool InitTerrax(plat::GLWindow* window, int width, int height);
  // Every object of the globe, the caches, the worker threads and the first interface state, with an
  // intro frame of the interface after each stage.
  void InitObjects();
  // The load bar's width := fullWidth x percent / 100, at most fullWidth.
  void SetLoadBar(SZ3DcomData* bar, int percent, int fullWidth);

  // Defined by the code of the other parts of the program, which the window procedure, the message
  // loop and the start-up call: the frame update and the window's events (interaction tools), the
  // server test (server link), the overlays' fonts and labels.
  bool TestServer();
  // The element (a placed child, or a resource of the flat list) registered for the frame; a name the
  // interface lacks throws CException {1, name}.
  void RegisterChild(const char* name);
  void RegisterResource(const char* name);
  void SetText(const char* name, const char* text);
  void TimerTick(uintptr_t timerId, bool fromWindowProc);
  void Redraw();
  void OnResize(plat::GLWindow* window, int width, int height, bool redraw);
  void OnCloseRequest();
  void GetMinMaxInfo(plat::MINMAXINFO* info);
  void NcMouseMove(intptr_t point);
  void MouseMove(intptr_t point);
  void LeftButtonDown(intptr_t point);
  void LeftButtonUp(intptr_t point);
  void RightButtonDown(intptr_t point);
  void RightButtonUp();
  void MiddleButtonDown(intptr_t point);
  void MiddleButtonUp();
  void MouseWheel(int delta, bool redraw);
  void KeyDown(uintptr_t key, intptr_t flags);
  void KeyUp(uintptr_t key);
  void WmChar(uintptr_t character, intptr_t flags);
  void OnGmsg(uintptr_t code, intptr_t data);
  // Whiteboard input: true when the message was the board's.
  bool PollBoard(plat::GLWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void ProcessPipeMessage(uintptr_t size, char* payload);
  void CreatePipe();
  void LoadStringListFonts();
  void SetFont(int fontId);
  void LoadTextLists();
  void InitSigns();
  void InitSignTableau();
  void EndControlDrag();
  void Action(int zoomStep, int mode);
  void UpdateZoomSlider();
  void ShowMainKnot();
  // Saves "settings.txt" (with saveSettings), releases the OpenGL context and closes the server
  // connection.
  void Finish(bool saveSettings);

  // Members, in the order of the object.
  std::string mText;  // a text of the interaction tools and the scenes
  SUserRecord mUserRecord;
  std::vector<std::string> mDisableList;  // element names of the server configuration's DISABLE records
  CGL_DrawLine mMeasureDrawing;           // the measuring tool's lines
  CGL_PatchChild mPatchChild;
  COpenGL* mOpenGL;  // made by the constructor, never freed
  CGL_StringList mPlaceNames;
  CGL_StringList mUserTexts;
  std::vector<CGL_DocumentPatch*> mDocumentPatches;
  std::vector<int> mIntVectors[3];
  std::vector<CRectT<int>> mRects;
  std::vector<SZ3DcomData*> mRegisteredRefs;  // interface elements addressed by index
  std::map<std::string, SZ3DcomData*> mRefMap;
  SCamera mOrientationCamera;  // the camera of the small orientation globe
  C3DObjectList m3DObjectLists[4];
  CGL_TexturePatchList mTexturePatches;
  std::set<CSegment> mVisibleSegmentsSet;
  std::vector<CSegment> mVisibleSegmentList;
  std::set<CSegment> mRejectedSegmentsSet;
  CGL_EllipsoidPatched* mErde[kLevelCount];          // the tiled earth of each level; made once, never freed
  CGL_EllipsoidPatched* mErdeSegments[kLevelCount];  // draws the candidate tiles of each level
  CGL_Sphere mErdeSmall;  // the small orientation globe
  CGL_Sphere mSphere2;
  CGL_Object mFrameObjects[3];
  CGL_ProfilePatch* mProfilePatches;  // kProfilePatchCount of them once start-up made them; never freed
  CGL_TriangleObject mSprawls;        // the urban areas
  bool mSprawlsLoaded;
  std::vector<CGL_TriangleObject*> mTriangleObjects;
  std::list<CGL_TessObject*> mTessObjects;  // the user's filled polygons
  CGL_PolyLines mPolyLines[2];
  CGL_DrawLine mDrawLine;   // the drawings of the pen, line and polygon tools
  CGL_DrawLine mDrawLine2;  // the interaction tools' second drawing
  CGL_Sphere mSphere3;
  CTableauList mTableauList;
  std::vector<CSegment> mCandidateSegments;  // the tiles that the picking and feedback passes draw
  CFileCache mFileCache;                     // the document file cache

  // Plain fields.
  int32_t mRenderMode;  // 0 the globe view, 2 the end screen, 3 start-up
  int32_t mLevel;       // the current level of detail
  int32_t mMaxLevel;    // the highest level the base map allows
  int32_t mTestLevel;   // the level whose tiles the picking passes draw
  bool mReady;          // false while the interface is set from the parameters: nothing is drawn
  bool mLeftButtonDown;
  bool mRightDrag;
  int32_t mEdition;           // the federal state, 1 to 12
  int32_t mEditionAtlasCode;  // the edition's atlas code (its document file list)
  uint8_t mTownDrawState[256];  // bytes 1 to 6: the town classes shown
  SDrawStyle mPenStyle;
  SDrawStyle mLineStyle;
  GLuint* mBaseTextures;  // the 10 x 5 textures of the level-0 base map; null until made, never freed
  STextureParams mBaseTextureParams;

  // Made by the start-up.
  float mMaxAnisotropy = 1.0f;       // the renderer's, for the globe's textures
  plat::HCURSOR mTurnCursor = nullptr;  // program cursor 125, which the mouse handling shows
  plat::HCURSOR mPenCursor = nullptr;   // program cursor 136
  SFontHandle mFont{};               // the globe's font: Arial 25
  CGL_Texture mMotorwayTextures[2];  // the line layers' motorway texture; the second stays empty
  STextureParams mLabelFontParams{};  // the textures of LoadStringListFonts
  STextureParams mSmallFontParams{};  // the textures of SetFont
  float mStartBox[4] = {0, 0, 0, 0};  // the home box: x0, y0, x1, y1 in degrees, in ascending order

  // The view centre, refreshed every frame (UpdateLonLat).
  float mCenterLon;
  float mCenterLat;
  // The frame update's refresh countdown (ticks until a round, 0: none running) and view-moved mark.
  int32_t mRefreshCountdown;
  bool mViewMoved;
  // The label lists' hold mark: their visibility is not recomputed while it is set.
  bool mLabelHold;
  // The interaction tools' mode flag that hides the orientation globe.
  bool mOrientationGlobeHidden;
  bool mShadedMode;        // the earth lit and untextured
  float mDocTransparency;  // of the document patches, 1.0 opaque

  // Streaming.
  CTextureCache mTextureCache;   // 256 slots of 256 x 256
  CTileRequests mTileRequests;   // the last round's requests and its queued count
  bool mAllTilesLoaded;          // the last round queued nothing or everything
  // Ticks before a round is tried again after a pass in which no tile arrived (offline, or a
  // server that does not answer); it grows with every such pass and falls back when a tile comes.
  int32_t mRetryCountdown;
  // Print mode: the tick of the first frame, and the longest wait for the visible tiles before the
  // frame is written with what has arrived.
  uint64_t mPrintStart;
  uint32_t mPrintWaitMs;
  CTexLoadElem mRequestElems[2];  // two request elements of the object
  // The measuring tools' tile; its texture is the position ramp.
  CTexLoadElem mPositionTile;
  STileFetch mTileFetch;  // what the worker's tile fetch uses

  // View motion.
  double mInertiaLat, mInertiaLon;  // the last turn step, which the inertia continues
  double mTurnLat, mTurnLon;        // the speeds of a turn request
  // The fly-to record, filled when a document is activated.
  int32_t mFlyStep, mFlySteps, mFlyZoomOutSteps;
  float mFlyLon, mFlyLat, mFlyHeading, mFlyTilt, mFlyZoomOut, mFlyZoomIn;
  bool mFlyToActive;  // the fly-to mark, which hides the towns
  CGL_TextureAnimation* mCloudAnimation;    // made on first use, never freed
  CGL_TextureAnimation* mCycloneAnimation;  // made on first use, never freed
  C3DObjectListElem* mActive3DObject;       // the model last activated, or null

  // The texture worker. The last member: it is destroyed first, and its destructor joins every
  // worker before the members a pass uses go.
  CTextureThread mTextureThread;
};

// The globe's steps of the picking passes, for the graphics library's host table: the feedback pass
// of the visible-tile search and the colour pass of ReadPickColor, over Terrax3D's candidate list.
void DrawFeedbackPass(COpenGL& renderer);
void DrawColourPickPass(COpenGL& renderer);

// Brings an angle in degrees into [0, 360) by whole turns (a value that is not finite becomes 0).
void WrapAngle360(double& angle);

// Front and back material: diffuse white, ambient and emission black; the current colour white.
void SetDefaultMaterial();
// The label lists' scale: gZoomDistanceKm / 90.
float GetLabelScale();
void MultMatrixd(const double* m);
// The interaction tools' crosshair in the window's middle.
void DrawCrosshair();

// Defined by the globe's overlay code: the line layer's visible flag; clip plane 0 through the
// globe's centre plane, so that what lies behind the globe is not drawn.
void SetLineLayerVisible(int layer, bool on);
void SetBackClipPlane();
// The town fonts (font 9, and font 10 for the selected town), set by the start-up.
extern CTextureTableau* gTownFont;
extern CTextureTableau* gTownFontSelected;
