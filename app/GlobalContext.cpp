/*
 * Defines the shared context, whose constructor initialises the view camera.
 */
#include "app/GlobalContext.h"

CGlobalContext gContext;

CGlobalContext::CGlobalContext() { mCamera.Init(); }
