/*
 * Obtains the picture and relief of one tile, from the disk cache if it can, else by a request to
 * the server. ReplaceTextureNet tries the cache first and passes a server reply to TakeTileReply,
 * which stores the payload as a cache record and loads it back, so that pictures from both sources
 * come out of the same Load. KeepOnlyTilePictures then frees a picture that would not fit a
 * texture slot. The steps overwrite mFetch as they go, so its value is the outcome only once the
 * fetch has returned.
 */
#include "globe/TileFetch.h"

#include <cstdio>

#include "base/GraflibTga.h"
#include "content/WinHttp.h"
#include "globe/Imsg.h"
#include "globe/TexLoadList.h"
#include "base/LittleEndian.h"

bool ReadTilePayload(const unsigned char* data, size_t size, STilePayload* out) {
  if (!data || size < 8 || !out) return false;
  const uint32_t jpegLength = le::U32(data);
  const uint32_t reliefLength = le::U32(data + 4);
  // The sum is taken in 64 bits because two large lengths would wrap in 32: 0xFFFFFFFF + 10 would
  // become 9 and pass. With J = 100 and R = 50 the data needs at least 158 bytes, and the relief
  // starts at offset 108. The size check above keeps size - 8 from wrapping.
  if (jpegLength == 0 || static_cast<uint64_t>(jpegLength) + reliefLength > size - 8) return false;
  out->jpegLength = jpegLength;
  out->reliefLength = reliefLength;
  out->jpeg = data + 8;
  out->relief = reliefLength ? data + 8 + jpegLength : nullptr;
  return true;
}

SCacheEntry TileCacheKey(const CSegment& tile, int mapType) {
  SCacheEntry key;
  key.x = tile.x;
  key.y = tile.y;
  key.level = tile.level;
  key.type = SCacheEntry::kTypeTile;
  key.combi = mapType + 1;
  return key;
}

bool IsUploadableTile(const CDataRect& picture, int width, int height) {
  return picture.mData && picture.mBits == 24 && picture.mWidth == width && picture.mHeight == height;
}

std::string TileRequestPath(const char* serverScript, int combi, int level, int x, int y) {
  const char* script = serverScript ? serverScript : "";
  // The first call only measures, so a script path of any usual length fits. A null script with
  // combi 1, level 3, x 5 and y 2 gives 26 characters; the second call is told 27, the last being
  // the terminator that the string already has room for.
  const int n = std::snprintf(nullptr, 0, "%s?combi=%d&level=%d&xs=%d&ys=%d", script, combi, level, x, y);
  std::string path(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(&path[0], path.size() + 1, "%s?combi=%d&level=%d&xs=%d&ys=%d", script, combi, level, x, y);
  return path;
}

void CTexLoadElem::ReplaceTextureNet(const STileFetch& fetch) {
  CDebug log = fetch.log;
  log << "CTexLoadElem::ReplaceTextureNet Level=" << level << " Xseg=" << x << " Yseg=" << y << DEBUG_ENDL;
  FreePictures();
  const SCacheEntry key = TileCacheKey(*this, mMapType);
  if (fetch.cache && fetch.cache->Load(key, &mPicture, &mRelief, log)) {
    log << "im Cache" << DEBUG_ENDL;
    mFetch = ETileFetch::kFromCache;
    KeepOnlyTilePictures(fetch);
    // A cached picture that is no tile has lost its record: the server is asked again.
    if (HasPixels()) return;
  }
  // Also replaces the kMalformed left by a rejected cache picture, so each early return below
  // reports that no reply came.
  mFetch = ETileFetch::kNoReply;
  if (!fetch.serverScript) {
    log << "***** ServerScript = NULL!" << DEBUG_ENDL;
    return;
  }
  const std::string path = TileRequestPath(fetch.serverScript, mMapType + 1, level, x, y);
  log << "ServerString=" << path.c_str() << DEBUG_ENDL;
  if (!fetch.http && !fetch.receive) return;
  int length = 0;
  char* reply = fetch.receive ? fetch.receive(path.c_str(), &length) : fetch.http->ReceiveData(path.c_str(), &length);
  if (!reply) {
    log << "Serverantwort - Data=NULL" << DEBUG_ENDL;
    return;
  }
  // A negative length is passed as 0, which TakeTileReply treats as no reply. The reply is
  // released only after this call, as its data is read throughout.
  TakeTileReply(reply, length > 0 ? static_cast<size_t>(length) : 0, fetch);
  // The release has to match the source of the reply: one from the receive callback never goes to
  // the HTTP object's Delete, even when both are set.
  if (fetch.receive) {
    if (fetch.release) fetch.release(reply);
  } else {
    fetch.http->Delete(reply);
  }
}

void CTexLoadElem::TakeTileReply(const void* reply, size_t length, const STileFetch& fetch) {
  CDebug log = fetch.log;
  FreePictures();
  mFetch = ETileFetch::kNoReply;
  if (!reply || length == 0) return;
  SImsgReply message;
  if (!ReadImsg(reply, length, &message)) {
    log << "***** KEIN IMESSAGE-FORMAT!" << DEBUG_ENDL;
    return;
  }
  log << "IMessage erhalten: " << ImsgTypeName(message.type) << DEBUG_ENDL;
  if (message.type == IMESSAGE_FILE_NOT_FOUND) {
    mFetch = ETileFetch::kNotFound;
    CGraflibTga dummy;
    if (!dummy.Read(fetch.dummyFile)) {
      log << "Datei dummy.tga nicht gefunden!" << DEBUG_ENDL;
      return;
    }
    mPicture.mData = dummy.mData;
    mPicture.mPalette = dummy.mPalette;
    mPicture.mWidth = dummy.mWidth;
    mPicture.mHeight = dummy.mHeight;
    mPicture.mBits = dummy.mBits;
    KeepOnlyTilePictures(fetch);
    return;
  }
  // Any other message type leaves the element without pictures and with kNoReply.
  if (message.type != IMESSAGE_JPEG) return;

  log << "IMESSAGE_JPEG START" << DEBUG_ENDL;
  log << "CacheDataSize=" << static_cast<unsigned long long>(message.size) << DEBUG_ENDL;
  STilePayload payload;
  // The payload is only checked here, its pointers are not used further. The size limit guards the
  // cast to 32 bits in the Save below.
  if (!ReadTilePayload(message.data, message.size, &payload) || message.size > UINT32_MAX) {
    // Stored as it is, the cut reply would stand in the cache for the tile for good.
    log << "***** tile reply of " << static_cast<unsigned long long>(message.size)
        << " bytes does not hold the pictures it announces: skipped" << DEBUG_ENDL;
    mFetch = ETileFetch::kMalformed;
    return;
  }
  const SCacheEntry key = TileCacheKey(*this, mMapType);
  const bool stored = fetch.cache && fetch.cache->Save(key, message.data, static_cast<uint32_t>(message.size));
  // Without a cache, or when Save fails, nothing is decoded from the reply and the element ends as
  // kNoReply.
  if (stored && fetch.cache->Load(key, &mPicture, &mRelief, log) && HasPixels()) {
    mFetch = ETileFetch::kFromServer;
    // May still turn kFromServer into kMalformed and discard the record just saved, when the
    // picture has the wrong size or depth.
    KeepOnlyTilePictures(fetch);
  } else {
    log << "***** ERROR CACHE READ FAILED: L=" << level << " Xseg=" << x << " Yseg=" << y << DEBUG_ENDL;
    FreePictures();
    // Stored but not decodable: the server's picture is broken. Not stored: the disk is to blame.
    mFetch = stored ? ETileFetch::kMalformed : ETileFetch::kNoReply;
  }
  log << "IMESSAGE_JPEG END" << DEBUG_ENDL;
}

void CTexLoadElem::KeepOnlyTilePictures(const STileFetch& fetch) {
  if (IsUploadableTile(mPicture, fetch.tileWidth, fetch.tileHeight)) return;
  CDebug log = fetch.log;
  log << "***** picture of " << mPicture.mWidth << "x" << mPicture.mHeight << "x" << mPicture.mBits
      << " bits is no tile of " << fetch.tileWidth << "x" << fetch.tileHeight << " RGB: skipped L=" << level
      << " Xseg=" << x << " Yseg=" << y << DEBUG_ENDL;
  FreePictures();
  if (mFetch == ETileFetch::kNotFound) return;  // the dummy picture is ours, not the tile's
  // Without the discard the next fetch would load the same unusable record again instead of asking
  // the server.
  if (fetch.cache) fetch.cache->Discard(TileCacheKey(*this, mMapType));
  mFetch = ETileFetch::kMalformed;
}
