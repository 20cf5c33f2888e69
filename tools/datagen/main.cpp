// terrax_datagen: makes the program folder's data. Usage:
//   terrax_datagen --out FOLDER --sans TTF --bold TTF --oblique TTF --imagery JPEG
// Everything is written into FOLDER.tmp, which replaces FOLDER only when complete; a missing or
// damaged source is named on stderr and the exit code is 1, leaving FOLDER as it was.
#include "tools/datagen/DataGen.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void RemoveTree(const std::string& path) {
  const std::string cmd = "rm -rf -- '" + path + "'";
  if (std::system(cmd.c_str()) != 0) throw datagen::SDataGenError("cannot remove " + path);
}

void NeedFile(const std::string& what, const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    throw datagen::SDataGenError(what + " missing: " + (path.empty() ? std::string("(not given)") : path));
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  datagen::SSources src;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--out") outDir = v;
    else if (k == "--sans") src.sans = v;
    else if (k == "--bold") src.sansBold = v;
    else if (k == "--oblique") src.sansOblique = v;
    else if (k == "--imagery") src.blueMarble = v;
    else {
      std::fprintf(stderr, "terrax_datagen: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "terrax_datagen: --out FOLDER is needed\n");
    return 2;
  }
  const std::string tmp = outDir + ".tmp";
  try {
    NeedFile("font source (DejaVu Sans)", src.sans);
    NeedFile("font source (DejaVu Sans Bold)", src.sansBold);
    NeedFile("font source (DejaVu Sans Oblique)", src.sansOblique);
    NeedFile("imagery source (Blue Marble)", src.blueMarble);
    RemoveTree(tmp);
    if (mkdir(tmp.c_str(), 0755) != 0) throw datagen::SDataGenError("cannot create " + tmp);
    const datagen::COutput out(tmp);
    datagen::GenerateFonts(src, out);
    datagen::GeneratePictures(src, out);
    datagen::GenerateUiDescription(out);
    datagen::GenerateProgramFiles(src, out);
    RemoveTree(outDir);
    if (std::rename(tmp.c_str(), outDir.c_str()) != 0)
      throw datagen::SDataGenError("cannot rename " + tmp + " to " + outDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terrax_datagen: %s\n", e.what());
    try {
      RemoveTree(tmp);
    } catch (...) {
    }
    return 1;
  }
  return 0;
}
