// Printing on the main globe object: the one printer object of the run and the legend it prints.
#include "base/Debug.h"
#include "content/Drucker.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

void C3DTerrax::SetPrintLegend(const CUserLegendList* legend) { mDrucker.mUserLegend = legend; }

void PrintProgramPicture(plat::GLWindow*, const unsigned char* pixels, int width, int height, const char* title) {
  if (!Terrax3D) return;
  CDrucker& printer = Terrax3D->mDrucker;
  if (printer.PrintWithDialog(pixels, width, height, title) == plat::PrintResult::FAILED)
    gDebug << "***** PrintProgramPicture: nothing printed: " << printer.mLastError.c_str() << DEBUG_ENDL;
}
