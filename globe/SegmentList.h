// Overlay tiles and their lists: the line tiles of the line layers and the town tiles, created by
// the window thread in each streaming round, fetched by the texture worker, then drawn and removed
// by the window thread.
//
// No lock protects a list. The window thread creates tiles and fills mNewSegments only while the
// worker is idle; the worker fills the new tiles during its pass and publishes each one by storing
// ELS_STATUS_VALID last (release); the window thread reads a tile's data only after it has loaded
// that status (acquire). Removal runs only while the worker is idle.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "base/CharMap.h"
#include "graphics/Segment.h"
#include "graphics/GLHeaders.h"

class CLineSegmentList;
class CTextSegmentElem;
struct CTowns;
struct STownView;

enum : int32_t { ELS_STATUS_VALID = 1 };

// The type word of a town tile ('c').
constexpr int32_t kTownTileType = 99;

// A tile address with the kind of overlay it carries: a line layer id, or kTownTileType.
struct CTypeSegment : CSegment {
  int32_t mType = 0;

  CTypeSegment() = default;
  CTypeSegment(int32_t x, int32_t y, int32_t level, int32_t type) : CSegment(x, y, level), mType(type) {}
  bool SameTile(const CTypeSegment& o) const { return x == o.x && y == o.y && level == o.level && mType == o.mType; }
};

// An overlay tile. Destroyed through this base; destruction frees everything the tile owns.
class CSegmentElem : public CTypeSegment {
 public:
  CSegmentElem() = default;
  virtual ~CSegmentElem() = default;
  CSegmentElem(const CSegmentElem&) = delete;
  CSegmentElem& operator=(const CSegmentElem&) = delete;

  // Draws the tile. lineTextures: the line texture table (two GL texture names), or null.
  virtual void Draw(const GLuint* lineTextures) = 0;
  // Fetches the tile's reply and takes it over (worker thread). Always true.
  virtual bool AddSegmentNet(CLineSegmentList* owner) = 0;
  // Frees the tile's data and zeroes its counts.
  virtual void ReleaseData() = 0;

  int32_t Status() const { return mStatus.load(std::memory_order_acquire); }
  bool IsLoaded() const { return Status() == ELS_STATUS_VALID; }
  // The worker's last step: everything the tile holds is complete before this store.
  void SetLoaded() { mStatus.store(ELS_STATUS_VALID, std::memory_order_release); }

  std::atomic<int32_t> mStatus{0};
  std::set<unsigned> mPolylineIds;  // ids of the tile's polylines (line tiles only)
};

// What the texture worker needs to fetch overlay tiles: the binding of the HTTP client library, the
// worker's abort check, the server script and the values the main object keeps. The main object
// owns one and hands it to both lists; it must outlive every pass of the worker.
struct SOverlayFetch {
  // CWinHttp::ReceiveData and CWinHttp::Delete: the reply body and its length, or null.
  std::function<char*(const char* path, int* length)> receive;
  std::function<void(void*)> release;
  // Throws the worker's abort exception when the pass is to stop; may be empty.
  std::function<void()> checkAbort;

  std::string serverScript;  // the segment script path on the content server
  // Written by the window thread while the worker may read them.
  std::atomic<int32_t> language{0};     // interface language: 0 German, 1 English, 2 Spanish, 3 French
  std::atomic<float> profileScale{1.0f};  // height scale of the relief

  // Folder for the dump files of unexpected replies ("netdebug-N.txt", "ServerMessage.html"); empty:
  // the current folder.
  std::string dumpFolder;
  // The list of valid town name characters.
  std::string alphabetFile = "fontsNeu\\Alphabet.txt";
};

class CLineSegmentList {
 public:
  CLineSegmentList() = default;
  // A list that fetches its tiles with these settings.
  explicit CLineSegmentList(SOverlayFetch* fetch) : mFetch(fetch) {}
  ~CLineSegmentList();  // destroys every tile
  CLineSegmentList(const CLineSegmentList&) = delete;
  CLineSegmentList& operator=(const CLineSegmentList&) = delete;

  // One streaming round's new line tiles: for every tile of the visible set at the level, in the
  // set's order, and every active layer id in ascending order, a line tile the list does not hold
  // yet, at most 4 x count tiles. Nothing happens while tiles of an earlier round are pending or
  // when no layer is active. Returns the number created.
  int CreateLineTiles(const std::set<CSegment>& visible, int level, const int32_t* layerIds, int count);
  // The same for town tiles: a tile the list does not hold and that is not in emptyTiles, at most 100
  // at level 0 and 4 otherwise.
  int CreateTownTiles(const std::set<CSegment>& visible, int level, const std::set<CSegment>& emptyTiles);

  // Worker thread: fetches the pending new tiles, each after the abort check.
  void AddNewSegments();
  void ClearNewSegments();

  bool ContainsLineTile(const CSegment& tile, int32_t layerId) const;
  bool ContainsTextTile(const CSegment& tile) const;

  void RemoveAll();
  void RemoveLayer(int32_t layerId);
  // Removes every tile of the list with the tile's x, y, level and type and sets the pointer to
  // null. A tile that is not in the list is left alone (and the pointer kept).
  void remove(CSegmentElem*& tile);

  // Marks, among the loaded line tiles of the level in list order, the first polyline of each id as
  // the one drawn.
  void MarkDrawablePolylines(int level);
  // Draws the loaded line tiles of the level; nothing at level 10 or above.
  void DrawLines(int level, const GLuint* lineTextures);

  // The town drawing of the frame's 2D phase; see TownDrawing.h.
  void DrawTowns(int level, const uint8_t* townDrawState, int mouseX, int mouseY, uint32_t options,
                 const STownView& view);
  void DrawFlugh(int level, const STownView& view);

  std::vector<CSegmentElem*> mNewSegments;  // borrowed from mSegmentList
  int32_t mNewSegmentsCount = 0;
  CTowns* mSelectedTown = nullptr;
  CCharMap mAlphabet;  // valid town name characters; loaded by the first town tile
  std::vector<CTowns*> mDrawnTowns;
  std::list<CSegmentElem*> mSegmentList;  // owned, in the order created

  // The fetch settings of the main object, or null (nothing can be fetched then).
  SOverlayFetch* mFetch = nullptr;

 private:
  void Append(CSegmentElem* tile);
  // Unlinks and destroys every tile the predicate picks; pending entries of mNewSegments that point
  // at them become null.
  void RemoveIf(const std::function<bool(const CSegmentElem&)>& pick);
  // Clears mSelectedTown and drops the entries of mDrawnTowns that point into a town tile that goes.
  void ForgetTowns(const CTextSegmentElem& tile);
};

// Town tiles whose loaded reply held no town; they are not created again.
extern std::set<CSegment> gEmptyTownSegments;

// True when one of the first count tiles has the tile's x, y and level.
bool ContainsTile(const CSegment* tiles, int count, const CSegment& tile);

class CWinHttp;
// Fills the fetch's receive and release with the binding's ReceiveData and Delete.
void BindOverlayFetch(SOverlayFetch& fetch, CWinHttp* http);
