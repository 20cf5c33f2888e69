/*
 * Keeps the scene lists of the dialog and manages the numbered scene files behind them. Own scenes
 * come from a folder scan, which reads the name out of every scene file; the publisher's come from
 * a server reply parsed line by line. Both fill the same mUserSzeneList, and mSzeneListKind tells
 * which of the two it holds; only own entries carry a path, and that is what makes them deletable.
 * NewSceneFilePath picks the number for a new file from the counter file and the files present.
 */
#include "content/SzenenListe.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/Parser.h"
#include "base/TextHelpers.h"
#include "base/Xml.h"
#include "content/VTOSzene.h"
#include "content/WinHttp.h"
#include "globe/Edition.h"
#include "globe/Program.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/sync.h"

namespace {

std::string InFolder(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// The scene files of the folder, as names without the folder, sorted by name.
std::vector<std::string> SceneFileNames(const std::string& folder) {
  std::vector<std::string> names;
  char** list = GetFileList(InFolder(folder, "szene_*.xml").c_str(), nullptr);
  // The list ends with a null pointer, and a null list gives no names. The names are copied into
  // strings before the list is freed.
  for (char** p = list; p && *p; ++p) {
    if (!CFileIO::IsDirectory(InFolder(folder, *p).c_str())) names.push_back(*p);
  }
  CParser::FreeTokens(list);
  return names;
}

// The decimal digits at the start of the text (after blanks) as an unsigned 32-bit number; false
// when there are none or they do not fit.
bool ReadUnsigned(const std::string& text, uint32_t* value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    // Checked after every digit: v is at most 0xFFFFFFFF before the next step, so ten times that
    // plus 9 still fits into 64 bits and no wrapped value can pass.
    if (v > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

std::string CutName(std::string name) {
  if (name.size() > kSceneTextLimit) {
    gDebug << "***** scene name cut to " << static_cast<int32_t>(kSceneTextLimit) << " characters" << DEBUG_ENDL;
    name.resize(kSceneTextLimit);
  }
  return name;
}

}  // namespace

std::string SceneFileName(int32_t counter) {
  char buffer[32];
  // Counter 42 gives "szene_00000042.xml".
  return std::string("szene_") + CFileIO::ZeroPadTo(buffer, counter, 8) + ".xml";
}

bool SceneFileCounter(const std::string& fileName, uint32_t* counter) {
  const std::string lower = [&] {
    std::string s = fileName;
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
  }();
  // 11 is "szene_" (6), one digit and ".xml" (4). The length is tested first so that the two fixed
  // parts cannot overlap.
  if (lower.size() < 11 || lower.compare(0, 6, "szene_") != 0 || lower.compare(lower.size() - 4, 4, ".xml") != 0)
    return false;
  const std::string digits = lower.substr(6, lower.size() - 10);
  // ReadUnsigned alone would accept leading blanks and ignore trailing text, so "szene_12a.xml"
  // would count as 12. After this test it can still fail for a number beyond 32 bits.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  return ReadUnsigned(digits, counter);
}

int32_t ReadSceneCounter(const std::string& folder) {
  const std::string path = InFolder(folder, kSceneCounterFile);
  int32_t size = 0;
  std::unique_ptr<char[]> text(CFileIO::ReadWholeFile(path.c_str(), &size));
  if (!text) return 0;
  const char* p = text.get();
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  const bool sign = *p == '-' || *p == '+';
  // With a sign the digit has to follow it directly. This separates a file without a number from
  // one whose number is out of range, which gets its own trace line below.
  if (!(p[sign ? 1 : 0] >= '0' && p[sign ? 1 : 0] <= '9')) {
    gDebug << "***** " << kSceneCounterFile << " holds no number; counted as 0" << DEBUG_ENDL;
    return 0;
  }
  int32_t counter = 0;
  if (!cnum::ToIntInRange(p, &counter) || counter < 0) {
    gDebug << "***** " << kSceneCounterFile << " holds no counter of 0 to 2147483647; counted as 0" << DEBUG_ENDL;
    return 0;
  }
  return counter;
}

bool WriteSceneCounter(const std::string& folder, int32_t counter) {
  const std::string text = std::to_string(counter);
  return CFileIO::WriteFile(InFolder(folder, kSceneCounterFile).c_str(), text.data(), text.size());
}

std::string NewSceneFilePath(const std::string& folder) {
  // 64 bits because a file name may hold any unsigned 32-bit number: 4294967295 plus 1 must not
  // wrap round to 0.
  int64_t n = ReadSceneCounter(folder);
  // The counter may have been lost or reset: the number goes above every scene file there is.
  for (const std::string& name : SceneFileNames(folder)) {
    uint32_t used = 0;
    // The order of the files does not matter, since n only rises. With counter 5 and files 3 and
    // 7, n becomes 8, and the counter file then receives 9.
    if (SceneFileCounter(name, &used) && static_cast<int64_t>(used) >= n) {
      gDebug << "NewSceneFilePath: counter raised past " << name.c_str() << DEBUG_ENDL;
      n = static_cast<int64_t>(used) + 1;
    }
  }
  while (n < INT32_MAX && CFileIO::Exists(InFolder(folder, SceneFileName(static_cast<int32_t>(n))).c_str())) ++n;
  // INT32_MAX itself is not given out, because the counter written below is n + 1 and must still
  // fit into 32 bits.
  if (n >= INT32_MAX) {
    gDebug << "***** NewSceneFilePath: no scene number is left" << DEBUG_ENDL;
    return std::string();
  }
  const std::string path = InFolder(folder, SceneFileName(static_cast<int32_t>(n)));
  // A failed write is only traced and the path stays usable: once the scene is saved, the folder
  // scan of the next call lifts the number above it.
  if (!WriteSceneCounter(folder, static_cast<int32_t>(n + 1)))
    gDebug << "***** NewSceneFilePath: cannot write " << kSceneCounterFile << DEBUG_ENDL;
  return path;
}

std::string GetNameFromSzeneFile(const std::string& path) {
  gDebug << "GetNameFromSzeneFile START SzeneFile=" << path.c_str() << DEBUG_ENDL;
  FILE* f = plat::FOpen(path, "rb");
  // The error text comes back in place of a name, so LoadSzenenListeFile lists an unreadable file
  // under this text.
  if (!f) return "**** Fehler beim Lesen der Datei " + path;
  std::string name;
  std::string line;
  bool more = true;
  while (more) {
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
      if (c != '\r') line.push_back(static_cast<char>(c));
    }
    // Remembers whether the line ended at LF or at the end of the file, so a last line without LF
    // is still searched before the loop ends.
    more = c != EOF;
    gDebug << "Line=" << line.c_str() << DEBUG_ENDL;
    const size_t open = line.find("<name>");
    if (open == std::string::npos) continue;
    // The search starts behind the opening tag (6 characters), so a closing tag that stands before
    // it is not taken.
    const size_t close = line.find("</name>", open + 6);
    if (close == std::string::npos) continue;
    // The cut comes last, so the limit applies to the decoded text: "&amp;" counts as one
    // character and no entity is split.
    name = CutName(SceneTextFromFile(DecodeXmlEntities(line.substr(open + 6, close - open - 6))));
    break;
  }
  std::fclose(f);
  gDebug << "GetNameFromSzeneFile OK Name=" << name.c_str() << DEBUG_ENDL;
  return name;
}

bool ParseUserSceneList(const char* reply, int32_t length, std::vector<SSzeneFile>& list) {
  list.clear();
  bool inside = false;
  const char* p = reply;
  // For a null reply or a length of 0 or less, end equals reply. The loop is then skipped and the
  // call ends with the message about the missing END line.
  const char* end = reply && length > 0 ? reply + length : reply;
  while (p < end) {
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
    const std::string line(p, lineEnd);
    p = lineEnd;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    SplitString(line, '\t', fields);
    // Lines without a TAB are passed over here, which also makes the access to fields[1] below
    // valid.
    if (fields.size() < 2) continue;
    if (fields[0] == "USERDIR") {
      if (fields[1] == "START") inside = true;
      if (fields[1] == "END") return true;
    } else if (fields[0] == "FILE" && inside) {
      SSzeneFile entry;
      // The size is tested first because fields[2] exists only from three fields on.
      if (fields.size() < 3 || !ReadUnsigned(fields[2], &entry.mNumber)) {
        gDebug << "***** ParseUserSceneList: FILE line without a number skipped" << DEBUG_ENDL;
        continue;
      }
      // mPath stays empty, which marks the entry as the publisher's and makes DeleteSzene pass
      // over it.
      entry.mName = CutName(fields[1]);
      list.push_back(entry);
    }
  }
  ShowMessageBox("USERLIST END tag nicht gefunden!");
  return false;
}

bool CSzenenListe::LoadSzenenListeFile(const std::string& folder) {
  gDebug << "LoadSzenenListeFile START" << DEBUG_ENDL;
  mUserSzeneList.clear();
  mSzeneListKind = KIND_OWN;
  for (const std::string& fileName : SceneFileNames(folder)) {
    SSzeneFile entry;
    entry.mPath = InFolder(folder, fileName);
    entry.mName = GetNameFromSzeneFile(entry.mPath);
    // The result is not needed: a file such as "szene_alt.xml" matches the search pattern but has
    // no counter, and its entry keeps the number 0.
    SceneFileCounter(fileName, &entry.mNumber);
    mUserSzeneList.push_back(entry);
  }
  gDebug << "LoadSzenenListeFile OK mUserSzeneList.size()=" << static_cast<int32_t>(mUserSzeneList.size())
         << DEBUG_ENDL;
  return true;
}

bool CSzenenListe::LoadServerSzenenListe(CWinHttp& http, int32_t kind, const std::function<void()>& stopTextureThread,
                                         uint32_t pauseMs) {
  if (kind != KIND_PUBLISHER) return false;
  // Runs before the first request and may be empty, in which case nothing is stopped.
  if (stopTextureThread) stopTextureThread();
  const std::string path = std::string("/cgi-bin/ifuserscenes?command=LIST&owner=") + kPublisherSceneOwner;
  for (int attempt = 0; attempt < 5; ++attempt) {
    int length = 0;
    char* reply = http.ReceiveData(path.c_str(), &length);
    if (reply) {
      mSzeneListKind = KIND_PUBLISHER;
      // The result is not used: a reply without its END line still replaces the list with the
      // entries read so far and counts as loaded.
      ParseUserSceneList(reply, length, mUserSzeneList);
      // The parser has copied what it needs into strings, so the buffer can go back to the HTTP
      // object that supplied it.
      http.Delete(reply);
      SortSzenenListe(SORT_LAST);
      return true;
    }
    // Blocks the calling thread; at 500 ms, five failed requests add 2500 ms of waiting.
    plat::SleepMs(pauseMs);
  }
  return false;
}

void CSzenenListe::SortSzenenListe(int32_t order) {
  // Resolved before the range check, so the stored order is validated like a given one. An unknown
  // order leaves both the list and the stored order alone.
  if (order == SORT_LAST) order = mSzeneSortOrder;
  if (order != SORT_BY_NAME && order != SORT_BY_NUMBER) return;
  mSzeneSortOrder = order;
  if (order == SORT_BY_NAME) {
    std::stable_sort(mUserSzeneList.begin(), mUserSzeneList.end(),
                     [](const SSzeneFile& a, const SSzeneFile& b) { return a.mName < b.mName; });
  } else {
    // Numbers 3, 1, 2 become 3, 2, 1. The sort is stable, so entries with equal numbers keep the
    // order they had.
    std::stable_sort(mUserSzeneList.begin(), mUserSzeneList.end(),
                     [](const SSzeneFile& a, const SSzeneFile& b) { return a.mNumber > b.mNumber; });
  }
}

bool CSzenenListe::SzeneNameExists(const std::string& name) const {
  return std::any_of(mUserSzeneList.begin(), mUserSzeneList.end(),
                     [&](const SSzeneFile& e) { return e.mName == name; });
}

bool CSzenenListe::DeleteSzene(const std::string& name, const std::string& folder) {
  bool deleted = false;
  for (const SSzeneFile& e : mUserSzeneList) {
    if (e.mName != name || e.mPath.empty()) continue;
    std::remove(plat::ResolvePath(e.mPath, plat::PathKind::File).c_str());
    deleted = true;
  }
  // The reload stands after the loop because it clears the vector being walked. It leaves the list
  // in folder order, so a caller that wants it sorted calls SortSzenenListe again.
  if (deleted) LoadSzenenListeFile(folder);
  return deleted;
}

bool CSzenenListe::AskDeleteSzene(void* owner, const std::string& folder) {
  // The kind is tested too, because a name chosen earlier may still be set while the publisher's
  // list is shown.
  if (mSzeneGeladen.empty() || mSzeneListKind != KIND_OWN) {
    // The umlauts are single Latin-1 bytes. A hexadecimal escape runs on through every hex digit
    // after it; here 'h' and 's' end it, so a changed wording may need a split literal.
    ShowMessageBox("Bitte w\xE4hle  erst die Zeichnung an, die du l\xF6schen willst.");
    return false;
  }
  const std::string text = "Zeichnung \"" + mSzeneGeladen + "\" wirklich l\xF6schen?";
  gDebug << "mSzeneGeladen.c_str()=" << mSzeneGeladen.c_str() << DEBUG_ENDL;
  gDebug << "MsgText=" << text.c_str() << DEBUG_ENDL;
  const int answer = plat::ShowBox(owner, text, kProductTitle,
                                   plat::MB_YESNO | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
  if (answer != plat::IDYES) return false;
  const bool deleted = DeleteSzene(mSzeneGeladen, folder);
  // Cleared after Yes whether or not a file was deleted, so the next deletion needs a new choice.
  // After any other answer the chosen scene stays.
  mSzeneGeladen.clear();
  return deleted;
}
