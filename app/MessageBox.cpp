/*
 * Shows a modal message owned by the main window and restores the previous gModalActive
 * afterwards.
 */
#include "app/MainWindow.h"
#include "platform/messagebox.h"

void ShowMessageBox(const char* text) {
  const bool before = gModalActive;
  gModalActive = true;
  plat::ShowBox(gMainWindow.mHwnd, text ? text : "", "Velmora Minoka-Terrax", plat::MB_OK | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
  gModalActive = before;
}
