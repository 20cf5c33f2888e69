// The scene lists of the scene dialog: the user's own scenes, which are the scene files
// "szene_NNNNNNNN.xml" in the drawings folder, numbered by the counter file "szenefile_id.txt" there,
// and the publisher's scenes, which the content server lists ("/cgi-bin/ifuserscenes?command=LIST").
// Also the names of scene files, the name a file holds, sorting and deleting.
//
// Folders and paths are program paths; a scene file's path is the folder, "\" and the file name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CWinHttp;

// One entry of the scene list.
struct SSzeneFile {
  std::string mName;     // the scene's name
  std::string mPath;     // the scene file; empty for an entry of the publisher's list
  uint32_t mNumber = 0;  // the server's number; for an own scene the counter in its file name
};

inline constexpr const char kSceneCounterFile[] = "szenefile_id.txt";
// The owner words of the list request.
inline constexpr const char kPublisherSceneOwner[] = "velmora";
inline constexpr const char kOwnSceneOwner[] = "anonym";

// "szene_" + the counter left-padded with '0' to 8 digits (more digits as they are) + ".xml".
std::string SceneFileName(int32_t counter);
// The counter of a scene file name "szene_<digits>.xml" (any case); false for any other name.
bool SceneFileCounter(const std::string& fileName, uint32_t* counter);

// The counter of the counter file in the folder: 0 when the file is missing or holds no number; a
// number below 0 or beyond 32 bits counts as 0 too (with a trace line).
int32_t ReadSceneCounter(const std::string& folder);
// Creates or overwrites the counter file with the decimal text of the counter and nothing else.
bool WriteSceneCounter(const std::string& folder, int32_t counter);
// The path of the next scene file, and the counter file advanced past it. The number is the
// counter, raised above every scene file of the folder and past any file that exists, so that a
// lost or reset counter file never makes a save overwrite a scene. Empty when no number is left.
std::string NewSceneFilePath(const std::string& folder);

// The scene name a file holds: the text between "<name>" and "</name>" on the first line that has
// both, in that order (lines end at LF, CR is dropped), as the program holds texts; the empty name
// when no line has it; "**** Fehler beim Lesen der Datei " and the path when the file cannot be opened.
// A name longer than the scene text limit is cut to it.
std::string GetNameFromSzeneFile(const std::string& path);

// Parses the reply of the list request (length bytes, no "IMSG" framing) into the emptied list: lines
// end at CR or LF; "USERDIR" TAB "START" opens the list, "USERDIR" TAB "END" closes it, and every
// "FILE" TAB name TAB number line between them is an entry (a line without a decimal number is
// skipped). True when the END line was reached; otherwise the message "USERLIST END tag nicht
// gefunden!" is shown and the entries read so far stay.
bool ParseUserSceneList(const char* reply, int32_t length, std::vector<SSzeneFile>& list);

// The list shown in the scene list box "Szenenlist" (row r is entry r) with its sort order and kind.
class CSzenenListe {
 public:
  enum : int32_t { SORT_BY_NAME = 0, SORT_BY_NUMBER = 1, SORT_LAST = -1 };
  enum : int32_t { KIND_OWN = 0, KIND_PUBLISHER = 1 };

  // Rebuilds the list from the scene files of the drawings folder (unsorted); the own scenes are
  // shown from now on. Always true.
  bool LoadSzenenListeFile(const std::string& folder);
  // Kind 1 (the only kind there is): stops the texture worker, then asks the server for the
  // publisher's list, at most 5 times with pauseMs between. A reply replaces the list, which is
  // sorted by the last order and shown as the publisher's: true. No reply: false, and the list and
  // its kind stay as they were.
  bool LoadServerSzenenListe(CWinHttp& http, int32_t kind, const std::function<void()>& stopTextureThread,
                             uint32_t pauseMs = 500);
  // 0 by name (byte-wise, ascending), 1 by number (descending), -1 the last order.
  void SortSzenenListe(int32_t order);
  // True when an entry has exactly this name (byte-wise, case-sensitive).
  bool SzeneNameExists(const std::string& name) const;
  // Deletes the file of every own entry of that name (a file that is gone already is ignored);
  // when anything was deleted the list is rebuilt from the folder. True when anything was deleted.
  bool DeleteSzene(const std::string& name, const std::string& folder);
  // The delete button: without a chosen scene, or while the publisher's list is shown, the hint
  // "Bitte wähle  erst die Zeichnung an, die du löschen willst."; otherwise the question
  // "Zeichnung "<name>" wirklich löschen?" (Yes/No, owned by owner) and on Yes the deletion of the
  // chosen scene. True when a scene was deleted. The caller marks the modal phase and, since the
  // button release went to the box, clears the mouse handling's button and capture flags.
  bool AskDeleteSzene(void* owner, const std::string& folder);

  std::vector<SSzeneFile> mUserSzeneList;
  int32_t mSzeneSortOrder = SORT_BY_NUMBER;
  int32_t mSzeneListKind = KIND_OWN;
  std::string mSzeneGeladen;  // the name of the scene last chosen in the list
  uint32_t mRequestPauseMs = 500;  // between two requests of the publisher's list
};
