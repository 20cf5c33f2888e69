#include "globe/GlobalContext.h"

CGlobalContext gContext;

CGlobalContext::CGlobalContext() { mCamera.Init(); }
