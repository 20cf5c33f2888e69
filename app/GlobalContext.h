// The process context that the whole program shares outside the main globe object. Its further
// parts join it with the code that fills them.
#pragma once

#include "graphics/Geometry.h"

class CGlobalContext {
 public:
  CGlobalContext();

  SCamera mCamera;  // the view camera
};

extern CGlobalContext gContext;
