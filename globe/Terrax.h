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
#include "globe/GlobeFonts.h"
#include "globe/Gradnetz.h"
#include "globe/LevelOfDetail.h"
#include "globe/SegmentList.h"
#include "globe/TerraxParameter.h"
#include "globe/TextureCache.h"
#include "globe/TownDrawing.h"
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

  // The overlays: line layers and their line tiles, town tiles and their drawing, the graticule,
  // the globe's fonts and its label lists.

  // Switches a line layer: on, its visible word and a reload of every overlay tile and tile
  // texture; off, its tiles go at once (the worker stopped first), then its visible word.
  void SetLineLayer(int layer, bool on);
  // Stops the worker, marks every tile texture for fetching again, removes every line tile and asks
  // for a streaming round.
  void ReloadAllSegments();
  // The streaming round's overlay step (window thread, worker idle): drops the overlay tiles no
  // longer needed, then creates the new line and town tiles of the visible tiles of mLevel.
  void LoadLineSegments();
  // Removes the overlay tiles that are neither visible nor held by a loaded texture cache slot.
  void RemoveUnusedLineSegments();
  // After each worker pass: which line tile draws each shared polyline of mLevel.
  void MarkDrawablePolylines();
  // Worker thread: both lists fetch their new tiles, the line tiles first, then both vectors of new
  // tiles are emptied; after an aborted pass only the emptying runs (the town list's first).
  void FetchNewOverlaySegments();
  void ClearNewOverlaySegments();
  // Frame steps: the line layers (between the earth and the drawings); the towns and airports and
  // the graticule's labels (2D phase); the graticule's lines (last step of the earth).
  void DrawLines();
  void DrawTowns();
  void DrawGradnetz();
  void DrawGradnetzText();
  // What the town drawing reads of the last frame: the renderer's matrices, the window, the view.
  STownView TownView() const;

  // Start-up: the six label fonts; font 9, 10 or 11 (another id loads nothing); the place names
  // from the label file of the EDITLIST setting.
  void LoadStringListFonts();
  void SetFont(int fontId);
  void LoadTextLists();
  // The frame step of both label lists; their visibility for the current tiles and zoom distance.
  void DrawStringList();
  void UpdateVisibleStrings();
  // The view's heading changed: the labels of both lists read upright for the heading (reversed
  // while it lies strictly between 90 and 270 degrees), their visibility recomputed when that
  // changes.
  void UpdateReadingDirection();

  // Defined by the code of the other parts of the program: the server link, the streaming, the
  // view, the interaction tools.
  bool DownloadFile(const char* serverPath, const char* localFile);
  void ShowMessageKnot(const char* line1, const char* line2);
  void HideMessageKnot();
  GLuint* CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params);
  void InitButtonMapLegend();
  void InitButtonMapMain();
  void InterfaceRequest(int kind, int a, int b);
  void ExecuteCommand(int buttonId, int argument);
  void SwitchLandschaftsName(int id, bool on);
  void UpdateUserLegendBox();
  void StopTextureThread();
  void DebugShowVisibleSegments();
  // mCenterLon and mCenterLat from the view (with tile, the centre's tile at mLevel).
  void UpdateLonLat(int32_t* tile = nullptr);
  // Window coordinates of a point on the globe's surface in the last frame; z may be null.
  void ProjectLonLat(float lon, float lat, float* x, float* y, float* z);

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

  // The view and the streaming.
  float mCenterLon = 0.0f;  // the view centre, refreshed every frame (UpdateLonLat)
  float mCenterLat = 0.0f;
  CTextureCache mTextureCache;  // 256 slots of 256 x 256
  bool mFlyToActive = false;    // the fly-to mark, which hides the towns
  // The documents: one is shown (no line layers, no graticule); its towns are drawn with it.
  int32_t mDocumentActive = 0;
  bool mDocumentShowTowns = false;

  // The overlays. The fetch settings come first: both lists point at them.
  SOverlayFetch mOverlayFetch;
  CLineSegmentList mLineSegmentList{&mOverlayFetch};  // the line tiles
  CLineSegmentList mTextSegmentList{&mOverlayFetch};  // the town tiles
  CGL_GradSegmentList mGradSegmentList;               // the graticule's arcs of the last frame
  std::vector<SGradnetzText> mGradnetzTexts;          // its labels, refilled by every DrawGradnetz
  STextureParams mLabelFontParams{};                  // the textures of LoadStringListFonts
  STextureParams mSmallFontParams{};                  // the textures of SetFont
  // The label fonts, mLabelFonts.mUserTextFont the one of the user texts; font 11. The atlases
  // belong to mTableauList. Fonts 9 and 10 are gTownFont and gTownFontSelected.
  SLabelFonts mLabelFonts;
  CTextureTableau* mGradnetzFont = nullptr;
  // While set, no label of either list is drawn and their visibility is not recomputed.
  bool mLabelHold = false;
};

// Front and back material: diffuse white, ambient and emission black; the current colour white.
void SetDefaultMaterial();
// The label lists' scale: gZoomDistanceKm / 90.
float GetLabelScale();

// Defined by the globe's overlay code: the line layer's visible flag; clip plane 0 through the
// globe's centre plane, so that what lies behind the globe is not drawn.
void SetLineLayerVisible(int layer, bool on);
void SetBackClipPlane();
