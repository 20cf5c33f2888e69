// Every resource kind, for the code that creates or addresses resources of any kind.
#pragma once

#include "uiresources/Z3DBox.h"
#include "uiresources/Z3DButton.h"
#include "uiresources/Z3DDialog.h"
#include "uiresources/Z3DFont.h"
#include "uiresources/Z3DFrame.h"
#include "uiresources/Z3DImage.h"
#include "uiresources/Z3DKnot.h"
#include "uiresources/Z3DLine.h"
#include "uiresources/Z3DListbox.h"
#include "uiresources/Z3DOButton.h"
#include "uiresources/Z3DSlider.h"
#include "uiresources/Z3DString.h"
#include "uiresources/Z3DTableau.h"
#include "uiresources/Z3DTextfield.h"
#include "uiresources/Z3DTooltip.h"
