// The process entry of TerraxMinoka.
#include <string>
#include <vector>

#include "app/WinMain.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // The worker and pipe threads still run: the process ends without static destructors.
  plat::ExitProcess(WinMain(nullptr, nullptr, words, 0));
}
