/*
 * Decides where the user's files live, creates those folders and records their paths in the global
 * context. InitUserPath first picks the bases, depending on whether the program runs from a memory
 * stick, then forms the six folders below them with MakePath and creates them. The bases are made
 * first, and only the common base decides the result.
 */
#include "globe/Paths.h"

#include "base/Debug.h"
#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/UserFolders.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace {

// The browser bridge beside the program: the stick layout keeps it in "files", the build puts it
// next to the globe program.
void StartBridge(const std::string& programDir) {
  const char kBridge[] = "VelmoraTerraxBrowserSchnittstelle";
  // The "files" copy is tried first, and the first successful start ends the search, so at most
  // one bridge is started.
  for (const std::string& path : {programDir + "/files/" + kBridge, programDir + "/" + kBridge}) {
    if (plat::StartProgram(path, {}, programDir)) return;
  }
  gDebug << "***** CPaths::InitUserPath: the browser bridge could not be started" << DEBUG_ENDL;
}

}  // namespace

std::string CPaths::MakePath(const std::string& folder, const std::string& name) { return folder + "/" + name; }

bool CPaths::InitUserPath(CGlobalContext& context, const std::string& programDir) {
  const std::string userData = UserDataBase(programDir);
  std::string personal;
  std::string common;
  // With the program in "/media/stick", the personal base becomes "/media/stick/User" and the
  // drawings go to "/media/stick/User/Zeichnungen". A bridge that does not start is only logged
  // and does not change the result.
  if (IsMemoryStickMode(programDir)) {
    personal = programDir + "/User";
    common = programDir + "/Comm";
    StartBridge(programDir);
  } else {
    personal = plat::DocumentsDir() + "/" + kUserFolderName;
    common = personal;
  }
  // Failures are not reported here: the files written into the folders later report them.
  plat::MakeDirs(userData, 0700);
  plat::MakeDirs(personal, 0755);
  plat::MakeDirs(common, 0755);

  context.mHistPath = MakePath(userData, "History");
  context.mZeichnungenPath = MakePath(personal, "Zeichnungen");
  context.mSettPath = MakePath(userData, "Settings");
  context.mCachePath = MakePath(userData, "Cache21");
  context.mPicturePath = MakePath(userData, "Pictures");
  context.mFallbeispielePath = MakePath(userData, "Karten");
  for (const std::string* folder : {&context.mHistPath, &context.mZeichnungenPath, &context.mSettPath,
                                    &context.mCachePath, &context.mPicturePath, &context.mFallbeispielePath}) {
    // The addresses are compared, not the texts: the entry that is the context's own
    // mZeichnungenPath gets 0755, because it lies under the personal base, and the other five stay
    // private.
    plat::MakeDirs(*folder, folder == &context.mZeichnungenPath ? 0755 : 0700);
  }
  // Outside stick mode common equals personal, so this tests the folder in the documents folder.
  return DirectoryExists(common.c_str());
}

bool CPaths::InitUserPath(CGlobalContext& context) { return InitUserPath(context, plat::ProgramDir()); }
