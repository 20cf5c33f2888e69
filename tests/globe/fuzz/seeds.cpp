// Writes the seeds of the globe's fuzz targets into the folder given as argv[1]: tile disk cache
// files, tile replies and reply envelopes. The folder's name says which target it is for.
#include <cstdio>
#include <string>

#include "TileFixtures.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

bool Write(const std::string& dir, const char* name, const std::string& bytes) {
  return tilefix::WriteFile(dir + "/" + name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  const std::string jpeg = tilefix::SolidJpeg(16, 16, 3, 200, 80, 40);
  const std::string grey = tilefix::SolidJpeg(8, 8, 1, 90, 0, 0);
  const std::string tga = tilefix::SolidTga(4, 4, 1, 2, 3);
  const std::string tile = tilefix::Payload(jpeg, tga);
  bool ok = true;
  // The search covers the whole argument, so a parent folder with the name counts as well; a path
  // matching neither name gets the envelope seeds.
  if (dir.find("globe_cache_fuzz") != std::string::npos) {
    const std::string two = tilefix::Record(tilefix::Key(1, 2, 3), tilefix::Payload(jpeg)) +
                            tilefix::Record(tilefix::Key(4, 5, 6, 1), tile);
    // The && chain stops at the first file that cannot be written. torn.dat ends with the first 40
    // bytes of a third record behind two whole ones, and skipped.dat puts a record with a one-byte
    // payload in front of them.
    ok = Write(dir, "two.dat", two) &&
         Write(dir, "skipped.dat", tilefix::Record(tilefix::Key(7, 7, 7, 2, 0), "x") + two) &&
         Write(dir, "torn.dat", two + tilefix::Record(tilefix::Key(8, 8, 8), tile).substr(0, 40)) &&
         Write(dir, "grey.dat", tilefix::Record(tilefix::Key(9, 9, 9), tilefix::Payload(grey)));
  } else if (dir.find("globe_tile_reply_fuzz") != std::string::npos) {
    ok = Write(dir, "tile", fakeserver::ImsgReply(2, tilefix::Payload(jpeg))) &&
         Write(dir, "relief", fakeserver::ImsgReply(2, tile)) &&
         Write(dir, "grey", fakeserver::ImsgReply(2, tilefix::Payload(grey))) &&
         Write(dir, "notfound", fakeserver::ImsgReply(1, "")) &&
         Write(dir, "other", fakeserver::ImsgReply(4, "error"));
  } else {
    // The seed named short has 4 bytes, fewer than the 8 that precede a reply's payload.
    ok = Write(dir, "tile", fakeserver::ImsgReply(2, tilefix::Payload(jpeg))) &&
         Write(dir, "hello", fakeserver::HelloReply(7)) && Write(dir, "towns", fakeserver::TownsReply({})) &&
         Write(dir, "short", "IMSG");
  }
  // The folder alone is named, since ok does not tell which write failed.
  if (!ok) std::fprintf(stderr, "seeds could not be written to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
