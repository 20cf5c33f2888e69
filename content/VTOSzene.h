// Scenes: what a pupil or teacher has set up on the globe (the view, the base map, the atlas document
// with its opacity, the switched-on layers, the pen drawings, the signs, the user texts and the user
// legend), as one CVTOSzene in memory and one XML text file on disk.
//
// The file holds one element per line, each line ended by CR LF. The declaration, the root
// "vto-szene" and "document" stand without indentation, the scene's values with one TAB, the children
// of "drawline", "sign", "usertext" and "legend" with two. A value is written "<name>value</name>", a
// container as its opening line, its children and its closing line; there are no attributes and no
// empty-element tags. Numbers never depend on the locale:
//   integer  signed decimal;
//   double   14 significant digits in the shorter of plain and exponent notation, no trailing zeros
//            (the printf conversion %.14g in the C locale);
//   float    rounded to single precision first, then written like a double (7.3 -> 7.3000001907349);
//   bool     "1" or "0";
//   lists    (colour, vertices) the components separated by one blank.
// Texts are the program's Windows-1252 texts written as UTF-8 (the declaration says so), with '<',
// '>', '&', '"', '\'' and control characters other than TAB written as character references, so that
// every text reads back as it was. The reader also takes files whose texts are Windows-1252 bytes as
// they are (bytes that are no valid UTF-8 are taken as Windows-1252).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VertexList.h"
#include "interaction/SignPos.h"
#include "interaction/UserLegendInfo.h"

// One user text, a free label on the globe.
struct SUserText {
  std::string mText;
  double mLongitude = 0.0;  // degrees
  double mLatitude = 0.0;   // degrees
  double mRotation = 0.0;   // the label's rotation as the label list keeps it
  double mScale = 0.0;      // the label's size multiplied by 120000
};

// What switching a layer of a scene does besides setting its option bit.
enum ESceneLayerKind : int32_t {
  SCENE_LAYER_LINES = 0,     // the visible flag of a line layer
  SCENE_LAYER_NAMES = 1,     // a name category of the map labels
  SCENE_LAYER_DISPLAY = 2,   // a display option of the town and airport tiles
  SCENE_LAYER_BIT_ONLY = 3,  // the option bit alone
};

// One row of the layer table: the name a scene records, the option bit in the globe's option bits,
// the element name of the interface button that switches it (null: none; names with umlauts in
// UTF-8, as the button tables hold them), what switching does, and for line layers their number.
struct SSceneLayer {
  const char* mName;
  int32_t mOption;
  const char* mButton;
  ESceneLayerKind mKind;
  int32_t mLineLayer;  // -1 for the other kinds
};

constexpr int32_t kSceneLayerCount = 26;
extern const SSceneLayer kSceneLayers[kSceneLayerCount];

// The names the reader knows: the 26 layers in table order, then "graticule", which has no row.
constexpr int32_t kSceneLayerNameCount = 27;
extern const char* const kSceneLayerNames[kSceneLayerNameCount];

// The row of a layer name (exact comparison); -1 for "graticule" and every unknown name.
int32_t FindSceneLayer(const std::string& name);

// The longest text a scene keeps (the interface's text fields hold no more); a longer one in a file
// is cut to it, with a trace line.
constexpr size_t kSceneTextLimit = 255;

class CVTOSzene {
 public:
  // Texts and vectors empty, no document, no lists attached. The view values are 0 and the altitude
  // -1 (moving the camera to a negative altitude keeps the current one), the document atlas code 0
  // and its opacity 1 (opaque): the values a file without these elements leaves.
  CVTOSzene();
  // Frees the drawing records only when the reader made them and FreeSceneDrawings has not run;
  // records handed in by the caller stay the caller's.
  ~CVTOSzene();
  CVTOSzene(const CVTOSzene&) = delete;
  CVTOSzene& operator=(const CVTOSzene&) = delete;

  // The file's bytes for the scene as it is now.
  std::string FormatXml() const;
  // Creates or overwrites the file at path (a program path) with FormatXml. False, with a trace
  // line, when the file could not be written whole.
  bool WriteXml(const char* path) const;

  // Reads the file at path into the scene. Attach the globe's sign list to mSigns and its legend
  // rows to mUserLegend first: the reader empties and refills them. Afterwards mErrorCount is 0 when
  // the scene may be applied; a file that cannot be read or parsed, or that holds no "document"
  // element, gives 1 and leaves everything else, the two lists included, untouched.
  void ParseXmlContent(const char* path);
  // The same for size bytes of text in memory.
  void ParseXmlText(const char* text, size_t size);

  std::string mName;   // the scene's name as the user typed it
  std::string mOwner;  // "anonym" for the user's own scenes
  double mLatitude = 0.0;    // degrees, the view centre
  double mLongitude = 0.0;   // degrees, the view centre
  double mRotation = 0.0;    // degrees, the heading of the view
  double mTilt = 0.0;        // degrees
  double mAltitude = -1.0;   // km
  std::vector<std::string> mLayers;  // names of the switched-on layers
  std::vector<SUserText> mUserTexts;
  std::string mTexture;       // the base map: "phy", "sat", "pol" or "?"
  int32_t mErrorCount = 0;    // errors of the last read
  int32_t mDocPage = 0;       // key of the active atlas document (page << 16 | map << 8 | sub-map); 0: none
  int32_t mDocAtlas = 0;      // its atlas code
  double mDocTransp = 1.0;    // 0 to 1, the alpha of the document's patches (1 opaque)
  // The drawings. After a save the records come from CGL_DrawLine::SaveStdVector and are freed with
  // CGL_DrawLine::FreeStdVector; after a read they are the reader's, each with its own colour array
  // (new float[4]) and one block of points (new[]) reached through its first vertex pointer, and are
  // freed with FreeSceneDrawings.
  std::vector<SStdLine*> mDrawLines;
  CSignPosList* mSigns = nullptr;           // the globe's sign list, not owned
  CUserLegendList* mUserLegend = nullptr;   // the globe's legend rows, not owned

 private:
  friend void FreeSceneDrawings(CVTOSzene& scene);
  class Reader;

  bool mReaderDrawLines = false;  // mDrawLines holds records the reader made
};

// Deletes the drawing records that the reader made (colour arrays, point blocks, records) and empties
// mDrawLines.
void FreeSceneDrawings(CVTOSzene& scene);

// Number conversions of the reader, independent of the locale, as StringToDouble reads doubles:
// leading white space is skipped, the longest valid prefix is converted and the rest ignored; a text
// without a number gives 0, as does one whose number is not finite or does not fit. A bool takes only
// "0" and "1" (false otherwise).
float StringToFloat(const std::string& text);
bool StringToBool(const std::string& text);

// A Windows-1252 text as a scene file writes it (UTF-8 with character references), and back: a text
// of a file, its references already decoded, as Windows-1252 (valid UTF-8 is converted, a character
// Windows-1252 cannot hold becomes '?', every other byte is taken as it is).
std::string SceneTextToFile(const std::string& text);
std::string SceneTextFromFile(const std::string& text);
