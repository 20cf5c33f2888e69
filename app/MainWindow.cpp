#include "app/MainWindow.h"

SMainWindow gMainWindow;
bool gModalActive = true;
