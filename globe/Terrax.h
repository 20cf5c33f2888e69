// The main globe object: the one object that owns the globe program's state. Its base holds the
// persistent parameters; its members are the renderer, every drawable of the scene, the interface
// records, the document and streaming state and the caches of the view. The start-up creates it once
// and keeps it in Terrax3D; it is never destroyed while the program runs. Its methods are spread over
// the code that uses its data (globe/, content/, interaction/).
#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/DocumentInfo.h"
#include "content/DocumentList.h"
#include "content/Drucker.h"
#include "content/FileCache.h"
#include "content/PlaceSearch.h"
#include "globe/GlobeFonts.h"
#include "globe/Gradnetz.h"
#include "content/ServerLink.h"
#include "content/SzenenListe.h"
#include "globe/LevelOfDetail.h"
#include "globe/SegmentList.h"
#include "globe/TerraxParameter.h"
#include "globe/TexLoadList.h"
#include "globe/TextureCache.h"
#include "globe/TextureThread.h"
#include "globe/TileRequests.h"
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
#include "interaction/ButtonTables.h"
#include "interaction/DrawingTools.h"
#include "interaction/FlightControl.h"
#include "interaction/InterfaceEvents.h"
#include "interaction/MessKreis.h"
#include "interaction/SignPos.h"
#include "interaction/UserLegendInfo.h"
#include "platform/messages.h"
#include "uiresources/Z3DResourceList.h"

class C3DTerraxPipe;
struct SBoardInterface;
struct SPipeLoad;
struct SPipeGoto;
class CVTOSzene;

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

// The earth's levels of detail, 0 (the whole earth in 10 x 5 tiles) to 14: kLevelCount of
// globe/LevelOfDetail.h.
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
  // The byte of mTownDrawState that belongs to a legend button id (28 to 34) to 1 or 0; other ids do
  // nothing.
  void SetDisplayOption(int id, bool on);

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

  // The frame step of both label lists; their visibility for the current tiles and zoom distance.
  void DrawStringList();
  void UpdateVisibleStrings();
  // The frame step of the first 3D object list (the pen model) and the measuring legs; it leaves the
  // depth test off when there is no leg.
  void DrawObjectLists();

  // ---- The interaction tools (interaction/).

  // The interface operations: each hands one or two commands to the UI library's binding
  // (gReslistInterface) and addresses the element by its name in the UI description; an element
  // that does not exist changes nothing. Nothing is sent while the library is not bound.
  void RegisterChild(const char* name);     // throws CException {1, name} for a missing element
  void RegisterResource(const char* name);  // the same
  void SetText(const char* name, const char* text);
  void SetSliderValue(const char* name, float value);
  void SetImageColor(const char* name, const float rgba[4]);
  void ScrollListToSlider(const char* name);
  bool SetKnotAlpha(const char* name, float alpha);
  void SetChildPos(const char* name, int x, int y, bool move);
  void SetChildPosClamped(const char* name, int x, int y, int marginX, int marginY, bool move);
  void GetChildPos(const char* name, int* x, int* y);
  void InterfaceSetOptionButton(const char* group, const char* option);
  int32_t ActivateResource(const char* name, bool on);
  int32_t ShowKnot(const char* name, bool on);
  void ResetRadioGroup(const char* name);
  void ReleaseButton(const char* name);
  void PressButton(const char* name, bool doIt);
  void SetButtonState(const char* name, bool pressed);
  bool GetButtonState(const char* name);
  void SetButtonById(const CStringMap& map, int32_t id, bool pressed);
  // Every button of the map to the option bit of its identifier.
  void InterfaceSetAllButtons(const CStringMap& map);
  std::string GetTextFieldText(const char* name);
  void SetTextFieldText(const char* name, const std::string& text);
  void SetTextFocus(const char* name);
  void SetColor(const char* colourName, const float rgba[4]);
  // The hover state at the last pointer position; true when an element is hovered.
  bool IsMouseOverInterface();
  // The zoom slider to the altitude.
  void UpdateZoomSlider();
  int32_t GetSignTableauTexture();
  void DrawInterface();
  void DrawBackdraw();
  // The deferred interface events: a button released after some frame ticks; one tick of the queue
  // (true when an event acted).
  void QueueButtonRelease(const char* name, int ticks);

  // The button maps and the interface requests of the parameters' set-up: 0 sets the button of
  // identifier a to b in both maps, 1 is the element event of a click (its result), 2 sets every
  // button of the legend map to its option bit. Kinds 0 and 2 give false.
  void InitButtonMapLegend();
  void InitButtonMapMain();
  bool InterfaceRequest(int kind, int a, int b);

  // The mouse buttons (lParam: the pointer, x in the low and y in the high word) and the element
  // event of a click. A press captures the mouse, so that a drag that leaves the window still gets
  // its release.
  void LeftButtonDown(intptr_t lParam);
  bool HandleElementEvent();
  void LeftButtonUp(intptr_t lParam);
  void MiddleButtonDown(intptr_t lParam);
  void MiddleButtonUp();
  // The mouse captured by the main window at a press, given back once no button is down.
  void CaptureMouse();
  void ReleaseMouseWhenUp();

  // The command dispatcher: the action of a button identifier with the button's new state. Always
  // true; an identifier without an action does nothing (its option bit is the caller's).
  bool ExecuteCommand(int32_t id, bool pressed);
  // Shows or hides the map labels of the name button's categories.
  void SwitchLandschaftsName(int id, bool on);
  // The view to the point; an altitude below 0 keeps the altitude.
  void GotoPosition(double longitude, double latitude, double altitude);
  void SetAltitude(double altitude);
  void ResetNorth();
  void ResetTilt();
  void PrintView();
  void SaveScreenshot();

  // The drawing tools: a stroke started and fed the point under the pointer, the pen switched on,
  // the tool buttons back to the pointer, and the pen and measuring state cleared before measuring.
  void SetStiftDown();
  void SetStiftVertex();
  void PenToolOn();
  void ResetDrawTools();
  void ClearPenAndMeasure();
  // The current stroke ends: the next point starts a new one.
  void EndStroke();
  // Forgets the current stroke, polygon and measuring leg when another command removed them.
  void ForgetRemovedStrokes();

  // ---- The content server, scenes, scene lists and printing (content/).

  // The server test of start-up (not in the offline start): the alive check of the server that
  // ServerTestHost names, with gModalActive raised meanwhile (and given its earlier value back); the
  // connection that stays open for the whole run; the configuration; the hello exchange. Returns
  // true, or ends the process itself: after its message when the server cannot be reached or the
  // connection not opened (exit code 1); without one when the configuration is unusable or no hello
  // reply comes (1), or when the user chose to get the new version (0).
  bool TestServer();
  // The alive check: true when "/alive.txt" was answered, whatever the answer, within the limit of
  // mServerLink; false as soon as no connection can be made.
  bool CheckServerAlive(const char* host);
  // Opens the connection of the run and reads the configuration. False when the connection cannot
  // be opened; true when the configuration was applied; otherwise the process ends (see TestServer;
  // without a configuration reply the settings hint is shown and the settings tool started first).
  bool ConnectServer(const char* host);
  // Receives, stores and applies the configuration, and copies its lists into the object's lists
  // (CServerLink's results CONFIG_*).
  int ReadServerConfig();
  // The hello exchange (CServerLink::SendHelloMessage); without a reply the process ends (exit code
  // 1, no message).
  void SendHelloMessage();
  // A file of the server into a local file (replacing it), or into the document file cache under
  // the key; false, after the message, when it did not arrive. Both stop a busy texture worker first.
  bool DownloadFile(const char* serverPath, const char* localFile);
  bool DownloadToCache(const char* serverPath, const char* key, CFileCache* cache);
  // The first online link of the configuration with that key; null when there is none.
  const SOnlineLink* FindLink(const char* key) const;
  // The progress box (ShowMessageKnot, HideMessageKnot) is declared with the documents below.

  // Saves the globe's state as a new scene file of the drawings folder under the name and shows the
  // rebuilt list; a file that cannot be written is told to the user.
  void SzeneSpeichern(const std::string& name);
  // Reads a scene file and applies it; a file that is no scene shows "ParseXmlContent Error" and
  // changes nothing.
  void LoadSzeneFile(const char* path);
  void SzeneLaden(CVTOSzene& scene);
  void CollectSceneLayers(CVTOSzene& scene);
  void CollectUserTexts(CVTOSzene& scene);
  // Every row of the layer table switched off; one row switched on or off (its option bit, then
  // its action). A row outside the table does nothing.
  void ClearSceneLayers();
  void SetSceneLayer(int32_t row, bool on);
  // The legend rows take the texts of their text fields; the legend's interface from the rows.
  void ReadUserLegendTexts();
  void ShowUserLegend();

  // The scene lists of the drawings folder (gContext.mZeichnungenPath) and of the server.
  std::string NewSceneFilePath();
  int32_t ReadSceneCounter();
  void WriteSceneCounter(int32_t counter);
  bool LoadSzenenListeFile();
  bool LoadServerSzenenListe(int32_t kind);
  void SortSzenenListe(int32_t order);
  // Fills "Szenenlist" with the names of the list, row r for entry r.
  void ShowSzenenListe();
  bool SzeneNameExists(const std::string& name) const;
  bool DeleteSzene(const std::string& name);
  // The delete button of the scene dialog, with its hint or its question (gModalActive raised).
  void AskDeleteSzene();

  // The legend rows the next print shows (null: none).
  void SetPrintLegend(const CUserLegendList* legend);


  // The documents of the online atlas (content/).

  // The progress box: its two lines, the knot "MessageKnot" shown and one frame drawn so that it
  // shows at once; and hidden again.
  void ShowMessageKnot(const char* line1, const char* line2);
  void HideMessageKnot();
  // Builds the active document list anew: opens the document file cache, fetches the file list of
  // the user's atlas code into the document folder and reads what the folder then holds (an earlier
  // run's list when the fetch failed; nothing when there is none), sorted by page; "SortPageBt" is
  // set pressed and "SortAlphaBt" released.
  void ScanDocumentFolder();
  // Fetches the file list (the test list while Ctrl is held) with the progress box shown.
  void LoadFileList();
  // The local file list of the user's atlas code in the document folder.
  std::string MakeFileListPath() const;
  // Refills the list box "Dokulist" with the documents of mDocuments that the federal state and the
  // theme let through, in the list's order, and writes the link file of every document.
  void FillDokulist();
  // 89 sorts the active list by page, 90 by name, 0 repeats the last order; then the list box is
  // refilled and a frame drawn. Any other order does nothing.
  void SortDocuments(int32_t order);
  // The theme buttons ("ThAlleBt" ... "ThPolarBt": theme 0 to 7) and the federal-state buttons
  // ("BlBayernBt" ... "BlTh\xFCrBt": regional codes 100751 to 100762) choose what the list shows and
  // refill it. False, and nothing done, for any other name.
  bool ChooseDocumentFilter(const std::string& buttonName);

  // Activating a document: it becomes the active document (a copy, with its file count), the flight
  // to its region, its files fetched into the document file cache unless they are there, one patch
  // per FILE record, the legend picture of the first, the transparency box.
  void ActivateDocument(const CDocumentInfo& document);
  // The patch of one FILE record, appended to mDocumentPatches when it loads.
  void LoadDocuments(const std::string& folder, const std::string& fileName, CDocumentInfo& document);
  // Fetches the descriptor of a FILE name into the cache.
  void FetchDescriptor(const std::string& fileName);
  // Fetches a picture of a FILE record into the cache unless it is there; nothing for a null
  // picture name. A failed fetch throws CException {2, "FetchDocumentFile"}.
  void FetchDocumentFile(const std::string& fileName, const char* picture);
  // The legend picture's cache key once it is cached (fetched when it was not); empty when the
  // fetch failed.
  std::string FetchLegend(const std::string& fileName, const std::string& legend);
  // The row of the list box "Dokulist" chosen: the patches shown so far are removed, the row's
  // document becomes the active one (a copy) and is activated, and the legend knots are shown. A row
  // outside the list shows "Index-Fehler beim Aktivieren einer Velmora Karte". True when a document
  // was activated.
  bool ActivateDokulistRow(int row);
  // The first document of the active list (scanned first when it is empty) whose page, map and atlas
  // code are those of the query (the sub-map is not compared), activated as the active document. A
  // web link's "load" runs it on the pipe's own list with the atlas code 100099. The patches shown
  // so far are removed in any case; when none is found, the document shown before is closed. True
  // when one was found.
  bool ActivateDocumentByKey(const CDocumentInfo& query);
  // Removes the shown document: its patches and legend picture, the transparency box; the list's
  // selection cleared and the legend knots swapped back.
  void CloseDocument();
  // Deletes every patch of mDocumentPatches with its textures.
  void DeleteDocumentPatches();
  // The transparency box "TranspSliderDlg" at its position, kept inside the client area.
  void SetSliderTranspPos();
  // "Legende2Knot" in place of "LegendeKnot"; the first time the legend starts switched off.
  void ShowLegendKnots();
  // The document opacity (1 opaque), held within 0 to 1; a value that is no number is ignored.
  void SetDocumentOpacity(float opacity);
  // The document patches carry no relief, so there is nothing to compute again.
  void UpdateDocumentProfiles();

  // The legend picture: the cached JPEG under the name as mLegendPatch (replacing the legend shown
  // so far; none when it cannot be read), its texture resampled to a power of two.
  void LoadLegendPicture(const char* localName);
  void DeleteLegendPatch();
  // Places and draws the legend picture for the current client size (mode 2 fitted, 3 large);
  // nothing without one or while the legend is off.
  void LayoutLegend(int offsetX, int offsetY);
  // True when the large legend is drawn under the point (window pixels, origin bottom left).
  bool DragLegend(int x, int y);
  // Scrolls the large legend by a wheel delta; true.
  bool ScrollLegend(int delta);

  // The place search: the towns the content server finds for the text, listed in "Suchlist" with
  // their number in "SuchErgAnzStr".
  void PlaceSearch(const char* text);
  // The row of "Suchlist" chosen: the view goes to that town, down to 100 km (40 km for a town of
  // fewer than 20000 inhabitants) unless it is lower already. False for a row outside the list.
  bool SelectSearchResult(int row);

  // Defined by the code of the other parts of the program: the interaction tools, the overlays.
  void UpdateUserLegendBox();
  void SelectHoveredTown();  // marks the town under the pointer selected, if there is one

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
  // overlays' fonts and labels; the server test and Redraw are declared above.
  void NcMouseMove(intptr_t point);
  void LoadStringListFonts();
  void SetFont(int fontId);
  void LoadTextLists();
  // The start-up's step of the tool markers and the signs' tableau (InitToolMarkers).
  void InitSignTableau();

  // ---- The interaction tools: the window's input, the pipe commands, signs, measuring, the user
  // legend, the whiteboard panel, the flight and the frame tick.

  // WM_USER+1: a control code and its value from outside the interface; every code ends with a frame.
  void OnGmsg(uintptr_t code, intptr_t value);
  // WM_CHAR: the character goes to the focused text field; Enter there runs SearchFieldEnter.
  void WmChar(uintptr_t character, intptr_t keyData);
  // Takes the focus from the focused text field; for a non-empty "SuchFld" the place search starts.
  void SearchFieldEnter();
  // WM_CLOSE: the end screen (in print mode the program ends after the current message as well).
  void OnCloseRequest();
  // A file (or none) becomes the remembered sound; with the sound on, the remembered one loops.
  void PlaySound(const char* file);
  void UpdateAnimationState();

  // Builds the pipe object once, gives it the main window and starts the pipe server on "terraxpipe";
  // a pipe that cannot be made writes a trace line.
  void CreatePipe();
  // WM_USER+7: runs one request text of the pipe, after those that wait, and frees the payload (a
  // new[] buffer of size bytes and a zero byte). While a modal phase runs (gModalActive or a nested
  // loop) the request waits until the frame tick runs again outside it.
  void ProcessPipeMessage(uintptr_t size, char* payload);
  void RunPendingPipeCommands();
  void RunLoadCommand(const SPipeLoad& load);
  void RunGotoCommand(const SPipeGoto& go);

  // WM_KEYDOWN and WM_KEYUP with virtual-key codes; bit 30 of keyData marks an auto-repeat.
  void KeyDown(uintptr_t key, intptr_t keyData);
  void KeyUp(uintptr_t key);

  // WM_MOUSEMOVE (also after every left release and for board moves): x and y in the low and high
  // 16 bits of lParam.
  void MouseMove(intptr_t lParam);
  void DragControl();
  void ZoomSliderToAltitude(SZ3DcomData& slider);
  // The slider's value (0 to 1) with its knob put to the pixel position along its track.
  float SliderValueAtPointer(SZ3DcomData& slider, float pixel);
  // The pointer's angle around the centre of the ring image; false within 10 pixels of it, which
  // also ends the drag until the next press.
  bool GetRingAngle(int x, int y, SZ3DcomData& ring, float* angle);
  float TurnRingToPointer(SZ3DcomData& ring);
  // The heading brought into 0 to 360; the labels follow when they turn upside down or back.
  void NormalizeHeading();
  // The ring image (registered reference 11) turned to minus the heading.
  void SetHeading();
  // Once per tick while the tilt spring slider is held; true when the tilt changed.
  bool TiltSliderStep();
  // At every left release: the tilt slider back to its middle, no dragged control.
  void EndControlDrag();
  // The wheel's delta (the high word of wParam as a signed number); the window procedure passes
  // redraw true, as every caller.
  void MouseWheel(int delta, bool redraw);
  void RightButtonDown(intptr_t lParam);
  void RightButtonUp();

  // Signs.
  void InitSigns();
  void InitSignListbox();
  void PlaceSign(int32_t cell, double longitude, double latitude);
  void DrawSigns();
  void DrawSign(SSignPos& sign);
  // x, y in GL window coordinates (y from the bottom).
  bool PickSign(int x, int y);
  void MoveSign(double dx, double dy);
  void DeleteSelectedSign();
  void ShowSignTrim(bool on);
  bool HitTestSignCorners(const CVector3<double>* corners[4], int x, int y) const;
  // The buttons' and keys' steps on the selected sign: turned by radians; one step larger or smaller.
  void RotateSelectedSign(float radians);
  void ScaleSelectedSign(bool larger);

  // Measuring mode and the position under the pointer.
  void InitMessmodus();
  void LeaveMessmodus();
  void ClearMeasure();
  // 0 shows both markers, 1 hides them; only in measuring mode.
  void SetMeasureMarkers(int32_t state);
  bool MeasureHover();
  // The globe point under the window point (y from the top) through the position ramp; false over
  // the background.
  bool GetPositionUnderPointer(int x, int y, double* longitude, double* latitude);
  bool UpdateMeasuringPoint();
  void InitToolMarkers();
  void DrawToolCursor();
  void DrawMeasureText();

  // The user legend and the filled polygons.
  static std::string GetUserLegendFieldName(int32_t index);
  // False, with the colour untouched, for an index outside the palette.
  static bool GetPaletteColour(int32_t index, float out[4]);
  void AddUserLegendColour(int32_t colourIndex);
  void ShowUserLegendEntry(int32_t row, int32_t colourIndex);
  void HideUserLegendEntries();
  void DeleteUserLegendRow(int32_t row);
  void DrawTessObjects();
  void ClearTessObjects();
  void DeleteTessObjectsOfColour(int32_t colourIndex);

  // Whiteboard: the board's events as mouse handling; the panel's drag; the status line. True when
  // the message was a board event.
  bool PollBoard(plat::HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void PanelDrag(double dx, double dy);
  void UpdatePanelStatus();

  // Flight mode.
  void StartFlight();
  void ToggleFlight();
  void FlightStepMouse();
  void FlightStepJoystick();

  // The frame tick (timer id 1 only; noDraw from a nested loop), the redraw request, the view action
  // after every change of altitude or position, and the window.
  void TimerTick(uintptr_t timerId, bool noDraw);
  void Redraw();
  // zoomStep > 0 zooms out, < 0 in, 0 keeps the altitude; updateSlider non-zero puts the zoom slider.
  void Action(int zoomStep, int updateSlider);
  // One step of a throw: angle += velocity, velocity x 0.95, stopped below 0.1; true when it moved.
  bool ApplyInertia(double& angle, double& velocity);
  void OnResize(plat::HWND window, int width, int height, bool redraw);
  void GetMinMaxInfo(plat::MINMAXINFO* info);
  // The end of the run: "settings.txt" (with save), the OpenGL context, the server connection.
  void Finish(bool save);
  // One tick of the deferred interface events; true when one acted.
  bool ProcessEvents();
  // The globe view with the main knot and the arrow cursor.
  void ShowMainKnot();

  // The user texts' selection (globe/TerraxSelection.cpp): the first user text whose box of projected
  // corners holds the point (GL window coordinates, y from the bottom, the matrices of the last
  // DrawSigns) becomes the selected one; a miss deselects. The selected text moved by degrees.
  // DeleteSelected deletes the selected text, else the selected sign, else takes back the pen's last
  // point or the newest drawing (pointer tool: the newest drawing; measuring: nothing); then redraws.
  bool PickLayoutText(int x, int y);
  void MoveLayoutText(double dlon, double dlat);
  void DeleteSelected();
  // Defined by the placed 3D objects.
  void Activate3DObject(const char* name, double longitude, double latitude);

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
  std::map<std::string, SZ3DcomData*> mRefMap;
  SCamera mOrientationCamera;  // the camera of the small orientation globe
  C3DObjectList m3DObjectLists[4];
  CGL_TexturePatchList mTexturePatches;
  std::set<CSegment> mVisibleSegmentsSet;
  std::vector<CSegment> mVisibleSegmentList;
  std::set<CSegment> mRejectedSegmentsSet;
  // The hits of the last visible-tile search that were left out as rejected: never asked for again,
  // but the globe lies under them all the same, so the picks of the measuring tools still find them.
  std::set<CSegment> mRejectedHitsSet;
  // Every tile of the view: the visible ones and the hits that came empty. The overlays and labels
  // of the view are fetched and shown there as elsewhere.
  std::set<CSegment> ViewTiles() const;
  CGL_EllipsoidPatched* mErde[kLevelCount];          // the tiled earth of each level; made once, never freed
  CGL_EllipsoidPatched* mErdeSegments[kLevelCount];  // draws the candidate tiles of each level
  CGL_Sphere mErdeSmall;  // the small orientation globe
  CGL_Sphere mSphere2;
  CGL_Object mFrameObjects[3];
  CGL_ProfilePatch* mProfilePatches;  // kProfilePatchCount of them once start-up made them; never freed
  CGL_TriangleObject mSprawls;        // the urban areas
  bool mSprawlsLoaded;
  std::vector<CGL_TriangleObject*> mTriangleObjects;
  CTessObjectList mTessObjects;  // the user's filled polygons, owned
  CGL_PolyLines mPolyLines[2];
  CGL_DrawLine mDrawLine;   // the drawings of the pen, line and polygon tools
  CGL_DrawLine mDrawLine2;  // the interaction tools' second drawing
  CGL_Sphere mSphere3;
  CTableauList mTableauList;
  std::vector<CSegment> mCandidateSegments;  // the tiles that the picking and feedback passes draw
  CFileCache mFileCache;                     // the document file cache

  // Plain fields.
  int32_t mRenderMode;  // 0 the globe view, 1 the interface only (help), 2 the end screen, 3 start-up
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

  // The content server, scenes and printing.
  CServerLink mServerLink;  // set up from the process context at every use
  std::vector<SOnlineLink> mOnlineLinks;     // the configuration's ON_LINK records
  std::vector<SServerAtlasInfo> mAtlasList;  // its ATINF records
  int32_t mMaxProfile = 14;                  // its PARAM MAXPROFILE
  CSzenenListe mSzenenListe;                 // the list of "Szenenlist"
  CDrucker mDrucker;                         // the one printer object of the run

  // The state of the other parts that scenes save and apply.
  CSignPosList mSignList;                     // the placed signs
  SSignPos* mSelectedSign = nullptr;          // an element of mSignList, or none
  CUserLegendList mUserLegendList;            // the user legend's rows
  CTextureTableau* mUserTextFont = nullptr;   // the font tableau of the user texts (mUserTexts)
  CGL_TextString* mSelectedUserText = nullptr;  // a label of mUserTexts, or none
  CVertexList* mAktLine = nullptr;            // the stroke being drawn (of the current drawing), or none
  bool mObjectClicked = false;                // the press hit an interface element: no drag turns the globe

  // The documents of the online atlas.
  CDocumentLists mDocumentLists;  // mDocuments, mPipeDocuments, the active list, the rows and themes
  std::string mDokulistPath = "dokulist.txt";  // the link file, in the working folder
  bool mCtrlDown = false;  // Ctrl is held (the keyboard handling keeps it): the test file list is used
  CDocumentInfo mActiveDocument;    // a copy of the document last activated
  int32_t mDocumentActive = 0;      // 1 while it is shown
  bool mDocumentShowTowns = false;  // the towns are drawn with the shown document
  float mDocumentOpacity = 1.0f;    // the alpha of the document patches, 1 opaque
  uint32_t mFlightPauseMs = 15;     // the pause after each frame of the flight to a document
  // The legend picture of the shown document: a textured rectangle in window pixels.
  CGL_RectPatch* mLegendPatch = nullptr;
  int32_t mLegendMode = 0;  // 0 never set, 1 off, 2 fitted into the window, 3 large
  float mLegendTexScaleX = 1.0f;  // picture / texture width
  float mLegendTexScaleY = 1.0f;
  float mLegendPictureAspect = 1.0f;  // picture width / height
  float mLegendAspectFactor = 1.0f;   // the picture's aspect / the document's, or 1
  int32_t mLegendOffsetX = 0;  // scroll offsets of the large legend, 0 or below
  int32_t mLegendOffsetY = 0;
  bool mLegendPortrait = false;
  // The place search: the last reply with its towns in display order, and the list's lines.
  SOrtSuchErgebnis mOrtSuchErgebnis;
  CHashFinderTown mHashFinderTown;
  CSearchResultList mSearchResultList;

  // The fly-to record that FlyStep plays (the view motion's): steps, the steps still climbing, and
  // the per-step changes of longitude, latitude, heading, tilt and altitude.
  int32_t mFlyStep = 0;
  int32_t mFlySteps = 0;
  int32_t mFlyZoomOutSteps = 0;
  float mFlyLon = 0.0f;
  float mFlyLat = 0.0f;
  float mFlyHeading = 0.0f;
  float mFlyTilt = 0.0f;
  float mFlyZoomOut = 0.0f;
  float mFlyZoomIn = 0.0f;
  bool mFlyToDocument = false;  // the fly-to mark: no towns are drawn while it runs
  // The grey globe of the frame: the earth is drawn lit and without its textures ("UsrLegGreyBt", F5);
  // the flight to a document ends it.
  bool mShadedMode = false;
  // The earth step passes over the tiles that cannot put a pixel into the frame (CTileVisibility);
  // off, it draws every loaded slot and every base tile, with the same picture.
  bool mSkipHiddenTiles = true;

  // Made by the start-up.
  float mMaxAnisotropy = 1.0f;       // the earth tiles' filter level, the renderer's at start; 0 without the extension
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
  // While set, no label of either list is drawn and their visibility is not recomputed.
  bool mLabelHold;
  // The interaction tools' mode flag that hides the orientation globe.
  bool mOrientationGlobeHidden;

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
  double mTurnLat, mTurnLon;        // the speeds of a turn request
  CGL_TextureAnimation* mCloudAnimation;    // made on first use, never freed
  CGL_TextureAnimation* mCycloneAnimation;  // made on first use, never freed
  C3DObjectListElem* mActive3DObject;       // the model last activated, or null
  // ---- The interaction tools' state.

  // Drawing tools: the tool (0 pointer, 1 pen, 2 measuring) and the pen's fill mode (0 free hand,
  // 1 filled free hand, 2 polyline, 3 polygon); the current drawing (the pen's mDrawLine or
  // mMeasureDrawing), the stroke being drawn, the palette index of the pen.
  int32_t mStiftMode = 0;
  int32_t mStiftFill = 0;
  CGL_DrawLine* mAktDrawLine = nullptr;  // null: the pen drawing
  int32_t mPaletteIndex = 0;
  // The pen model and the placed object or texture patch under the mouse (none: null; not owned).
  C3DObjectListElem* mStiftModel = nullptr;
  C3DObjectListElem* mHoveredObject = nullptr;
  CGL_TexturePatchElem* mHoveredTexturePatch = nullptr;

  // Pointer state, window pixels with the origin at the top left.
  int32_t mMouseX = 0, mMouseY = 0;  // the pointer
  int32_t mPressX = 0, mPressY = 0;  // the last left press
  int32_t mPrevX = 0, mPrevY = 0;    // the pointer at the last handled move
  bool mMoved = false;               // the press became a drag
  bool mTurning = false;             // the pointer turned the globe
  bool mToolMarker = false;          // the tool's marker is drawn beside the pointer
  bool mSignMoveMode = false;
  bool mTextMoveMode = false;
  float mGrabX = 0.0f, mGrabY = 0.0f;  // the pointer's offset in the pressed slider knob
  float mRingGrabAngle = 0.0f;         // degrees
  float mRingAngle = 0.0f;             // degrees: minus the heading
  double mTurnFactor = 12800.0 * 0.000125;  // altitude x 0.000125
  bool mLabelsUpsideDown = false;      // the map labels are laid out for a heading of 90 to 270

  // Keyboard.
  bool mShiftDown = false;
  int32_t mNextSignCell = 0;   // the cell that F2 places next

  // Control codes, sound, animations, view marks.
  bool mSoundOn = false;
  bool mObjectAnimation = false;  // some placed object is animated: the tick draws the frames
  CGL_MovedObject* mAnimationSlots[3] = {nullptr, nullptr, nullptr};  // not owned
  int32_t mCrosshairCount = 10;  // the crosshair is drawn while it is above 0

  // The pipe, and the requests that wait for the end of a modal phase (as received, in order).
  C3DTerraxPipe* mPipe = nullptr;  // made by the first CreatePipe, never freed
  static constexpr size_t kMaxPendingPipeCommands = 256;
  std::deque<std::string> mPendingPipeCommands;

  // Signs: the atlas cells, the list boxes' rows, the placed signs and the selected one.
  CGL_Texture mSignTexture;     // "signs.png"
  CGL_Texture mTabMino;         // the interface tableau "TabMino"'s texture, the library's (never deleted here)
  std::vector<CRectT<int>> mSignCells;
  std::vector<int32_t> mSignRows[2];  // cells of the rows of "Signlist1" and "Signlist2"
  // The globe's matrices at the last DrawSigns: the pick of the next press projects with them.
  double mSignModelview[16] = {};
  double mSignProjection[16] = {};
  int32_t mSignViewport[4] = {0, 0, 0, 0};

  // Measuring: the legs, the leg following the pointer, the measuring point and its markers.
  CMessKreisList mMessKreisList;
  CMessKreis* mAktMessKreis = nullptr;
  float mMeasureLon = 0.0f, mMeasureLat = 0.0f;
  CGL_Texture mMarkerTexture;     // "files\tab01.png" while measuring
  CGL_PatchChild* mMarkers[2] = {nullptr, nullptr};
  CGL_PatchChild mPenMarker;      // from "TabMino"
  bool mPenMarkerReady = false;

  // The user legend.

  // Whiteboard: the board binding (null: none), the panel mode (0 none, 1 zoom, 2 move, 3 turn,
  // 4 tilt), the fade of the panel's control knot and the turn's reference angle.
  SBoardInterface* mBoardInterface = nullptr;
  int32_t mSmartBoardMode = 0;
  int32_t mSmartFade = 0;
  int32_t mSmartNextFade = -1;
  int32_t mSmartFadeTimer = 0;
  int32_t mSmartFadeInterval = 50;
  float mTurnReferenceAngle = 0.0f;
  double mPanelTilt = 0.0;  // the fraction of a degree that the tilt drag has not yet applied
  int32_t mWheelStepMode = 0;

  // Flight (its camera is the view camera of gContext).
  CFlightControl mFlightControl;
  bool mJoystickFlight = false;
  bool mFlightPending = false;

  // The frame tick.
  bool mDrawable = false;
  bool mBothBuffers = false;
  bool mViewChanged = false;
  bool mViewMoving = false;
  int32_t mFlightStreamCounter = 0;
  int32_t mHeldButton = 0;      // the held repeating button's identifier, 0 none
  int32_t mHeldRepeatDelay = 0;
  int32_t mLeftHoldCount = 0;   // ticks the left button has been held
  int32_t mPressCountdown = 0;  // 90 from a left press
  int32_t mSettledFrames = 0;   // frames drawn while the view is settled
  double mRotVelocityX = 0.0, mRotVelocityY = 0.0;  // degrees per tick
  CInterfaceEventQueue mEvents;
  // The interaction tools of the mouse buttons, the dispatcher and the drawing tools.
  CButtonMaps mButtonMaps;  // interface element names to button identifiers and back
  bool mMiddleButtonDown = false;
  int32_t mPropertySelector = 0;  // the last of the identifiers 112 to 117; 0 before any
  int32_t mSmartPanel = 0;        // the whiteboard panel's open sub-panel: 0 move, 1 draw, 2 colour, 3 menu
  int32_t mWorldViewState = 0;    // the panel's world view: 0 none, 1 back, 2 out, 3 out there
  double mSavedAltitude = 0;
  bool mUserLegendShown = false;
  CVertexPolyline* mCurrentFilledPolyline = nullptr;  // the polygon being drawn, a stroke of mDrawLine
  float mPenModelHeight = 0.5f;                       // handed with every pen point

  // The overlays. The fetch settings come first: both lists point at them.
  SOverlayFetch mOverlayFetch;
  CLineSegmentList mLineSegmentList{&mOverlayFetch};  // the line tiles
  CLineSegmentList mTextSegmentList{&mOverlayFetch};  // the town tiles
  CGL_GradSegmentList mGradSegmentList;               // the graticule's arcs of the last frame
  std::vector<SGradnetzText> mGradnetzTexts;          // its labels, refilled by every DrawGradnetz
  // The label fonts (mUserTextFont is the first of them); font 11. The atlases belong to
  // mTableauList. Fonts 9 and 10 are gTownFont and gTownFontSelected.
  SLabelFonts mLabelFonts;
  CTextureTableau* mGradnetzFont = nullptr;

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

// The label lists' scale: gZoomDistanceKm / 90.
float GetLabelScale();
void MultMatrixd(const double* m);

// Defined by the globe's overlay code: the line layer's visible flag; clip plane 0 through the
// globe's centre plane, so that what lies behind the globe is not drawn.
void SetLineLayerVisible(int layer, bool on);
void SetBackClipPlane();
// The material of the globe's drawing: front and back diffuse white, ambient and emission black; the
// current colour white.
// The crosshair at the view centre and the marks on the small orientation globe, in the frame's 2D
// pass (window coordinates, origin at the bottom left).
void DrawCrosshair();
// The first of the pixels at (x, y), one to the left, to the right, below and above (GL window
// coordinates) whose blue byte is 255, as the position ramp paints the tile under the pointer;
// false when none is.
bool IsRampPixelNear(int x, int y, unsigned char rgb[3]);
// The material of the globe's drawing.
void SetDefaultMaterial();
// The town fonts (font 9, and font 10 for the selected town), set by the start-up.
extern CTextureTableau* gTownFont;
extern CTextureTableau* gTownFontSelected;
