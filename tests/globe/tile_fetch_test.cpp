/*
 * Checks the path of a map tile from the bytes of a server reply to a decoded picture and a cache
 * record. The first tests feed byte strings straight to the parsers for the envelope and the
 * payload inside it, and to the helpers for request path, cache key and picture shape. The fixture
 * tests then run whole replies through a load element with a real cache file in a temporary
 * directory, and the last group adds the HTTP client and a fake server on top of the same fixture.
 * Cache and fetch settings are shared through the fixture, so a tile stored by one step changes
 * what a later fetch in the same test does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "TileFixtures.h"
#include "content/WinHttp.h"
#include "globe/CacheList.h"
#include "globe/Imsg.h"
#include "globe/TexLoadList.h"
#include "globe/TileFetch.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using fakeserver::ImsgReply;
using fakeserver::TilePayload;

// Lengths and types are stored with the low byte first, so Le32(2) gives the bytes 02 00 00 00.
std::string Le32(uint32_t v) { return fakeserver::Le32(v); }

// The envelope is eight bytes, the magic IMSG in capitals and a signed 32-bit type, with the data
// right behind it. The tile case has 12 bytes in all, so its data size is 4, while an envelope
// without data is still accepted with size 0.
TEST(Imsg, Envelope) {
  struct Case {
    const char* what;
    std::string reply;
    bool ok;
    int32_t type;
    size_t size;
  };
  // The seven-byte case passes its length to the string constructor because the literal holds zero
  // bytes, at which the plain conversion would stop after five characters.
  const Case cases[] = {
      {"empty", "", false, 0, 0},
      {"seven bytes", std::string("IMSG\2\0\0", 7), false, 0, 0},
      {"other magic", "XXXX" + Le32(2) + "data", false, 0, 0},
      {"lower case", "imsg" + Le32(2), false, 0, 0},
      {"no data", ImsgReply(1, ""), true, 1, 0},
      {"tile", ImsgReply(2, "abcd"), true, 2, 4},
      {"negative type", ImsgReply(-5, "x"), true, -5, 1},
  };
  for (const Case& c : cases) {
    SImsgReply m;
    // A value that none of the replies carries, so the check below can tell that a rejected reply
    // leaves the caller's struct as it was.
    m.type = 77;
    EXPECT_EQ(ReadImsg(c.reply.data(), c.reply.size(), &m), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(m.type, c.type) << c.what;
      EXPECT_EQ(m.size, c.size) << c.what;
      // The data pointer points into the reply itself and nothing is copied, so the reply buffer
      // has to outlive the parsed result.
      EXPECT_EQ(m.data, reinterpret_cast<const unsigned char*>(c.reply.data()) + 8) << c.what;
    } else {
      EXPECT_EQ(m.type, 77) << c.what;
    }
  }
  // A null reply is refused even though the length claims 100 bytes, and the null output pointer
  // must not be written on that way out.
  EXPECT_FALSE(ReadImsg(nullptr, 100, nullptr));
}

TEST(Imsg, TypeNames) {
  const char* names[] = {"IMESSAGE_FILE_VOID",     "IMESSAGE_FILE_NOT_FOUND", "IMESSAGE_JPEG",
                         "IMESSAGE_JPEG_PROFILE",  "IMESSAGE_READ_ERROR",     "IMESSAGE_WRITE_ERROR",
                         "IMESSAGE_HELLO",         "IMESSAGE_FILE",           "IMESSAGE_TOWNS",
                         "IMESSAGE_TOWN_CHANGED",  "IMESSAGE_TOWN_NOTFOUND",  "IMESSAGE_ORTG",
                         "IMESSAGE_KILLTOWN"};
  // The array is indexed by the type number, so its order is part of the check, and the bound of
  // 12 has to follow if a name is added.
  for (int i = 0; i <= 12; ++i) EXPECT_STREQ(ImsgTypeName(i), names[i]);
  // The types next to both ends of the table get the fallback name. Types are signed and come from
  // the reply, so a lookup has to check the lower bound as well as the upper one.
  EXPECT_STREQ(ImsgTypeName(13), "IMESSAGE_UNKNOWN");
  EXPECT_STREQ(ImsgTypeName(-1), "IMESSAGE_UNKNOWN");
}

// A payload starts with two 32-bit lengths, JPEG first and relief second, followed by the two
// blocks in that order. The JPEG is required, the relief may be empty, and surplus bytes at the
// end are tolerated.
TEST(TileFetch, PayloadLengths) {
  struct Case {
    const char* what;
    std::string data;
    bool ok;
    uint32_t j, r;
  };
  // The cut cases end inside a block: JPEG plus TGA makes 8 + 4 + 3 = 15 bytes and 14 are given.
  // In the wrapping cases a 32-bit sum would look harmless, since 0xFFFFFFFF + 2 becomes 1 and 1 +
  // 0xFFFFFFFF becomes 0, both of which would fit the three bytes present. The lengths must
  // therefore be compared without such a sum.
  const Case cases[] = {
      {"jpeg only", TilePayload("JPEG", ""), true, 4, 0},
      {"jpeg and relief", TilePayload("JPEG", "TGA"), true, 4, 3},
      {"bytes behind", TilePayload("JPEG", "TGA") + "zz", true, 4, 3},
      {"seven bytes", std::string(7, '\0'), false, 0, 0},
      {"no jpeg", TilePayload("", "TGA"), false, 0, 0},
      {"relief cut", TilePayload("JPEG", "TGA").substr(0, 14), false, 0, 0},
      {"jpeg cut", TilePayload("JPEG", "").substr(0, 10), false, 0, 0},
      {"lengths that wrap", Le32(0xFFFFFFFFu) + Le32(2) + "abc", false, 0, 0},
      {"relief that wraps", Le32(1) + Le32(0xFFFFFFFFu) + "abc", false, 0, 0},
  };
  for (const Case& c : cases) {
    STilePayload p;
    const auto* data = reinterpret_cast<const unsigned char*>(c.data.data());
    EXPECT_EQ(ReadTilePayload(data, c.data.size(), &p), c.ok) << c.what;
    // After a rejection the fields are not looked at, so this test promises nothing about their
    // content.
    if (!c.ok) continue;
    EXPECT_EQ(p.jpegLength, c.j) << c.what;
    EXPECT_EQ(p.reliefLength, c.r) << c.what;
    EXPECT_EQ(p.jpeg, data + 8) << c.what;
    // An absent relief is reported as a null pointer, not as a pointer to the end of the JPEG.
    // With lengths 4 and 3 the relief starts at offset 12.
    EXPECT_EQ(p.relief, c.r ? data + 8 + c.j : nullptr) << c.what;
  }
}

// Coordinates go into the query as signed decimals, so -1 stays "-1".
TEST(TileFetch, RequestPathAndKey) {
  EXPECT_EQ(TileRequestPath("/cgi-bin/segloader8t", 2, 3, 5, 7), "/cgi-bin/segloader8t?combi=2&level=3&xs=5&ys=7");
  EXPECT_EQ(TileRequestPath("/cgi-bin/segloader8t", 7, 12, -1, 30720),
            "/cgi-bin/segloader8t?combi=7&level=12&xs=-1&ys=30720");
  // The key holds the combi number, which is the map type plus one: map type 6 is stored under 7.
  // The server is asked with the same number, so cache and request agree on which tile is meant.
  const SCacheEntry key = TileCacheKey(CSegment(5, 7, 3), 6);
  EXPECT_EQ(key, tilefix::Key(5, 7, 3, 7, 1));
}

TEST(TileFetch, UploadablePictures) {
  unsigned char pixel = 0;
  struct Case {
    int w, h, bits;
    bool data;
    bool ok;
  };
  // The first case passes, and each of the others breaks a single condition: the depth, the size,
  // one side alone, or the presence of data.
  const Case cases[] = {{256, 256, 24, true, true},  {256, 256, 8, true, false}, {256, 256, 32, true, false},
                        {512, 512, 24, true, false}, {256, 255, 24, true, false}, {256, 256, 24, false, false}};
  for (const Case& c : cases) {
    CDataRect r;
    r.mWidth = c.w;
    r.mHeight = c.h;
    r.mBits = c.bits;
    // One byte serves as the buffer for all the sizes here, so the check may test the pointer but
    // must not read pixels through it.
    r.mData = c.data ? &pixel : nullptr;
    EXPECT_EQ(IsUploadableTile(r, 256, 256), c.ok) << c.w << "x" << c.h << "x" << c.bits;
  }
}

class TileReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    mCache.Init(CachePath().c_str());
    ASSERT_TRUE(tilefix::WriteFile(mDir.File("dummy.tga"), tilefix::SolidTga(256, 256, 0, 255, 255)));
    // The path is kept in a member because the fetch settings hold only a pointer to its
    // characters. Reassigning the string would leave that pointer stale.
    mDummy = mDir.File("dummy.tga");
    mFetch.cache = &mCache;
    mFetch.serverScript = "/cgi-bin/segloader8t";
    mFetch.dummyFile = mDummy.c_str();
  }
  std::string CachePath() const { return mDir.File("cache.dat"); }

  testsupport::TempDir mDir;
  CCacheList mCache;
  std::string mDummy;
  STileFetch mFetch;
};

// The outcomes fall into groups. Type 1 means not found and shows the dummy picture, type 2 has to
// hold a usable tile or counts as malformed, and the other types, like a broken envelope, count as
// no reply even when a good tile is inside.
TEST_F(TileReplies, EveryFormOfReply) {
  const std::string tile = tilefix::SolidJpeg(256, 256, 3, 200, 80, 40);
  const std::string tileReply = ImsgReply(2, TilePayload(tile, ""));
  std::string brokenJpeg = tile;
  // The second byte of the JPEG start marker is overwritten, so the lengths in the payload still
  // fit and the failure comes from the decoder.
  brokenJpeg[1] = 0;
  struct Case {
    const char* what;
    std::string reply;
    ETileFetch fetch;
    bool pixels;
    bool cached;
  };
  const Case cases[] = {
      {"tile", tileReply, ETileFetch::kFromServer, true, true},
      {"tile with relief", ImsgReply(2, TilePayload(tile, tilefix::SolidTga(8, 8, 1, 2, 3))), ETileFetch::kFromServer,
       true, true},
      {"not found: the dummy picture", ImsgReply(1, ""), ETileFetch::kNotFound, true, false},
      {"grey tile", ImsgReply(2, TilePayload(tilefix::SolidJpeg(256, 256, 1, 128, 0, 0), "")), ETileFetch::kMalformed,
       false, false},
      {"tile of 512 x 512", ImsgReply(2, TilePayload(tilefix::SolidJpeg(512, 512, 3, 9, 99, 199), "")),
       ETileFetch::kMalformed, false, false},
      {"tile of 256 x 128", ImsgReply(2, TilePayload(tilefix::SolidJpeg(256, 128, 3, 9, 99, 199), "")),
       ETileFetch::kMalformed, false, false},
      {"picture that does not decode", ImsgReply(2, TilePayload(brokenJpeg, "")), ETileFetch::kMalformed, false, false},
      {"reply cut short", tileReply.substr(0, tileReply.size() - 10), ETileFetch::kMalformed, false, false},
      {"reply cut in the lengths", tileReply.substr(0, 13), ETileFetch::kMalformed, false, false},
      {"no JPEG", ImsgReply(2, TilePayload("", "")), ETileFetch::kMalformed, false, false},
      {"read error", ImsgReply(4, TilePayload(tile, "")), ETileFetch::kNoReply, false, false},
      {"profile type, not read", ImsgReply(3, TilePayload(tile, "")), ETileFetch::kNoReply, false, false},
      {"a file", ImsgReply(7, tile), ETileFetch::kNoReply, false, false},
      {"towns", fakeserver::TownsReply({}), ETileFetch::kNoReply, false, false},
      {"no envelope", "XXXX" + tileReply.substr(4), ETileFetch::kNoReply, false, false},
      {"a web page", "<html>proxy error</html>", ETileFetch::kNoReply, false, false},
      {"five bytes", "IMSG\2", ETileFetch::kNoReply, false, false},
      {"empty", "", ETileFetch::kNoReply, false, false},
  };
  for (const Case& c : cases) {
    // Each case starts with no cache file and a freshly initialised list. Otherwise the tile
    // stored by the first case would be found under the same key by all later ones.
    std::remove(CachePath().c_str());
    mCache.Init(CachePath().c_str());
    CTexLoadElem e(CSegment(5, 7, 3), 12, 34, 1);
    e.TakeTileReply(c.reply.data(), c.reply.size(), mFetch);
    EXPECT_EQ(e.mFetch, c.fetch) << c.what;
    EXPECT_EQ(e.HasPixels(), c.pixels) << c.what;
    if (c.pixels) {
      EXPECT_EQ(e.mPicture.mWidth, 256) << c.what;
      EXPECT_EQ(e.mPicture.mHeight, 256) << c.what;
      EXPECT_EQ(e.mPicture.mBits, 24) << c.what;
    } else {
      EXPECT_EQ(e.mRelief.mData, nullptr) << c.what;
    }
    EXPECT_EQ(mCache.Contains(TileCacheKey(e, 1)), c.cached) << c.what;
    // Malformed replies are held only to the lookup above, which must not find the tile. For the
    // other uncached outcomes the file itself must be missing or empty too.
    if (!c.cached && c.fetch != ETileFetch::kMalformed) {
      EXPECT_LE(tilefix::FileSize(CachePath()), 0) << c.what << ": nothing stored";
    }
  }
}

TEST_F(TileReplies, TheStoredTileAndItsRelief) {
  const std::string reply =
      ImsgReply(2, TilePayload(tilefix::SolidJpeg(256, 256, 3, 200, 80, 40), tilefix::SolidTga(8, 4, 1, 2, 3)));
  CTexLoadElem e(CSegment(5, 7, 3), 0, 0, 1);
  e.TakeTileReply(reply.data(), reply.size(), mFetch);
  ASSERT_EQ(e.mFetch, ETileFetch::kFromServer);
  // The colour is written as red, green, blue: 200, 80, 40 is C8, 50, 28 in hex.
  EXPECT_TRUE(tilefix::IsSolid(e.mPicture, 0xC85028));
  EXPECT_EQ(e.mRelief.mWidth, 8);
  EXPECT_EQ(e.mRelief.mHeight, 4);
  // The record is the reply's data behind its envelope.
  EXPECT_EQ(tilefix::ReadFile(CachePath()), tilefix::Record(tilefix::Key(5, 7, 3, 2), reply.substr(8)));
}

// The dummy is held to the same size as a tile. A missing file and a 64 x 64 picture both leave
// the element without pixels, yet the outcome stays "not found", so callers must check for pixels
// separately.
TEST_F(TileReplies, TheDummyPictureMustBeATile) {
  const std::string reply = ImsgReply(1, "");
  CTexLoadElem e(CSegment(1, 1, 1), 0, 0, 1);
  mFetch.dummyFile = "no such dummy.tga";
  e.TakeTileReply(reply.data(), reply.size(), mFetch);
  EXPECT_EQ(e.mFetch, ETileFetch::kNotFound);
  EXPECT_FALSE(e.HasPixels());
  ASSERT_TRUE(tilefix::WriteFile(mDummy, tilefix::SolidTga(64, 64, 1, 2, 3)));
  mFetch.dummyFile = mDummy.c_str();
  e.TakeTileReply(reply.data(), reply.size(), mFetch);
  EXPECT_EQ(e.mFetch, ETileFetch::kNotFound);
  EXPECT_FALSE(e.HasPixels());
}

TEST_F(TileReplies, ACachedTileAsksNoServer) {
  const std::string payload = TilePayload(tilefix::SolidJpeg(256, 256, 3, 10, 200, 30), "");
  ASSERT_TRUE(mCache.Save(TileCacheKey(CSegment(2, 3, 4), 0), payload.data(), static_cast<uint32_t>(payload.size())));
  CTexLoadElem e(CSegment(2, 3, 4), 0, 0, 0);
  e.ReplaceTextureNet(mFetch);  // no HTTP binding: a request would find none
  EXPECT_EQ(e.mFetch, ETileFetch::kFromCache);
  EXPECT_TRUE(tilefix::IsSolid(e.mPicture, 0x0AC81E));

  // Without the server's script nothing is asked.
  mFetch.serverScript = nullptr;
  // A tile that was not saved above, so the cache cannot answer and the missing script decides the
  // result.
  CTexLoadElem m(CSegment(9, 9, 4), 0, 0, 0);
  m.ReplaceTextureNet(mFetch);
  EXPECT_EQ(m.mFetch, ETileFetch::kNoReply);
}

TEST(TileLoadElement, OwnsItsPicturesWhenMoved) {
  CTexLoadList list;
  CTexLoadElem e(CSegment(1, 2, 3), 4, 5, 6);
  e.mPicture.mData = new unsigned char[10];
  e.mRelief.mData = new unsigned char[10];
  list.push_back(std::move(e));
  // The source has to give up its pointers, or both destructors would free the same buffers.
  EXPECT_EQ(e.mPicture.mData, nullptr);
  EXPECT_TRUE(list.back().HasPixels());
  EXPECT_EQ(list.back().mSlot, 4);
  EXPECT_EQ(list.back().mTexture, 5u);
  EXPECT_EQ(list.back().mMapType, 6);
  // The cast selects the comparison of the tile position alone, without the load data of the
  // element.
  EXPECT_EQ(static_cast<const CSegment&>(list.back()), CSegment(1, 2, 3));
  list.clear();  // frees both (LeakSanitizer would tell)
  EXPECT_EQ(CTexLoadElem().level, -1);
}

// The whole fetch through the HTTP client library against the fake content server.
class TileServer : public TileReplies {
 protected:
  void SetUp() override {
    // The base part comes first because it sets up the cache, the script path and the dummy
    // picture that the fetches here rely on.
    TileReplies::SetUp();
    ASSERT_GT(mServer.Start(), 0);
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
    mFetch.http = &mHttp;
  }
  void TearDown() override {
    // The client lets go of its connection while the server is still running, and only then is the
    // server stopped.
    mHttp.CloseConnection();
    mServer.Stop();
  }
  // A new element is used per call, so the outcome depends on the cache and the server alone. Its
  // pictures are freed on return, and tests that look at pixels build their own element.
  ETileFetch Fetch(const CSegment& tile, int mapType) {
    CTexLoadElem e(tile, 0, 0, mapType);
    e.ReplaceTextureNet(mFetch);
    return e.mFetch;
  }

  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
};

TEST_F(TileServer, AMissingTileIsAskedForOnceAndThenComesFromTheCache) {
  // The server takes combi, level, x, y, whereas a segment takes x, y, level. Combi 2 belongs to
  // map type 1 of the element below.
  mServer.SetTile(2, 3, 5, 7, TilePayload(tilefix::SolidJpeg(256, 256, 3, 200, 80, 40), ""));
  CTexLoadElem e(CSegment(5, 7, 3), 0, 0, 1);
  e.ReplaceTextureNet(mFetch);
  EXPECT_EQ(e.mFetch, ETileFetch::kFromServer);
  EXPECT_TRUE(tilefix::IsSolid(e.mPicture, 0xC85028));
  const std::vector<fakeserver::Request> log = mServer.Requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].origin, "/cgi-bin/segloader8t?combi=2&level=3&xs=5&ys=7");

  EXPECT_EQ(Fetch(CSegment(5, 7, 3), 1), ETileFetch::kFromCache);
  EXPECT_EQ(mServer.RequestCount(), 1u);
  // Another base map is another tile.
  EXPECT_EQ(Fetch(CSegment(5, 7, 3), 0), ETileFetch::kNotFound);
  EXPECT_EQ(mServer.RequestCount(), 2u);
}

// A stored payload can be intact and still decode to something that is no tile, here a grey
// picture. The fetch must then go on to the server instead of stopping at the cache hit.
TEST_F(TileServer, ACachedPictureThatIsNoTileIsAskedForAgain) {
  const std::string grey = TilePayload(tilefix::SolidJpeg(256, 256, 1, 90, 0, 0), "");
  ASSERT_TRUE(mCache.Save(TileCacheKey(CSegment(2, 4, 4), 0), grey.data(), static_cast<uint32_t>(grey.size())));
  mServer.SetTile(1, 4, 2, 4, TilePayload(tilefix::SolidJpeg(256, 256, 3, 10, 200, 30), ""));
  CTexLoadElem e(CSegment(2, 4, 4), 0, 0, 0);
  e.ReplaceTextureNet(mFetch);
  EXPECT_EQ(e.mFetch, ETileFetch::kFromServer);
  EXPECT_TRUE(tilefix::IsSolid(e.mPicture, 0x0AC81E));
  EXPECT_EQ(mServer.RequestCount(), 1u);
  // The newer record is the one a restart finds.
  CCacheList again;
  // A second list reads the same file from the start, as a new run of the program would. If it
  // picked up the older grey record, the request count below would rise to 2.
  again.Init(CachePath().c_str());
  CTexLoadElem later(CSegment(2, 4, 4), 0, 0, 0);
  mFetch.cache = &again;
  later.ReplaceTextureNet(mFetch);
  EXPECT_EQ(later.mFetch, ETileFetch::kFromCache);
  EXPECT_EQ(mServer.RequestCount(), 1u);
}

TEST_F(TileServer, FaultsOfTheServer) {
  const std::string payload = TilePayload(tilefix::SolidJpeg(256, 256, 3, 200, 80, 40), "");
  struct Case {
    const char* what;
    fakeserver::Fault fault;
    ETileFetch fetch;
  };
  const std::string prefix = "/cgi-bin/segloader8t?combi=";
  // A fault names the path prefix it applies to, its kind, a value for that kind and how often it
  // strikes, with -1 for until it is cleared. The truncated reply arrives with its envelope
  // readable and is malformed, whereas a body shorter than announced already fails as a transfer
  // and gives no reply.
  const Case cases[] = {
      {"not found", {prefix, fakeserver::FaultKind::NotFound, 0, -1}, ETileFetch::kNotFound},
      {"status 500", {prefix, fakeserver::FaultKind::Status, 500, -1}, ETileFetch::kNoReply},
      {"cut reply", {prefix, fakeserver::FaultKind::Truncate, 200, -1}, ETileFetch::kMalformed},
      {"another type", {prefix, fakeserver::FaultKind::WrongType, 5, -1}, ETileFetch::kNoReply},
      {"no envelope", {prefix, fakeserver::FaultKind::WrongMagic, 0, -1}, ETileFetch::kNoReply},
      {"closed", {prefix, fakeserver::FaultKind::Close, 0, -1}, ETileFetch::kNoReply},
      {"body shorter than announced", {prefix, fakeserver::FaultKind::ShortBody, 300, -1}, ETileFetch::kNoReply},
  };
  int x = 0;
  for (const Case& c : cases) {
    // Each case gets its own tile, because the successful fetch at the end of a round leaves that
    // tile in the cache, where it would hide the next fault.
    ++x;
    mServer.SetTile(2, 6, x, 1, payload);
    mServer.ClearFaults();
    mServer.AddFault(c.fault);
    EXPECT_EQ(Fetch(CSegment(x, 1, 6), 1), c.fetch) << c.what;
    EXPECT_FALSE(mCache.Contains(tilefix::Key(x, 1, 6, 2))) << c.what;
    // Once the server answers properly, the tile arrives.
    mServer.ClearFaults();
    // Coming from the server and not from the cache also shows that the faulty round stored
    // nothing usable.
    EXPECT_EQ(Fetch(CSegment(x, 1, 6), 1), ETileFetch::kFromServer) << c.what;
  }
}

}  // namespace
