// Writes the seeds of the scene reader and server reply fuzz targets into the folder given as
// argument: scene files made by the writer, and replies of each form the server gives.
#include <fstream>
#include <string>

#include "content/VTOSzene.h"

namespace {

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                     static_cast<char>((v >> 24) & 0xFF)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];

  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene scene;
  scene.mName = "Rhein & <Main>";
  scene.mOwner = "anonym";
  scene.mLatitude = 50.1;
  scene.mLongitude = 8.7;
  scene.mAltitude = 800;
  scene.mTexture = "phy";
  scene.mDocPage = 0x0C0301;
  scene.mDocAtlas = 100031;
  scene.mDocTransp = 0.5;
  scene.mLayers = {"borders1", "rails", "graticule"};
  float color[4] = {1, 0, 0, 1};
  CVector3<double> p3[2] = {CVector3<double>(1, 2, 3), CVector3<double>(4, 5, 6)};
  CVector2<double> p2[2] = {CVector2<double>(7, 8), CVector2<double>(9, 10)};
  SStdLine lines[4];
  for (int i = 0; i < 4; ++i) lines[i].mColor = color;
  lines[0].mDrawMode = 0;
  lines[0].mVertices3D = {&p3[0], &p3[1]};
  lines[1].mDrawMode = 1;
  lines[1].mS1 = 1;
  lines[1].mT2 = 2;
  lines[1].mScale = 0.5;
  lines[2].mDrawMode = 5;
  lines[2].mVertices2D = {&p2[0], &p2[1]};
  lines[3].mDrawMode = 3;
  lines[3].mVertices3D = {&p3[1]};
  for (SStdLine& l : lines) scene.mDrawLines.push_back(&l);
  SSignPos* sign = new SSignPos;
  sign->mCell = 33;
  InsertSignPos(signs, sign);
  scene.mSigns = &signs;
  InsertUserLegendInfo(legend, new CUserLegendInfo(2, "Fl\xFCsse"));
  InsertUserLegendInfo(legend, new CUserLegendInfo(9, ""));
  scene.mUserLegend = &legend;
  SUserText text;
  text.mText = "\"Hallo\"";
  scene.mUserTexts.push_back(text);
  Write(dir + "/scene.xml", scene.FormatXml());
  scene.mDrawLines.clear();
  Write(dir + "/plain.xml", "<vto-szene>\n<document>\n<name>a</name>\n<sign><index>1</index></sign>\n</document>\n");

  const std::string imsg = "IMSG";
  Write(dir + "/hello.bin", imsg + Le32(6) + std::string(12, '\0') + Le32(7));
  Write(dir + "/file.bin", imsg + Le32(7) + "abc");
  Write(dir + "/list.txt", "USERDIR\tSTART\r\nFILE\tAlpen\t7\r\nFILE\tRhein\t12\r\nUSERDIR\tEND\r\n");
  Write(dir + "/config.txt",
        "* c\r\nVERSION\t1019\r\nLINK\thttp://127.0.0.1/neu.html\r\nSERVER\t127.0.0.1\r\nON_LINK\tk\thttp://x\r\n"
        "DISABLE\tA\tB\r\nATINF\t100750\t127.0.0.1\t4711\r\nPARAM\tPROSCALE\t1.5\r\nPARAM\tMAXPROFILE\t12\r\n");
  return 0;
}
