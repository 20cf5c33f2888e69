// The tile request list: the tiles a streaming round asks the texture worker for, with the pictures
// the worker fetched for them, handed back to the window thread for the upload.
#pragma once
#include <cstdint>
#include <functional>
#include <list>

#include "base/Debug.h"
#include "base/Graflib.h"
#include "graphics/Segment.h"

class CCacheList;
class CWinHttp;

// What the fetch of one element gave.
enum class ETileFetch {
  kNotFetched,  // not fetched (yet)
  kFromCache,   // the tile disk cache held it
  kFromServer,  // the server sent it; it is in the disk cache now
  kNotFound,    // the server has no such tile: the dummy picture (when it could be read), not cached
  kNoReply,     // no reply, an empty one, one without the envelope, another message type, no server
                // script, or the disk cache could not store it: worth asking again in a later round
  kMalformed,   // the server's reply or the cached record cannot become a tile (a cut reply, a picture
                // that does not decode or is not an RGB picture of the slot's size): asking again
                // gives the same, so the tile is best treated as an empty one
};

// What the tile fetch works with; the main globe object and the global context hold these.
struct STileFetch {
  CCacheList* cache = nullptr;          // the tile disk cache
  CWinHttp* http = nullptr;             // the HTTP binding; null: the server is not asked
  // When set, the transfer and its release go through these instead of http (the texture worker's
  // transfers, which its stop protocol can end).
  std::function<char*(const char* path, int* length)> receive;
  std::function<void(void*)> release;
  const char* serverScript = nullptr;   // mServerScript ("/cgi-bin/segloader8t"); null: not asked
  const char* dummyFile = "GrafikenX\\dummy.tga";  // the picture of a tile the server does not have
  int tileWidth = 256;                  // the size of the texture cache's slots
  int tileHeight = 256;
  CDebug log;                           // the worker's trace log
};

// One requested tile. It owns its two pictures: they are freed by FreePictures, by the upload, and
// when the element is destroyed. Moving hands them over; an element is never copied.
class CTexLoadElem : public CSegment {
 public:
  CTexLoadElem() = default;  // level -1, no pictures, texture 0
  CTexLoadElem(const CSegment& tile, int slot, uint32_t texture, int mapType);
  ~CTexLoadElem();
  CTexLoadElem(CTexLoadElem&& other) noexcept;
  CTexLoadElem& operator=(CTexLoadElem&& other) noexcept;
  CTexLoadElem(const CTexLoadElem&) = delete;
  CTexLoadElem& operator=(const CTexLoadElem&) = delete;

  bool HasPixels() const { return mPicture.mData != nullptr; }
  void FreePictures();

  // Fetches the element's pictures: from the disk cache when it holds the tile, else from the
  // server, whose reply is stored in the disk cache and read back from there. Every picture that
  // arrives is checked: a picture that is not an RGB picture of the slot's size is freed with a log
  // line and its cache record dropped (a cached one is then asked from the server again), so that
  // the element holds pixels only when they fit the slot. The outcome is in mFetch.
  void ReplaceTextureNet(const STileFetch& fetch);
  // The part after the transfer: takes the server's reply of length bytes (the caller frees it).
  void TakeTileReply(const void* reply, size_t length, const STileFetch& fetch);

  CDataRect mRelief;       // the decoded relief TGA, when the tile's record carries one
  CDataRect mPicture;      // the RGB texels to upload
  int mSlot = 0;           // the reserved texture cache slot
  int mMapType = 0;        // the base map when the request was made
  uint32_t mTexture = 0;   // the slot's texture name
  ETileFetch mFetch = ETileFetch::kNotFetched;

 private:
  void KeepOnlyTilePictures(const STileFetch& fetch);
};

class CTexLoadList : public std::list<CTexLoadElem> {};
