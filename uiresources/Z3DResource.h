// The resource tree: references and placements with their layout, the base of every resource
// kind with the walks over the tree, and the root.
#pragma once

#include "uiresources/Z3DCore.h"

#include <memory>
#include <string>
#include <vector>

namespace z3d {

// A named reference to another resource, bound after reading.
class CZ3DResRef {
 public:
  explicit CZ3DResRef(std::string name) : mName(std::move(name)) {}
  virtual ~CZ3DResRef() = default;
  std::string mName;
  CZ3DResource* mResource = nullptr;
};

// A placement of a resource inside another one.
class CZ3DResChild : public CZ3DResRef {
 public:
  explicit CZ3DResChild(std::string name) : CZ3DResRef(std::move(name)) {}
  uint32_t mFlags = EZ3DActive | EZ3DEnabled;
  SZ3DDrawContext mContext{0, 0, 0, 0, 0, 0};
  SZ3DDrawContext mOrigin{0, 0, 1, 1, 0, 0};
  int32_t mAlign = 0;
  int32_t mStretch = 0;

  bool Shown() const { return (mFlags & EZ3DActive) && (mFlags & EZ3DEnabled); }

  // Layout of this placement against the context of the resource that holds it.
  void CalcAlignPosition(const SZ3DDrawContext& parent);
  // Offset and scale applied to a parent context.
  void PlaceIn(const SZ3DDrawContext& parent, SZ3DDrawContext& target) const;
  // Bottom of everything this placement shows, measured from its top.
  float SubtreeBottom() const;
  // Lays out and draws this placement (normal drawing).
  void DrawPlaced(const SZ3DDrawContext& parent);
  void SetOffset(float& px, float& py, int32_t bits);
  void MoveOffset(float& px, float& py, int32_t bits);
  // The own scale; it takes effect at the next layout.
  void SetScale(float sx, float sy) {
    mOrigin.scaleX = sx;
    mOrigin.scaleY = sy;
  }
  void SetFlag(uint32_t flag, bool on) {
    if (on)
      mFlags |= flag;
    else
      mFlags &= ~flag;
  }
};

// The answer of a hit test: whether the point lies on the resource, and the hoverable resource
// that takes the hit (null when none does). A taker ends the hit walk.
struct SZ3DHit {
  bool mInside = false;
  CZ3DResource* mTaker = nullptr;
};

// Radio group part of knots and buttons.
class CZ3DGroup {
 public:
  int32_t mGroup = -1;
  CZ3DResource* mGroupParent = nullptr;
  uint32_t mButtonFlags = 0;
};

class CZ3DResourceButton;

class CZ3DResource {
 public:
  explicit CZ3DResource(int32_t type) : mType(type) {}
  virtual ~CZ3DResource();
  CZ3DResource(const CZ3DResource&) = delete;
  CZ3DResource& operator=(const CZ3DResource&) = delete;

  virtual void AddResRef(CZ3DResource* res) {}
  virtual void Draw(const SZ3DDrawContext& ctx);
  virtual void Dump();
  virtual void Adjust(const SZ3DDrawContext& ctx);
  virtual void SetState(int32_t state) {}
  // The base answers with the inclusive rectangle test and takes no hit.
  virtual SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py);
  virtual int32_t UnscaledWidth();
  virtual int32_t UnscaledHeight();
  virtual bool HasImage() { return true; }
  virtual void SetAlpha(float alpha) {}
  virtual bool IsFader() const { return false; }
  virtual CZ3DGroup* Group() { return nullptr; }
  virtual CZ3DResourceButton* AsButton() { return nullptr; }

  bool IsButtonFamily() const {
    return mType == EZ3DButton || mType == EZ3DOButton || mType == EZ3DSlider;
  }

  // Walks over the tree.
  void DrawFrontdraw(const SZ3DDrawContext& ctx);
  void DrawBackdraw(const SZ3DDrawContext& ctx);
  // The hit walk over the contexts that the layout of the drawing gave the placements it visits
  // (CZ3DResourceList::LayoutAsDrawn); the first resource that takes the hit, or null.
  CZ3DResource* HitWalk(const SZ3DDrawContext& ctx, int32_t px, int32_t py, bool testSelf,
                        bool forward);
  CZ3DResChild* FindChild(const std::string& name);
  CZ3DResChild* FindByType(int32_t type);
  void ActivateChildren(bool on);
  void ResetChildren();
  void SwitchKnotGroup(CZ3DResource* knot);
  void ReleaseRadioGroup(CZ3DResource* button, bool includeSelf);
  void SetSubtreeAlpha(float alpha);
  void SetParents(CZ3DResource* parent);
  void ShowTooltips(bool on);
  void MarkReverse(CZ3DResChild& through);
  // The inclusive integer rectangle test of the base.
  bool BaseRectTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py);
  // The answer of a hoverable resource: it takes the hit when the point lies on it.
  SZ3DHit Taken(bool inside) { return inside ? SZ3DHit{true, this} : SZ3DHit{}; }

  std::string mName;
  int32_t mType;
  std::vector<std::unique_ptr<CZ3DResChild>> mChildList;
  std::vector<std::unique_ptr<CZ3DResRef>> mRefList;
  CZ3DResource* mParent = nullptr;
};

float ScaledWidth(CZ3DResource* res, const SZ3DDrawContext* ctx);
float ScaledHeight(CZ3DResource* res, const SZ3DDrawContext* ctx);
float FlipY(float y);

class CZ3DResourceRoot : public CZ3DResource {
 public:
  CZ3DResourceRoot() : CZ3DResource(EZ3DRoot) {}
  int32_t UnscaledWidth() override { return mRect[2] - mRect[0]; }
  int32_t UnscaledHeight() override { return mRect[3] - mRect[1]; }
  int32_t mRect[4] = {0, 0, 0, 0};
  SZ3DDrawContext mContext{0, 0, 1, 1, 0, 0};
};

}  // namespace z3d
