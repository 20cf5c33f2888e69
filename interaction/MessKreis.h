// The legs of the measuring tool: each leg is a great circle from its start to its end. The
// measuring code defines these classes; the drawing tools feed the legs their points.
#pragma once
#include "base/List.h"
#include "graphics/GLObject.h"

class CMessKreis : public CGL_Circle, public CListElem<CMessKreis> {
 public:
  // Start and end at the point (degrees); the end counts as set.
  void SetStart(double longitude, double latitude);
  // The end only.
  void SetEnd(double longitude, double latitude);

  bool mEndSet = false;
};

class CMessKreisList : public CList<CMessKreis> {
 public:
  // A new leg, appended and owned by the list.
  CMessKreis* NewCircle();
  int GetCount() const { return Count(); }
  // Deletes every leg.
  void Clear();
};
