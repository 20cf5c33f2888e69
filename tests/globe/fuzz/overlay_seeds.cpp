// Writes the seeds of the line tile and town tile fuzz targets into the folder given as the
// argument: valid replies of the fake content server and one of each malformation.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/globe/OverlayReplies.h"

namespace {

bool Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the expression so that it happens even after a short write; buffered
  // data that fails to reach the file only then makes the result false too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  using namespace replies;
  const std::string dir = argv[1];
  const auto two = EquatorPoints(2);
  // The escape \xFC is one byte and ends before the r, which is no hex digit, so this name has six
  // bytes.
  const fakeserver::Town a = MakeTown(1, "Bern", 140000), b = MakeTown(2, "Z\xFCrich", 400000, 8.5f, 47.4f, 3);
  // The first number given to Ply3, Ply3Record and Towns is the announced count, whatever really
  // follows: ply3-count-beyond announces 5 lines over one record, ply3-points-beyond 40 points
  // over two, and towns-name-beyond a length of 50 for a name of six bytes.
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"ply3-valid", fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 5}, {2, 0, 9}}}, {8, {{3, 3, 0}, {4, 4, 0}}}})},
      {"ply3-count0", Ply3(0, {})},
      {"ply3-count-beyond", Ply3(5, {Ply3Record(2, 1, two)})},
      {"ply3-points-beyond", Ply3(2, {Ply3Record(2, 1, two), Ply3Record(40, 2, two)})},
      {"ply3-negative-points", Ply3(2, {Ply3Record(-1, 1, two), Ply3Record(2, 2, two)})},
      {"ply3-one-point", Ply3(2, {Ply3Record(1, 1, EquatorPoints(1)), Ply3Record(2, 2, two)})},
      {"ply3-pole", fakeserver::Ply3Reply({{9, {{0, 89.9f, 0}, {0, 90, 0}, {10, 90, 0}}}})},
      {"ply3-html", "<html><body>502 Bad Gateway</body></html>"},
      {"towns-valid", fakeserver::TownsReply({a, b})},
      {"towns-count0", Towns(0, {})},
      {"towns-long-name", Towns(2, {fakeserver::TownRecord(MakeTown(3, std::string(61, 'x'), 5)), fakeserver::TownRecord(b)})},
      {"towns-negative-name", Towns(2, {fakeserver::TownRecord(a), TownRecordWithLength(b, -5)})},
      {"towns-name-beyond", Towns(2, {fakeserver::TownRecord(a), TownRecordWithLength(b, 50)})},
      {"towns-cut", Towns(2, {fakeserver::TownRecord(a), fakeserver::TownRecord(b).substr(0, 20)})},
      {"towns-other-type", fakeserver::ImsgReply(7, "<html>moved</html>")},
      {"towns-read-error", fakeserver::ImsgReply(4, "")},
  };
  for (const auto& s : seeds) {
    // fopen makes no folders, so a missing one ends the run here at the first seed with exit code
    // 1; a wrong argument count gives 2.
    if (!Write(dir, s.first, s.second)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), s.first.c_str());
      return 1;
    }
  }
  return 0;
}
