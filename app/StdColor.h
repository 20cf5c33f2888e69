// The program's small table of standard colours.
#pragma once

// RGBA of entry 0 to 6: black, white, red, green, blue, black, grey.
const float* GetStdColor(int index);
