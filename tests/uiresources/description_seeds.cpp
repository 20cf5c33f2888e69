// Writes the seed descriptions of the description fuzzer into the folder given as argument.
#include "tests/uiresources/describe_sample.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  std::ofstream(dir + "/sample.r3d", std::ios::binary) << z3dsample::Description(2);
  std::ofstream(dir + "/blocks.r3d", std::ios::binary)
      << "# c\r\n/*\r\nNAME\tBOX\tX\r\n*/\r\nNAME\tROOT\tR\rCHILD\tK\t0\t0\tCENTER_CENTER\r\n"
         "NAME\tKNOT\tK\r\nGROUP\t1\r\nCHILD\tB\t1\t2\tRIGHT_OBJECT\r\nNAME\tTEXTFIELD\tB\r\n"
         "TPARAMS\t1\t2\t3\t4\r\nREF\tI\r\nNAME\tIMAGE\tI\r\nIRECT\t0\t0\t0\t9\t9\r\n"
         "$INCLUDE\tmissing.r3d\r\n";
  return 0;
}
