// The dialog helpers without a display: centring arithmetic, the file dialog's pattern, result and
// current folder (answered by a handler of the test), the clipboard on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/DialogHelper.h"
#include "platform/clipboard.h"

namespace {

// Gives an empty string when the folder cannot be read.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The position is half of what the screen leaves over: for 100 x 50 on 1280 x 1024 that is 1180 /
// 2 = 590 and 974 / 2 = 487. It is held at 0 on each axis separately, so a dialog that is only too
// wide is still centred in height.
TEST(DialogHelper, CenteredPositionTable) {
  const struct {
    int w, h, sw, sh, x, y;
  } cases[] = {
      {100, 50, 1280, 1024, 590, 487},    // smaller than the screen
      {101, 51, 1281, 1025, 590, 487},    // halves truncated toward zero
      {2000, 1500, 1280, 1024, 0, 0},     // larger than the screen: at 0,0
      {1280, 100, 1280, 1024, 0, 462},    // as wide as the screen
      {1500, 100, 1280, 1024, 0, 462},    // wider only: x held at 0
  };
  for (const auto& c : cases) {
    // Starts at -1 because 0 is a valid result; an output that is not written would otherwise go
    // unnoticed.
    int x = -1;
    int y = -1;
    DialogHelper::CenteredPosition(c.w, c.h, c.sw, c.sh, &x, &y);
    EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
  }
}

TEST(DialogHelper, PatternsMatchInAnyCase) {
  const struct {
    const char* pattern;
    const char* glob;
  } cases[] = {
      {"*.jpg", "*.[jJ][pP][gG]"}, {"*.JPG", "*.[jJ][pP][gG]"}, {"*.*", "*.*"}, {"f?.gv3", "[fF]?.[gG][vV]3"}, {"", ""},
  };
  // Letters become a pair in brackets, while digits, dots and wildcards are copied, so "f?.gv3"
  // keeps its ? and its 3. An empty pattern stays empty.
  for (const auto& c : cases) EXPECT_EQ(plat::CaseInsensitiveGlob(c.pattern), c.glob) << c.pattern;
}

// A file dialog that moves the current folder, as a real one may.
class FileDialogAnswer {
 public:
  // Installs a handler that records the request, moves to "/" and gives the fixed answer. The
  // handler holds a pointer to this object, so the object has to live as long as the handler is
  // installed; the destructor puts the previous one back.
  explicit FileDialogAnswer(std::vector<std::string> names, bool confirm = true) {
    mPrevious = plat::SetFileDialogHandler([this, names, confirm](const plat::FileDialogRequest& r,
                                                                  std::vector<std::string>* out) {
      mRequests.push_back(r);
      // Without this move the tests could not tell whether FileDialog restores the current folder.
      if (chdir("/") != 0) ADD_FAILURE() << "no /";
      if (confirm) *out = names;
      return confirm;
    });
  }
  ~FileDialogAnswer() { plat::SetFileDialogHandler(std::move(mPrevious)); }
  std::vector<plat::FileDialogRequest> mRequests;

 private:
  plat::FileDialogHandler mPrevious;
};

TEST(DialogHelper, TheFileDialogGivesTheNameAndLeavesTheCurrentFolder) {
  const std::string before = CurrentFolder();
  FileDialogAnswer answer({"/tmp/Bildschirm.jpg"});
  // Filled with x, so a missing closing null or a buffer that was never written shows up in the
  // comparison.
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 'x');
  ASSERT_TRUE(DialogHelper::FileDialog("Bildschirminhalt speichern", true, "*.jpg", result.data(), false));
  EXPECT_STREQ(result.data(), "/tmp/Bildschirm.jpg");
  EXPECT_EQ(CurrentFolder(), before);
  ASSERT_EQ(answer.mRequests.size(), 1u);
  EXPECT_EQ(answer.mRequests[0].title, "Bildschirminhalt speichern");
  EXPECT_EQ(answer.mRequests[0].pattern, "*.jpg");
  EXPECT_TRUE(answer.mRequests[0].save);
}

TEST(DialogHelper, ACancelledFileDialogLeavesAnEmptyResultAndTheCurrentFolder) {
  const std::string before = CurrentFolder();
  FileDialogAnswer answer({}, false);
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 'x');
  EXPECT_FALSE(DialogHelper::FileDialog("Laden", false, "*.xml", result.data(), false));
  // The result is emptied even on a cancel, so a caller that looks only at the buffer does not
  // find old text there.
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(CurrentFolder(), before);
}

TEST(DialogHelper, SeveralNamesComeAsTheFolderAndEachName) {
  FileDialogAnswer answer({"/home/u/a.xml", "/home/u/b.xml"});
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 'x');
  ASSERT_TRUE(DialogHelper::FileDialog("Laden", false, "*.xml", result.data(), true));
  // The folder, then the bare names, each closed by a null, with one more null as the end of the
  // list. The last null written here and the one the compiler adds make that pair: 8 + 6 + 6 + 1 =
  // 21 bytes. memcmp is needed because a string comparison would stop after the folder.
  const char expected[] = "/home/u\0a.xml\0b.xml\0";
  EXPECT_EQ(std::memcmp(result.data(), expected, sizeof expected), 0);
}

TEST(DialogHelper, ANameLongerThanTheBufferIsNotReturned) {
  // The slash and the n's make one character more than the whole buffer, before the closing null
  // is counted. The name is refused rather than cut short, which could name a different file, and
  // the call returns false although the handler confirmed.
  FileDialogAnswer answer({"/" + std::string(DialogHelper::kFileDialogBufferSize, 'n')});
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 'x');
  EXPECT_FALSE(DialogHelper::FileDialog("Speichern", true, "*.jpg", result.data(), false));
  EXPECT_EQ(result[0], 0);
}

// No handler is installed here, so the calls take the real path and have to report failure in
// their own way: null for the print dialog, -1 for DialogBox and false for the file dialog.
TEST(DialogHelper, WithoutADisplayNoDialogOpens) {
  EXPECT_EQ(DialogHelper::PrintDialog(nullptr), nullptr);
  plat::DialogTemplate t;
  t.title = "Velmora Terrax Online";
  t.width = 100;
  t.height = 50;
  EXPECT_EQ(plat::DialogBox(t, nullptr, [](plat::DialogWindow*, plat::UINT, plat::WPARAM, plat::LPARAM) -> intptr_t {
              return 0;
            }, 0),
            -1);
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 'x');
  EXPECT_FALSE(DialogHelper::FileDialog("Laden", false, "*.xml", result.data(), false));
  // Item calls on no dialog do nothing.
  DialogHelper none;
  EXPECT_FALSE(none.IsChecked(4001));
  // The old text must be replaced by an empty string, so the caller does not read it as the item's
  // content.
  char text[8] = "old";
  none.GetItemText(2, text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST(DialogHelper, TheClipboardTakesATextAndIgnoresAnEmptyOne) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // \xE4 is a single byte above the ASCII range, followed by an n that is no hex digit and so ends
  // the escape. The text has to come back with that same byte.
  DialogHelper::CopyToClipboard(nullptr, "10.500000\t51.250000 L\xE4nge");
  EXPECT_EQ(plat::GetClipboardText(), "10.500000\t51.250000 L\xE4nge");
  // An empty or null text leaves the clipboard alone, so the earlier text is still there below.
  DialogHelper::CopyToClipboard(nullptr, "");
  DialogHelper::CopyToClipboard(nullptr, nullptr);
  EXPECT_EQ(plat::GetClipboardText(), "10.500000\t51.250000 L\xE4nge");
}

}  // namespace
