// libBoardlink.so as a host loads it: exactly its three entries, no board by default, and the
// simulated board chosen by its environment setting.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <chrono>
#include <thread>

#include "platform/messages.h"
#include "platform/window_memory.h"
#include "tests/support/TempFiles.h"
#include "whiteboard/Boardlink.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// The library, loaded once for the whole test program (a host never unloads it either).
struct Library {
  // If loading fails, every entry stays null; the tests assert on the pointers before they call
  // through them.
  Library() {
    // RTLD_NOW resolves undefined functions at load, so a missing one fails here and not at a
    // later call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    handle = dlopen(BOARDLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    init = reinterpret_cast<BoardInitFn>(dlsym(handle, "InitSmartboard"));
    messageNr = reinterpret_cast<BoardGetMessageNrFn>(dlsym(handle, "GetMessageNr"));
    getMessage = reinterpret_cast<BoardGetMessageFn>(dlsym(handle, "GetSmartboardMessage"));
  }
  void* handle = nullptr;
  BoardInitFn init = nullptr;
  BoardGetMessageNrFn messageNr = nullptr;
  BoardGetMessageFn getMessage = nullptr;
};

// Loaded on first use and then shared, together with the attach state inside the library. No test
// may rely on what an earlier one left, so each attaches anew before it asks for messages.
Library& Lib() {
  static Library library;
  return library;
}

TEST(BoardlinkLibrary, ExportsExactlyTheThreeEntries) {
  FILE* pipe = popen("nm -D --defined-only '" BOARDLINK_LIBRARY "'", "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[1024];
  while (fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string address, type, name;
    // A defined symbol is printed as address, type and name; a line with fewer fields is skipped.
    if (in >> address >> type >> name) names.insert(name);
  }
  // The exit status of the command: a failing nm is reported here and not as a puzzling difference
  // between the sets.
  ASSERT_EQ(pclose(pipe), 0);
  // Compared as whole sets, so an additional exported symbol fails the test just as a missing one
  // does.
  EXPECT_EQ(names, (std::set<std::string>{"GetMessageNr", "GetSmartboardMessage", "InitSmartboard"}));

  ASSERT_NE(Lib().handle, nullptr) << dlerror();
  EXPECT_NE(Lib().init, nullptr);
  EXPECT_NE(Lib().messageNr, nullptr);
  EXPECT_NE(Lib().getMessage, nullptr);
}

TEST(BoardlinkLibrary, NoBoardByDefault) {
  ASSERT_NE(Lib().init, nullptr);
  ScopedEnv none("TERRAX_BOARD_SIMULATION", nullptr);
  int window = 0;
  EXPECT_EQ(Lib().init(&window), 0);
  EXPECT_EQ(Lib().messageNr(), -1);
  BoardEvent out{9, 9, 9, 9};
  // Without a board every number is refused, including both ends of the registered range, and the
  // 9s in the record stay.
  for (unsigned message : {0u, 0xC000u, 0xC001u, 0xFFFFu}) EXPECT_EQ(Lib().getMessage(&window, message, &out), 0);
  EXPECT_EQ(out.mEvent, 9);
}

TEST(BoardlinkLibrary, SimulatedBoardDeliversContactsAndTools) {
  ASSERT_NE(Lib().init, nullptr);
  TempDir dir;
  const std::string file = dir / "board.txt";
  // Creates the empty input file before the attach, because the simulated board counts as
  // connected only if its file exists.
  std::ofstream(file) << "";
  ScopedEnv simulation("TERRAX_BOARD_SIMULATION", file);
  int window = 0;
  ASSERT_EQ(Lib().init(&window), 1);
  const int id = Lib().messageNr();
  ASSERT_GE(id, 0xC000);
  ASSERT_LE(id, 0xFFFF);
  const unsigned message = static_cast<unsigned>(id);

  // The cases share one attached board, so position and colour carry over. The up leaves (130, 90)
  // for all later cases, and the pen's 0xFF is still there after the eraser, after the tool is put
  // away and when nothing is waiting.
  struct Case {
    const char* input;
    int result;
    BoardEvent record;
  } cases[] = {
      {"down 120 80\n", 1, {BOARD_CONTACT_DOWN, 120, 80, 0}},
      {"move 125 84\nup 130 90\n", 1, {BOARD_CONTACT_UP, 130, 90, 0}},
      {"pen 1 0x0000FF\n", 1, {BOARD_TOOL_PEN, 130, 90, 0xFF}},
      {"eraser 1\n", 1, {BOARD_TOOL_ERASER, 130, 90, 0xFF}},
      {"notool 1\n", 1, {BOARD_TOOL_NONE, 130, 90, 0xFF}},
      {"", 0, {BOARD_NO_EVENT, 130, 90, 0xFF}},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the library reads it.
    std::ofstream(file, std::ios::app) << c.input;
    BoardEvent out{-1, -1, -1, -1};
    // Called directly, without waiting for a posted message. In the second case one call handles
    // both lines and the later one decides: up at (130, 90), not move at (125, 84).
    EXPECT_EQ(Lib().getMessage(&window, message, &out), c.result) << c.input;
    EXPECT_EQ(out.mEvent, c.record.mEvent) << c.input;
    EXPECT_EQ(out.mX, c.record.mX) << c.input;
    EXPECT_EQ(out.mY, c.record.mY) << c.input;
    EXPECT_EQ(out.mColor, c.record.mColor) << c.input;
  }

  // Another window's message is not the board's, and the waiting line stays for the attached one.
  std::ofstream(file, std::ios::app) << "down 1 2\n";
  int other = 0;
  BoardEvent out{-1, -1, -1, -1};
  EXPECT_EQ(Lib().getMessage(&other, message, &out), 0);
  EXPECT_EQ(Lib().getMessage(&window, message + 1, &out), 0);
  EXPECT_EQ(out.mEvent, -1);
  // The down line was not used up by the two refused calls, so its x of 1 arrives now.
  EXPECT_EQ(Lib().getMessage(&window, message, &out), 1);
  EXPECT_EQ(out.mX, 1);

  // Attaching again without the simulation: not ready any more.
  ScopedEnv none("TERRAX_BOARD_SIMULATION", nullptr);
  EXPECT_EQ(Lib().init(&window), 0);
  EXPECT_EQ(Lib().messageNr(), -1);
}

TEST(BoardlinkLibrary, TheBoardPostsItsMessageToTheHostsWindow) {
  ASSERT_NE(Lib().init, nullptr);
  plat::UseMemoryBackend();
  plat::WNDCLASS wc;
  wc.lpfnWndProc = &plat::DefWindowProc;
  wc.lpszClassName = "BoardHost";
  ASSERT_TRUE(plat::RegisterClass(wc));
  plat::HWND window = plat::CreateWindow("BoardHost", "Board", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 640, 480);
  ASSERT_NE(window, nullptr);
  TempDir dir;
  const std::string file = dir / "board.txt";
  std::ofstream(file) << "";
  {
    // The setting needs to hold only during the attach; the board goes on reading this file after
    // the block has ended.
    ScopedEnv simulation("TERRAX_BOARD_SIMULATION", file);
    ASSERT_EQ(Lib().init(window), 1);
  }
  // The library's message is the host's registered message of that name.
  const unsigned id = plat::RegisterWindowMessage("SBSDK_NEW_MESSAGE");
  // Both sides register the same name and must get the same number, or the loop below would never
  // recognise the message.
  EXPECT_EQ(Lib().messageNr(), static_cast<int>(id));

  std::ofstream(file, std::ios::app) << "down 120 80\n";
  plat::MSG msg{};
  bool arrived = false;
  // The message is posted from the board's watcher at a time of its own, so the test polls with a
  // deadline. The steady clock is not affected by changes of the system time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Other messages of the window are taken out and dropped. The loop ends at the first match, so
  // msg still holds the board's message afterwards.
  while (!arrived && std::chrono::steady_clock::now() < until) {
    if (plat::PeekMessage(&msg, window, 0, 0, plat::PM_REMOVE))
      arrived = msg.message == id;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(arrived) << "the board's message reached the window's queue";
  BoardEvent out{-1, -1, -1, -1};
  EXPECT_EQ(Lib().getMessage(window, msg.message, &out), 1);
  EXPECT_EQ(out.mEvent, BOARD_CONTACT_DOWN);
  EXPECT_EQ(out.mX, 120);
  EXPECT_EQ(out.mY, 80);

  ScopedEnv none("TERRAX_BOARD_SIMULATION", nullptr);
  // Done before the window is destroyed, so that no watcher is left to post to it.
  EXPECT_EQ(Lib().init(window), 0);  // stops the simulated board's watcher
  plat::DestroyWindow(window);
  plat::UseMemoryBackend();
}

}  // namespace
