/*
 * Turns a scene into XML text and fills a scene from such text, with lookup tables of map layer
 * names at the top. For writing, FormatXml walks the scene's fields and lists and collects tagged
 * lines in a string, which WriteXml puts into a file. For reading, ParseXmlContent takes a path
 * and ParseXmlText a block of memory; both hand the parsed tree to a Reader that copies values
 * into the scene. Texts are Windows-1252 in memory and UTF-8 in the file. The sign and legend
 * lists are taken part in when the caller has attached them beforehand, and failures are reported
 * through mErrorCount.
 */
#include "content/VTOSzene.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/Parser.h"
#include "base/TextHelpers.h"
#include "base/Xml.h"
#include "content/DocumentList.h"
#include "globe/TerraxParameter.h"
#include "platform/text.h"

// FindSceneLayer returns a row's position here, so moving a row changes the index callers get. A
// null button name, as for road_or, means the layer has none. The button names are spelled as
// UTF-8 bytes; in the airports row the literal is split after \xA4 because the following f is a
// hex digit and would otherwise be taken into the escape.
const SSceneLayer kSceneLayers[kSceneLayerCount] = {
    {"borders1", OPTION_POLITICAL_BORDERS, "LegStaatsGrBt", SCENE_LAYER_LINES, 0},
    {"borders2", OPTION_PROVINZ_BORDERS, "LegRegionGrBt", SCENE_LAYER_LINES, 1},
    {"road_mo", OPTION_ROADS_MO, "LegAutobahnBt", SCENE_LAYER_LINES, 3},
    {"road_pr", OPTION_ROADS_PR, "LegFernstrBt", SCENE_LAYER_LINES, 4},
    {"road_ir", OPTION_ROADS_IR, "LegHauptstrBt", SCENE_LAYER_LINES, 5},
    {"road_mr", OPTION_ROADS_MR, "LegSonstigeBt", SCENE_LAYER_LINES, 6},
    {"road_or", OPTION_ROADS_OR, nullptr, SCENE_LAYER_LINES, 7},
    {"rails", OPTION_RAILS, "LegEinbahnBt", SCENE_LAYER_LINES, 11},
    {"country1", OPTION_LEG_STAATSNAMEN, "LegStaatsNaBt", SCENE_LAYER_NAMES, -1},
    {"country2", OPTION_LEG_PROVINZNAMEN, "LegRegionNaBt", SCENE_LAYER_NAMES, -1},
    {"countryside", OPTION_LEG_LANDSCHAFT, "LegLandschNaBt", SCENE_LAYER_NAMES, -1},
    {"ocean", OPTION_MEERNAMEN, "LegMeeresNaBt", SCENE_LAYER_NAMES, -1},
    {"mountains", OPTION_LEG_BERGE, "LegBergMeerBt", SCENE_LAYER_NAMES, -1},
    {"channels", OPTION_CHANNELS, "LegKan\xC3\xA4leBt", SCENE_LAYER_NAMES, -1},
    {"waters", OPTION_LEG_GEWAESSER, "LegGew\xC3\xA4ssNaBt", SCENE_LAYER_NAMES, -1},
    {"seafloor", OPTION_LEG_MEERBODEN, "LegMeerBodNaBt", SCENE_LAYER_NAMES, -1},
    {"town3m", OPTION_TOWNS_3MIO, "Leg3MillionBt", SCENE_LAYER_DISPLAY, -1},
    {"town1m", OPTION_TOWNS_1MIO, "Leg1bis3MillBt", SCENE_LAYER_DISPLAY, -1},
    {"town500k", OPTION_TOWNS_500K, "Leg500000Bt", SCENE_LAYER_DISPLAY, -1},
    {"town100k", OPTION_TOWNS_100K, "Leg100000Bt", SCENE_LAYER_DISPLAY, -1},
    {"town20k", OPTION_TOWNS_020K, "Leg20000Bt", SCENE_LAYER_DISPLAY, -1},
    {"town0k", OPTION_TOWNS_000K, "LegU20000Bt", SCENE_LAYER_DISPLAY, -1},
    {"capitals1", OPTION_CAPITALS1, "LegCapitals1Bt", SCENE_LAYER_DISPLAY, -1},
    {"capitals2", OPTION_CAPITALS2, "LegCapitals2Bt", SCENE_LAYER_DISPLAY, -1},
    {"airports", OPTION_AIRPORTS, "LegFlugh\xC3\xA4" "fenBt", SCENE_LAYER_DISPLAY, -1},
    {"townnames", OPTION_TEXT_TOWNS, "LegOrtsnamenBt", SCENE_LAYER_BIT_ONLY, -1},
};

// The names of the table above in the same order, followed by graticule, which has no row there:
// FindSceneLayer answers -1 for it. A layer added to one list has to be added to the other to keep
// the positions equal.
const char* const kSceneLayerNames[kSceneLayerNameCount] = {
    "borders1", "borders2", "road_mo",  "road_pr",   "road_ir",   "road_mr",  "road_or",
    "rails",    "country1", "country2", "countryside", "ocean",   "mountains", "channels",
    "waters",   "seafloor", "town3m",   "town1m",    "town500k",  "town100k", "town20k",
    "town0k",   "capitals1", "capitals2", "airports", "townnames", "graticule",
};

// Compares the exact spelling, case included. The result is the row position and not the row's
// last number: road_pr gives 3, although its row ends in 4.
int32_t FindSceneLayer(const std::string& name) {
  for (int32_t i = 0; i < kSceneLayerCount; ++i) {
    if (name == kSceneLayers[i].mName) return i;
  }
  return -1;
}

// ---- numbers and texts -----------------------------------------------------------------------------

namespace {

// A number of the file: as the number readers read it, but never a value that is not finite (the
// view and the drawings take every number as it is).
template <class T>
T Finite(T value) {
  // NaN and both infinities become 0, so later range checks need no case for them.
  return std::isfinite(value) ? value : T(0);
}

double StringToSceneDouble(const std::string& text) { return Finite(StringToDouble(text)); }

// Writes up to 14 significant digits without trailing zeros and with a decimal point whatever the
// locale: 1234567.891234567 becomes 1234567.8912346. A double can need 17 digits, so its last
// places may change on the way through the file. Very large or small values take the exponent
// form, as in 1e+20, and the buffer has ample room for that.
std::string FormatDouble(double value) {
  char buffer[64];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0");
}

// Rounding to float first makes the text show the float's own value: 0.1 becomes 0.10000000149012.
// Nine digits are enough to identify a float, so the 14 written here lead back to the same one.
std::string FormatFloat(double value) { return FormatDouble(static_cast<double>(static_cast<float>(value))); }

// The length of a valid UTF-8 sequence starting at i, or 0.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // C0 and C1 are left out because they could only start an overlong form of an ASCII character.
  // The narrower second-byte ranges below do the same for E0 and F0, and for F4 they stop at
  // U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Has to come before the reads below: a lead byte at the end of the text promises bytes that are
  // not there.
  if (i + n > s.size()) return 0;
  // This check is what usually tells old Windows-1252 text from UTF-8. The bytes E4 6C look like
  // the start of a three-byte sequence, but 6C is below 80, so the result is 0 and the caller
  // keeps E4 as it is.
  const unsigned char second = static_cast<unsigned char>(s[i + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

float StringToFloat(const std::string& text) { return Finite(cnum::ToFloat(text.c_str())); }

// A number other than 1 counts as false, so 2 is false as well.
bool StringToBool(const std::string& text) { return StringToInt(text) == 1; }

// Escapes first and converts afterwards. That order works because the inserted entities are plain
// ASCII, which the conversion to UTF-8 leaves alone, while bytes from 80 upwards pass through the
// loop untouched.
std::string SceneTextToFile(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default:
        if (c == 0) break;  // a text ends at a zero byte
        // A text of two lines "a" and "b" parted by CR LF becomes a&#13;&#10;b and stays on one
        // line of the file. A tab is written as it is.
        if (c < 0x20 && c != '\t') {
          escaped += "&#" + std::to_string(c) + ";";  // a line end would be lost in the file
        } else {
          escaped.push_back(ch);
        }
        break;
    }
  }
  return plat::Cp1252ToUtf8(escaped);
}

// Decides character by character, so a text may mix UTF-8 with single Windows-1252 bytes. C3 A4
// becomes E4, and a lone E4 before an ASCII letter stays E4. Entities are not resolved here; an
// ampersand passes through like other ASCII.
std::string SceneTextFromFile(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(text[i++]);
      continue;
    }
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out.push_back(text[i++]);  // a Windows-1252 byte of an older file
      continue;
    }
    const std::string converted = plat::Utf8ToCp1252(text.substr(i, n));
    // One sequence is one character and has to yield one byte. A character without a Windows-1252
    // counterpart becomes a question mark if the conversion gives nothing or several bytes, so the
    // text keeps its character count.
    out += converted.size() == 1 ? converted : std::string("?");
    i += n;
  }
  return out;
}

// ---- writing -------------------------------------------------------------------------------------

namespace {

// Collects the file in mOut, one element or tag per line, indented by tabs and ended by CR LF. The
// caller has to pair Open and Close itself with the same name and level; nothing here checks the
// nesting.
class CXmlWriter {
 public:
  void Line(int level, const std::string& text) {
    mOut.append(static_cast<size_t>(level), '\t');
    mOut += text;
    mOut += "\r\n";
  }
  void Open(int level, const char* name) { Line(level, std::string("<") + name + ">"); }
  void Close(int level, const char* name) { Line(level, std::string("</") + name + ">"); }
  // Puts the value in unescaped, which suits numbers. Free text has to go through Text, or a < in
  // it would break the file.
  void Value(int level, const char* name, const std::string& value) {
    Line(level, std::string("<") + name + ">" + value + "</" + name + ">");
  }
  void Text(int level, const char* name, const std::string& text) { Value(level, name, SceneTextToFile(text)); }
  void Int(int level, const char* name, int32_t v) { Value(level, name, std::to_string(v)); }
  void Double(int level, const char* name, double v) { Value(level, name, FormatDouble(v)); }
  void Float(int level, const char* name, double v) { Value(level, name, FormatFloat(v)); }
  void Bool(int level, const char* name, bool v) { Value(level, name, v ? "1" : "0"); }

  std::string mOut;
};

// Shared by writer and reader: a record without a colour is written with these four values, and a
// drawline whose colour is absent or has fewer than four parts is read with them.
const float kDefaultLineColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Writes the values common to all drawings, then the geometry that belongs to the draw mode. A
// mode outside the switch gets no geometry. ReadDrawLines switches on the same modes, so a new
// mode needs a case in both places.
void WriteDrawLine(CXmlWriter& w, const SStdLine& line) {
  const float* c = line.mColor ? line.mColor : kDefaultLineColor;
  w.Open(1, "drawline");
  w.Value(2, "color", FormatFloat(c[0]) + " " + FormatFloat(c[1]) + " " + FormatFloat(c[2]) + " " + FormatFloat(c[3]));
  w.Int(2, "cindex", line.mColorIndex);
  w.Float(2, "width", line.mWidth);
  w.Int(2, "drawmode", line.mDrawMode);
  const int32_t mode = line.mDrawMode;
  if (mode == DRAWMODE_FREEHAND_FILLED || mode == DRAWMODE_POLYGON) w.Bool(2, "orient", line.mOrient);
  if (mode == DRAWMODE_LINE || mode == DRAWMODE_POLYLINE || mode == DRAWMODE_POLYGON) w.Double(2, "scale", line.mScale);
  switch (mode) {
    case DRAWMODE_FREEHAND:
    case DRAWMODE_FREEHAND_FILLED:
      // Null points are passed over, so the file may hold fewer points than the list.
      for (const CVector3<double>* p : line.mVertices3D) {
        if (p) w.Value(2, "vert", FormatDouble(p->x) + " " + FormatDouble(p->y) + " " + FormatDouble(p->z));
      }
      break;
    case DRAWMODE_LINE:
      w.Double(2, "s1", line.mS1);
      w.Double(2, "s2", line.mS2);
      w.Double(2, "t1", line.mT1);
      w.Double(2, "t2", line.mT2);
      w.Double(2, "scale", line.mScale);
      break;
    case DRAWMODE_POLYLINE:
    case DRAWMODE_POLYGON:
      for (const CVector2<double>* p : line.mVertices2D) {
        if (p) w.Value(2, "vert", FormatDouble(p->x) + " " + FormatDouble(p->y));
      }
      break;
    default:
      break;
  }
  w.Close(1, "drawline");
}

}  // namespace

CVTOSzene::CVTOSzene() = default;

// mReaderDrawLines tells who owns the drawings. When it is false the records came from elsewhere,
// and deleting them here would free memory that the scene did not allocate.
CVTOSzene::~CVTOSzene() {
  if (mReaderDrawLines) FreeSceneDrawings(*this);
}

std::string CVTOSzene::FormatXml() const {
  CXmlWriter w;
  w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Open(0, "vto-szene");
  w.Open(0, "document");
  w.Text(1, "name", mName);
  w.Text(1, "owner", mOwner);
  w.Double(1, "latitude", mLatitude);
  // Longitude, rotation and tilt are rounded to float here, while latitude and altitude keep 14
  // digits. Near a longitude of 100 neighbouring floats lie about 0.0000076 apart.
  w.Float(1, "longitude", mLongitude);
  w.Double(1, "altitude", mAltitude);
  w.Float(1, "rotation", mRotation);
  w.Float(1, "tilt", mTilt);
  w.Text(1, "texture", mTexture);
  // A scene without a page omits all three elements. The parse functions set mDocPage to 0 before
  // reading, so such a file gives page 0 again.
  if (mDocPage > 0) {
    w.Int(1, "docpage", mDocPage);
    w.Int(1, "docatlas", mDocAtlas);
    w.Float(1, "doctransp", mDocTransp);
  }
  for (const std::string& layer : mLayers) w.Text(1, "layer", layer);
  for (const SStdLine* line : mDrawLines) {
    if (line) WriteDrawLine(w, *line);
  }
  if (mSigns) {
    for (const SSignPos* s = mSigns->mFirst; s; s = s->mNextElem) {
      w.Open(1, "sign");
      w.Int(2, "index", s->mCell);
      w.Double(2, "long", s->mLongitude);
      w.Double(2, "lati", s->mLatitude);
      w.Float(2, "rot", s->mRotation);
      w.Float(2, "scale", s->mScale);
      w.Close(1, "sign");
    }
  }
  for (const SUserText& t : mUserTexts) {
    w.Open(1, "usertext");
    w.Text(2, "text", t.mText);
    w.Double(2, "long", t.mLongitude);
    w.Double(2, "lati", t.mLatitude);
    w.Double(2, "scale", t.mScale);
    w.Double(2, "rot", t.mRotation);
    w.Close(1, "usertext");
  }
  if (mUserLegend) {
    for (const CUserLegendInfo* row = mUserLegend->mFirst; row; row = row->mNextElem) {
      w.Open(1, "legend");
      w.Int(2, "index", row->mColorIndex);
      // An empty text needs no element: ReadLegend starts from an empty string and keeps it when
      // the element is absent.
      if (!row->mText.empty()) w.Text(2, "text", row->mText);
      w.Close(1, "legend");
    }
  }
  w.Close(0, "document");
  w.Close(0, "vto-szene");
  return w.mOut;
}

// Builds the complete text in memory before touching the file. A null path returns false without a
// log line; a failed write is logged.
bool CVTOSzene::WriteXml(const char* path) const {
  if (!path) return false;
  const std::string bytes = FormatXml();
  if (!CFileIO::WriteFile(path, bytes.data(), bytes.size())) {
    gDebug << "***** CVTOSzene::WriteXml cannot write " << path << DEBUG_ENDL;
    return false;
  }
  return true;
}

// ---- reading -------------------------------------------------------------------------------------

// The lookups of one read: every element of a name below a start element, at any depth, in
// document order.
class CVTOSzene::Reader {
 public:
  Reader(CVTOSzene& scene, CXml& xml) : mScene(scene), mXml(xml) {}

  // Layers are cleared before the search for the document element, so a file without one leaves
  // the scene with no layers but with its earlier signs, texts and drawings. If there are several
  // document elements, the first is used. A null mSigns or mUserLegend makes the read pass over
  // that part of the file.
  void Read() {
    mScene.mLayers.clear();
    std::vector<CXmlKnot*> documents = All(nullptr, "document");
    if (documents.empty()) {
      std::cout << "***** document tag not found" << std::endl;
      ++mScene.mErrorCount;
      return;
    }
    gDebug << "Document.size()=" << static_cast<int32_t>(documents.size()) << DEBUG_ENDL;
    CXmlKnot* doc = documents[0];
    ReadValues(doc);
    for (CXmlKnot* layer : All(doc, "layer")) mScene.mLayers.push_back(Text(layer, "layer"));
    if (mScene.mSigns) ReadSigns(doc);
    ReadUserTexts(doc);
    ReadDrawLines(doc);
    if (mScene.mUserLegend) ReadLegend(doc);
  }

 private:
  std::vector<CXmlKnot*> All(CXmlKnot* start, const char* name) {
    std::vector<CXmlKnot*> elements;
    std::vector<int32_t> depths;
    mXml.Find(start, name, elements, depths);
    return elements;
  }
  // Takes the first match at any depth, not just a direct child. A new document value therefore
  // must not share its name with an element inside a sign, text, drawing or legend row: a document
  // value named scale, if absent, would be taken from the first drawing.
  CXmlKnot* First(CXmlKnot* start, const char* name) {
    std::vector<CXmlKnot*> elements = All(start, name);
    return elements.empty() ? nullptr : elements[0];
  }

  // An element's text as the program holds it, cut to the limit.
  static std::string Text(CXmlKnot* e, const char* name) {
    // The limit is applied after the conversion, when a character is one byte, so the cut cannot
    // split a character.
    std::string text = SceneTextFromFile(e->mContent);
    if (text.size() > kSceneTextLimit) {
      gDebug << "***** CVTOSzene: text of <" << name << "> cut to " << static_cast<int32_t>(kSceneTextLimit)
             << " characters" << DEBUG_ENDL;
      text.resize(kSceneTextLimit);
    }
    return text;
  }

  // As with the other field readers below, an absent element leaves the field as it was. What then
  // remains is the record's initial value or, for the scene itself, the value from before the
  // read.
  void ReadDouble(CXmlKnot* start, const char* name, double& field) {
    if (CXmlKnot* e = First(start, name)) field = StringToSceneDouble(e->mContent);
  }
  void ReadFloat(CXmlKnot* start, const char* name, float& field) {
    if (CXmlKnot* e = First(start, name)) field = StringToFloat(e->mContent);
  }
  // Reads with float precision into a double field: 0.1 is held as 0.10000000149012 and written
  // that way by FormatDouble. Reading that text again gives the same float, so repeated saving
  // does not drift.
  void ReadFloatAsDouble(CXmlKnot* start, const char* name, double& field) {
    if (CXmlKnot* e = First(start, name)) field = StringToFloat(e->mContent);
  }
  void ReadInt(CXmlKnot* start, const char* name, int32_t& field) {
    if (CXmlKnot* e = First(start, name)) field = StringToInt(e->mContent);
  }
  void ReadText(CXmlKnot* start, const char* name, std::string& field) {
    if (CXmlKnot* e = First(start, name)) field = Text(e, name);
  }

  void ReadValues(CXmlKnot* doc) {
    ReadDouble(doc, "latitude", mScene.mLatitude);
    ReadDouble(doc, "longitude", mScene.mLongitude);
    ReadDouble(doc, "altitude", mScene.mAltitude);
    ReadDouble(doc, "rotation", mScene.mRotation);
    ReadDouble(doc, "tilt", mScene.mTilt);
    ReadDouble(doc, "doctransp", mScene.mDocTransp);
    ReadText(doc, "name", mScene.mName);
    ReadText(doc, "owner", mScene.mOwner);
    ReadText(doc, "texture", mScene.mTexture);
    ReadInt(doc, "docpage", mScene.mDocPage);
    ReadInt(doc, "docatlas", mScene.mDocAtlas);
    // For example 1.5 becomes 1 and -0.2 becomes 0. Text such as NaN has already become 0 in
    // StringToSceneDouble, so the two comparisons cover what the file can bring.
    if (mScene.mDocTransp < 0.0 || mScene.mDocTransp > 1.0) {
      gDebug << "***** CVTOSzene: doctransp " << mScene.mDocTransp << " held to 0..1" << DEBUG_ENDL;
      mScene.mDocTransp = mScene.mDocTransp < 0.0 ? 0.0 : 1.0;
    }
  }

  void ReadSigns(CXmlKnot* doc) {
    gDebug << "Parsing Signs" << DEBUG_ENDL;
    mScene.mSigns->RemoveAll();
    for (CXmlKnot* e : All(doc, "sign")) {
      SSignPos* sign = new SSignPos;
      // The number is drawn before the cell is checked, so a skipped sign still uses one up and
      // the numbers of the kept signs can have gaps.
      sign->mNumber = NextSignRunningNumber();
      ReadInt(e, "index", sign->mCell);
      ReadDouble(e, "long", sign->mLongitude);
      ReadDouble(e, "lati", sign->mLatitude);
      ReadFloat(e, "scale", sign->mScale);
      ReadFloat(e, "rot", sign->mRotation);
      // Valid cells run from 0 to kSignCellCount - 1. A rejected sign has not entered the list
      // yet, so it has to be deleted here.
      if (sign->mCell < 0 || sign->mCell >= kSignCellCount) {
        gDebug << "***** CVTOSzene: sign of cell " << sign->mCell << " skipped (no such cell)" << DEBUG_ENDL;
        delete sign;
        continue;
      }
      InsertSignPos(*mScene.mSigns, sign);
    }
  }

  void ReadUserTexts(CXmlKnot* doc) {
    mScene.mUserTexts.clear();
    for (CXmlKnot* e : All(doc, "usertext")) {
      SUserText t;
      ReadText(e, "text", t.mText);
      ReadDouble(e, "long", t.mLongitude);
      ReadDouble(e, "lati", t.mLatitude);
      ReadFloatAsDouble(e, "scale", t.mScale);
      ReadFloatAsDouble(e, "rot", t.mRotation);
      mScene.mUserTexts.push_back(t);
    }
  }

  // Splits at every blank and converts the first n pieces when there are at least n.
  static bool Components(const std::string& text, size_t n, double* out) {
    // Pieces beyond the first n are ignored. On failure out is not written at all: "1 2" with n =
    // 3 returns false and leaves the caller's array as it was.
    std::vector<std::string> pieces;
    SplitString(text, ' ', pieces);
    if (pieces.size() < n) return false;
    for (size_t i = 0; i < n; ++i) out[i] = StringToSceneDouble(pieces[i]);
    return true;
  }

  void ReadDrawLines(CXmlKnot* doc) {
    gDebug << "Parse drawings.." << DEBUG_ENDL;
    // Drawings of an earlier read are freed; those set by other code are merely dropped from the
    // list by the clear that follows, because the scene does not own them.
    if (mScene.mReaderDrawLines) FreeSceneDrawings(mScene);
    mScene.mDrawLines.clear();
    std::vector<CXmlKnot*> lines = All(doc, "drawline");
    gDebug << "Drawlines=" << static_cast<int32_t>(lines.size()) << DEBUG_ENDL;
    // From here on the scene owns the records, and FreeSceneDrawings has to match how they are
    // allocated below: an array for the colour, one array for all points of a drawing, and the
    // record itself.
    mScene.mReaderDrawLines = true;
    for (CXmlKnot* e : lines) {
      SStdLine* line = new SStdLine;
      // Every record gets a colour: the drawing reads it whatever the file holds.
      line->mColor = new float[4];
      for (int i = 0; i < 4; ++i) line->mColor[i] = kDefaultLineColor[i];
      line->mDrawMode = DRAWMODE_ARROW;  // without a drawmode the record carries no geometry
      if (CXmlKnot* color = First(e, "color")) {
        double c[4];
        std::vector<std::string> pieces;
        SplitString(color->mContent, ' ', pieces);
        // With fewer than four parts the default colour stays complete; a partial colour is never
        // mixed with it.
        if (pieces.size() >= 4) {
          for (int i = 0; i < 4; ++i) c[i] = StringToFloat(pieces[static_cast<size_t>(i)]);
          for (int i = 0; i < 4; ++i) line->mColor[i] = static_cast<float>(c[i]);
        }
      }
      ReadInt(e, "cindex", line->mColorIndex);
      ReadFloat(e, "width", line->mWidth);
      if (CXmlKnot* orient = First(e, "orient")) line->mOrient = StringToBool(orient->mContent);
      ReadInt(e, "drawmode", line->mDrawMode);
      ReadDouble(e, "scale", line->mScale);
      // Unlike a sign or legend row with a bad index, the drawing is kept with its colour and
      // geometry and loses just its link to the palette.
      if (!IsPaletteIndex(line->mColorIndex)) {
        gDebug << "***** CVTOSzene: drawing of colour index " << line->mColorIndex
               << " belongs to no palette colour" << DEBUG_ENDL;
        line->mColorIndex = -1;
      }
      switch (line->mDrawMode) {
        case DRAWMODE_FREEHAND:
        case DRAWMODE_FREEHAND_FILLED: {
          std::vector<CXmlKnot*> verts = All(e, "vert");
          if (verts.empty()) break;
          // All points lie in one array and the list holds pointers into it. The first pointer is
          // also the address that FreeSceneDrawings passes to delete[], so later code must not
          // remove or reorder the first entry, or add points allocated on their own. With no
          // points there is no array, and the list stays empty.
          CVector3<double>* block = new CVector3<double>[verts.size()];
          for (size_t i = 0; i < verts.size(); ++i) {
            double p[3];
            if (Components(verts[i]->mContent, 3, p)) {
              block[i].Set(p[0], p[1], p[2]);
              gDebug << "ScanVector ok " << verts[i]->mContent.c_str() << DEBUG_ENDL;
            }
            line->mVertices3D.push_back(&block[i]);
          }
          break;
        }
        case DRAWMODE_LINE:
          ReadDouble(e, "s1", line->mS1);
          ReadDouble(e, "s2", line->mS2);
          ReadDouble(e, "t1", line->mT1);
          ReadDouble(e, "t2", line->mT2);
          ReadDouble(e, "scale", line->mScale);
          break;
        case DRAWMODE_POLYLINE:
        case DRAWMODE_POLYGON: {
          std::vector<CXmlKnot*> verts = All(e, "vert");
          if (verts.empty()) break;
          CVector2<double>* block = new CVector2<double>[verts.size()];
          for (size_t i = 0; i < verts.size(); ++i) {
            double p[2] = {0.0, 0.0};
            if (Components(verts[i]->mContent, 2, p)) {
              gDebug << "ScanVector ok " << verts[i]->mContent.c_str() << DEBUG_ENDL;
            } else {
              // A point that cannot be read, such as "12.5" with its single part, keeps its place
              // as (0, 0), so the number of points still equals the number of vert elements.
              p[0] = p[1] = 0.0;
            }
            block[i] = CVector2<double>(p[0], p[1]);
            line->mVertices2D.push_back(&block[i]);
          }
          break;
        }
        default:
          break;
      }
      // The record joins the scene once it is filled, whatever its mode, so a drawing without
      // geometry is kept too.
      mScene.mDrawLines.push_back(line);
      gDebug << "push_back ok" << DEBUG_ENDL;
    }
    gDebug << "Parse drawings ok" << DEBUG_ENDL;
  }

  // Replaces the attached legend with the file's rows, at most one for a palette colour. The first
  // row of a colour wins: with the indices 3, 5, 3 the third row is skipped.
  void ReadLegend(CXmlKnot* doc) {
    CUserLegendList& legend = *mScene.mUserLegend;
    legend.RemoveAll();
    bool used[kPaletteSize] = {};
    for (CXmlKnot* e : All(doc, "legend")) {
      // A row without an index element counts as colour 0.
      int32_t index = 0;
      ReadInt(e, "index", index);
      if (!IsPaletteIndex(index)) {
        gDebug << "***** CVTOSzene: legend row of colour index " << index << " skipped (no such colour)"
               << DEBUG_ENDL;
        continue;
      }
      // Relies on the palette check above, since index is used directly as a position in the
      // array.
      if (used[index]) {
        gDebug << "***** CVTOSzene: second legend row of colour index " << index << " skipped" << DEBUG_ENDL;
        continue;
      }
      used[index] = true;
      std::string text;
      ReadText(e, "text", text);
      InsertUserLegendInfo(legend, new CUserLegendInfo(index, text));
    }
  }

  CVTOSzene& mScene;
  CXml& mXml;
};

// Has no return value: the caller looks at mErrorCount, which is 0 after a successful read. If the
// path is null or empty or the parse fails, the scene keeps its earlier contents except for
// mDocPage, which is already 0.
void CVTOSzene::ParseXmlContent(const char* path) {
  gDebug << "CVTOSzene::ParseXmlContent " << (path ? path : "(NULL)") << DEBUG_ENDL;
  mErrorCount = 0;
  mDocPage = 0;
  CXml xml;
  if (!path || !*path || !xml.Parse(path, 0)) {
    ++mErrorCount;
    return;
  }
  // The Reader holds references to the scene and to xml, so xml has to live until Read returns.
  // Texts and numbers are copied out, and nothing in the scene points into the tree afterwards.
  Reader(*this, xml).Read();
}

// The counterpart of ParseXmlContent for text already in memory, with the same resets and the same
// error count. The size check precedes the parse because the cast to int32_t could not hold a
// larger value.
void CVTOSzene::ParseXmlText(const char* text, size_t size) {
  mErrorCount = 0;
  mDocPage = 0;
  CXml xml;
  // The reader takes sizes of at most 2 GiB - 1, and size 0 would name a file.
  if (!text || size == 0 || size > 0x7FFFFFFFu || !xml.Parse(text, static_cast<int32_t>(size))) {
    ++mErrorCount;
    return;
  }
  Reader(*this, xml).Read();
}

// Does not look at mReaderDrawLines itself, so callers have to test it first, as the destructor
// and ReadDrawLines do. Other records may not have their points in one array, which the two
// delete[] calls on the first point depend on.
void FreeSceneDrawings(CVTOSzene& scene) {
  for (SStdLine* line : scene.mDrawLines) {
    if (!line) continue;
    delete[] line->mColor;
    if (!line->mVertices3D.empty()) delete[] line->mVertices3D[0];
    if (!line->mVertices2D.empty()) delete[] line->mVertices2D[0];
    delete line;
  }
  scene.mDrawLines.clear();
  // With the flag cleared and the list empty, the destructor does not free the drawings a second
  // time, and records that other code adds later are not taken for the scene's own.
  scene.mReaderDrawLines = false;
}
