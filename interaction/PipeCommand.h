// The text commands that arrive through the named pipe, read into a command record.
//
// A command is a zero-terminated text: a command word, a question mark and the parameters;
// matching is exact and case-sensitive. Two commands exist:
//   load?<atlas>_<type>_<page>_<map>_<sub-map>   opens a document of the online atlas; the atlas
//       code is the decimal number in the first six characters of its field ("100099-8"), the type
//       is not read, page, map and sub-map are the decimal numbers at the start of their fields.
//   goto?x=<lon>&y=<lat>&z=<alt>&r=<heading>&d=<tilt>   puts the view there; any subset of the keys
//       in any order, a later key overriding an earlier one, a field without "=" skipped, other keys
//       ignored. The view moves only when x, y and z are all given; a heading or tilt is set anyway.
//
// The texts come from outside the program, even when our own bridge writes them, so every text is
// checked whole before anything acts on it: a text that is not terminated within its payload, is
// longer than kPipeCommandMaxLength, does not split into a known command word and its parameters,
// has the wrong number of load fields, or carries a value that is no number or lies outside its
// range is refused as a whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

constexpr size_t kPipeCommandMaxLength = 1024;  // bytes before the terminating zero

// Ranges of the values (bounds included).
constexpr int32_t kPipeMaxPage = 32767;  // page, map and sub-map share one 32-bit document key
constexpr int32_t kPipeMaxMap = 255;
constexpr int32_t kPipeMaxSubMap = 255;
constexpr double kPipeMaxLongitude = 180.0;
constexpr double kPipeMaxLatitude = 90.0;
// z: a negative altitude keeps the current one; otherwise above 0 and at most the highest view.
constexpr double kPipeMaxAltitude = 12800.0;
constexpr double kPipeMaxHeading = 360.0;  // -360 to 360, normalised into 0 to 360 when applied
constexpr double kPipeMaxTilt = 85.0;      // 0 to 85, the tilt the view allows

struct SPipeLoad {
  int32_t mAtlasCode = 0;
  int32_t mPage = 0;
  int32_t mMap = 0;
  int32_t mSubMap = 0;

  // The document key: page << 16 | map << 8 | sub-map.
  int32_t Key() const { return mPage << 16 | mMap << 8 | mSubMap; }
};

struct SPipeGoto {
  std::optional<double> mLongitude;  // x
  std::optional<double> mLatitude;   // y
  std::optional<double> mAltitude;   // z
  std::optional<double> mHeading;    // r
  std::optional<double> mTilt;       // d

  // x, y and z were all given: the view moves there.
  bool MovesView() const { return mLongitude && mLatitude && mAltitude; }
};

enum class EPipeCommandKind { Load, Goto };

struct SPipeCommand {
  EPipeCommandKind mKind = EPipeCommandKind::Goto;
  std::string mText;  // the command text as received, up to its zero
  SPipeLoad mLoad;    // for Load
  SPipeGoto mGoto;    // for Goto
};

struct SPipeParse {
  bool mOk = false;
  SPipeCommand mCommand;  // when mOk
  std::string mRefusal;   // why the text was refused, when not mOk
};

// Reads the payload of a pipe message (size bytes, the text and its zero). Touches nothing else.
SPipeParse ParsePipeCommand(const char* payload, size_t size);

// ParsePipeCommand with its log: "Pipe Message=" and the text for a command that is run, one line
// "***** Pipe command refused: " with the reason and the text for one that is not. True, with the
// record in out, for a command to run.
bool ReadPipeCommand(const char* payload, size_t size, SPipeCommand* out);
