/*
 * Checks opening shared libraries, looking up their symbols, binding lists of exports and turning
 * library names into paths beside the program. The fixture library's Alpha returns 1 and its Beta
 * 2, so calling a bound pointer shows which function it holds. Failed opens and lookups give null.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include "platform/folders.h"

namespace {

using plat::Library;

TEST(Library, OpensOnlyAbsolutePaths) {
  EXPECT_EQ(Library::Open("libplatform_export_fixture.so"), nullptr);
  EXPECT_EQ(Library::Open("./libplatform_export_fixture.so"), nullptr);
  EXPECT_EQ(Library::Open(""), nullptr);
  EXPECT_EQ(Library::Open("/nonexistent/libWebbrill.so"), nullptr);
  auto lib = Library::Open(PLATFORM_EXPORT_FIXTURE);
  ASSERT_NE(lib, nullptr);
  auto alpha = reinterpret_cast<int (*)()>(lib->Symbol("PlatFixtureAlpha"));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha(), 1);
  EXPECT_EQ(lib->Symbol("PlatFixtureGamma"), nullptr);
  EXPECT_EQ(lib->Symbol(nullptr), nullptr);
}

TEST(Library, BindsExportsInOrderAndNamesTheFirstMissing) {
  auto lib = Library::Open(PLATFORM_EXPORT_FIXTURE);
  ASSERT_NE(lib, nullptr);
  const char* const all[] = {"PlatFixtureBeta", "PlatFixtureAlpha"};
  void* slots[3] = {};
  // The names are in reverse order, so 2 from slot 0 proves that slots follow the list. The result
  // -1 means nothing was missing.
  EXPECT_EQ(plat::BindExports(*lib, all, 2, slots), -1);
  EXPECT_EQ(reinterpret_cast<int (*)()>(slots[0])(), 2);
  EXPECT_EQ(reinterpret_cast<int (*)()>(slots[1])(), 1);

  const char* const gap[] = {"PlatFixtureAlpha", "Missing", "PlatFixtureBeta"};
  // The result is the index of the first missing name. Slot 1 still held Alpha from the bind
  // above, so null shows it was cleared; slot 2 stays null although Beta exists.
  EXPECT_EQ(plat::BindExports(*lib, gap, 3, slots), 1);
  EXPECT_NE(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[2], nullptr);
}

TEST(Library, ProgramLibraryPathTable) {
  const std::string dir = plat::ProgramDir() + "/";
  struct Case {
    const char* name;
    std::string path;
  };
  // A .dll ending is removed in either case, and lib and .so are added where absent. Names with a
  // path separator give an empty path.
  const Case cases[] = {
      {"Webbrill.dll", dir + "libWebbrill.so"},
      {"Z3DResourceList.DLL", dir + "libZ3DResourceList.so"},
      {"libBoardlink.so", dir + "libBoardlink.so"},
      {"Boardlink", dir + "libBoardlink.so"},
      {"..\\Webbrill.dll", ""},
      {"/usr/lib/libWebbrill.so", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ProgramLibraryPath(c.name), c.path) << c.name;
}

}  // namespace
