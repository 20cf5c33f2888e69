// The program's part of the graphics library's host table: the main window record, the standard
// colours, the program's message box and the main globe object's printer. A fatal error of the
// library is shown in that box and ends the program with exit code 1. The other entries belong to
// the subsystems that draw the picking passes and keep the document file cache; start-up adds them
// before SetGraphicsHost.
#pragma once

#include "graphics/Host.h"

SGraphicsHost ProgramGraphicsHost();
