/*
 * Implements what all resource kinds share in a tree where a resource holds placements and each
 * placement points to the next resource. Drawing passes a context down: a placement works out its
 * own from its holder's and hands it to its resource. The hit walk only reads those stored
 * contexts, so a layout has to run before it. Layout also records the last laid out placement and
 * the last reference in the library state, which makes the order of siblings matter for alignments
 * to another object. Other walks search the tree or change flags, states and parents in it.
 */
#include "uiresources/Z3DResource.h"

#include "uiresources/Z3DButton.h"
#include "uiresources/Z3DSlider.h"

namespace z3d {

// ---------------------------------------------------------------------------------------------
// The base resource and the walks over the tree

CZ3DResource::~CZ3DResource() = default;

void CZ3DResource::Draw(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
    // Placements with a pass bit are left to DrawFrontdraw and DrawBackdraw, otherwise they would
    // be painted twice.
    if (!c->Shown() || (c->mFlags & (EZ3DBackdraw | EZ3DFrontdraw))) continue;
    c->DrawPlaced(ctx);
  }
}

void CZ3DResource::Dump() {
  Trace("Name=" + mName);
  const char* word = nullptr;
  switch (mType) {
    case EZ3DVoid: word = "void"; break;
    case EZ3DString: word = "string"; break;
    case EZ3DButton: word = "button"; break;
    case EZ3DDialog: word = "dialog"; break;
    case EZ3DImage: word = "image"; break;
    case EZ3DTabl: word = "tableau"; break;
    case EZ3DOButton: word = "option button"; break;
    default: break;
  }
  // Kinds outside the switch leave word null, and a std::string must not be built from a null
  // pointer.
  Trace(std::string("  Type=") + (word ? word : ""));
  for (auto& c : mChildList) Trace("  Child=" + c->mName);
  for (auto& r : mRefList) Trace("  Ref=" + r->mName);
  Trace("Show ok");
}

void CZ3DResource::Adjust(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
    // The context has to be ready before the descent, because the children align against it.
    // Hidden placements are laid out too, unlike in Draw.
    c->CalcAlignPosition(ctx);
    if (c->mResource) c->mResource->Adjust(c->mContext);
  }
}

// Both edges count as inside: x 10, width 20 and scale 1 accept px from 10 to 30. Kinds without a
// natural size throw here.
bool CZ3DResource::BaseRectTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  const int32_t x0 = TruncInt(ctx.x);
  const int32_t y0 = TruncInt(ctx.y);
  const int32_t x1 = TruncInt(ctx.x + static_cast<double>(UnscaledWidth()) * ctx.scaleX);
  const int32_t y1 = TruncInt(ctx.y + static_cast<double>(UnscaledHeight()) * ctx.scaleY);
  return x0 <= px && px <= x1 && y0 <= py && py <= y1;
}

SZ3DHit CZ3DResource::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return SZ3DHit{BaseRectTest(ctx, px, py), nullptr};
}

// Layout and the rectangle test both ask for the size, so a kind that is laid out has to override
// this and UnscaledHeight.
int32_t CZ3DResource::UnscaledWidth() {
  throw CErrorMessage(EZ3DErrVirtual,
                      "virtual CZ3DResource::UnscaledWidth() not supported for this type");
}

int32_t CZ3DResource::UnscaledHeight() {
  throw CErrorMessage(EZ3DErrVirtual,
                      "virtual CZ3DResource::UnscaledHeight() not supported for this type");
}

void CZ3DResource::DrawFrontdraw(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
    if (!c->Shown() || !c->mResource) continue;
    c->CalcAlignPosition(ctx);
    // The descent comes first, so a flagged placement deeper in the tree is drawn before the
    // flagged one that holds it. Unflagged placements are laid out on the way because deeper
    // contexts build on theirs.
    c->mResource->DrawFrontdraw(c->mContext);
    if (c->mFlags & EZ3DFrontdraw) {
      // The bit is off only during this Draw call; once it is back, the normal Draw of the holder
      // goes on skipping the placement.
      c->mFlags &= ~EZ3DFrontdraw;
      c->mResource->Draw(c->mContext);
      c->mFlags |= EZ3DFrontdraw;
    }
  }
}

// Same walk as DrawFrontdraw, but for the other pass bit.
void CZ3DResource::DrawBackdraw(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
    if (!c->Shown() || !c->mResource) continue;
    c->CalcAlignPosition(ctx);
    c->mResource->DrawBackdraw(c->mContext);
    if (c->mFlags & EZ3DBackdraw) {
      c->mFlags &= ~EZ3DBackdraw;
      c->mResource->Draw(c->mContext);
      c->mFlags |= EZ3DBackdraw;
    }
  }
}

// Children are asked before the resource itself, so a nested taker wins over its holder. Without
// forward, siblings go from last to first (with three, index 2, 1, 0), so the one drawn later wins
// where they overlap.
CZ3DResource* CZ3DResource::HitWalk(const SZ3DDrawContext& ctx, int32_t px, int32_t py,
                                    bool testSelf, bool forward) {
  const size_t n = mChildList.size();
  for (size_t k = 0; k < n; ++k) {
    CZ3DResChild* c = mChildList[forward ? k : n - 1 - k].get();
    // A hidden placement hides its whole subtree from the hit walk.
    if (!c->Shown() || !c->mResource) continue;
    if (CZ3DResource* taker = c->mResource->HitWalk(c->mContext, px, py,
                                                    (c->mFlags & EZ3DHitTestable) != 0,
                                                    (c->mFlags & EZ3DReverse) != 0))
      return taker;
  }
  return testSelf ? HitTest(ctx, px, py).mTaker : nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The name compared is that of the bound resource, and hidden placements are found as well.
CZ3DResChild* CZ3DResource::FindChild(const std::string& name) {
  for (auto& c : mChildList) {
    if (!c->mResource) continue;
    if (c->mResource->mName == name) return c.get();
    if (CZ3DResChild* f = c->mResource->FindChild(name)) return f;
  }
  return nullptr;
}

CZ3DResChild* CZ3DResource::FindByType(int32_t type) {
  for (auto& c : mChildList) {
    if (!c->mResource) continue;
    if (c->mResource->mType == type) return c.get();
    if (CZ3DResChild* f = c->mResource->FindByType(type)) return f;
  }
  return nullptr;
}

// Strings end up active even when on is false, and tooltips are only ever switched off here;
// ShowTooltips switches them on.
void CZ3DResource::ActivateChildren(bool on) {
  for (auto& c : mChildList) {
    CZ3DResource* r = c->mResource;
    if (!r) continue;
    if (r->mType == EZ3DString) {
      c->mFlags |= EZ3DActive;
    } else if (r->mType == EZ3DTooltipp) {
      if (!on) c->mFlags &= ~EZ3DActive;
    } else {
      // EZ3DUserStat protects only the placement's own active bit; the descent below depends on
      // EZ3DRekursiv alone.
      if (!(c->mFlags & EZ3DUserStat)) {
        if (on)
          c->mFlags |= EZ3DActive;
        else
          c->mFlags &= ~EZ3DActive;
      }
      if (c->mFlags & EZ3DRekursiv) r->ActivateChildren(on);
    }
  }
  SetState(2);
}

// Only the direct placements are switched off; their resources get state 1 but no further descent
// happens here.
void CZ3DResource::ResetChildren() {
  for (auto& c : mChildList) {
    c->mFlags &= ~EZ3DActive;
    if (c->mResource) c->mResource->SetState(1);
  }
}

// Acts on direct children only and picks the knot by name within its group. Each resource of type
// EZ3DKnot must return a non-null Group(), since it is used unchecked.
void CZ3DResource::SwitchKnotGroup(CZ3DResource* knot) {
  CZ3DGroup* g = knot->Group();
  if (!g) return;
  for (auto& c : mChildList) {
    CZ3DResource* r = c->mResource;
    if (!r || r->mType != EZ3DKnot || r->Group()->mGroup != g->mGroup) continue;
    if (r->mName == knot->mName)
      c->mFlags |= EZ3DActive;
    else
      c->mFlags &= ~EZ3DActive;
  }
}

void CZ3DResource::ReleaseRadioGroup(CZ3DResource* button, bool includeSelf) {
  CZ3DGroup* g = button->Group();
  if (!g) return;
  for (auto& c : mChildList) {
    CZ3DResource* r = c->mResource;
    if (!r) continue;
    if (r->IsButtonFamily()) {
      CZ3DResourceButton* b = r->AsButton();
      if (b->mGroup == g->mGroup && (b->mName != button->mName || includeSelf)) {
        b->SetState(1);
        // Written after SetState, so 0 stands whatever state that call left.
        b->mState = 0;
        b->mButtonFlags &= ~EZ3DBtPressed;
        b->ResetChildren();
      }
    } else {
      // Other kinds are searched further down, while the walk does not look for group members
      // inside a button.
      r->ReleaseRadioGroup(button, includeSelf);
    }
  }
}

void CZ3DResource::SetSubtreeAlpha(float alpha) {
  for (auto& c : mChildList) {
    if (!c->mResource) continue;
    // Faders do not end the descent, so nested faders get the same alpha.
    if (c->mResource->IsFader()) c->mResource->SetAlpha(alpha);
    c->mResource->SetSubtreeAlpha(alpha);
  }
}

void CZ3DResource::SetParents(CZ3DResource* parent) {
  // There is one parent pointer per resource, so a resource placed several times keeps the holder
  // visited last.
  mParent = parent;
  for (auto& c : mChildList)
    if (c->mResource) c->mResource->SetParents(this);
}

void CZ3DResource::ShowTooltips(bool on) {
  for (auto& c : mChildList) {
    if (!c->mResource || c->mResource->mType != EZ3DTooltipp) continue;
    if (on)
      c->mFlags |= EZ3DActive;
    else
      c->mFlags &= ~EZ3DActive;
  }
}

// The parameter is the placement that holds this resource. A child aligned below a reference makes
// HitWalk go through this resource's children from first to last.
void CZ3DResource::MarkReverse(CZ3DResChild& through) {
  for (auto& c : mChildList) {
    if (c->mAlign & EZ3DAlignBottomObject) through.mFlags |= EZ3DReverse;
    if (c->mResource) c->mResource->MarkReverse(*c);
  }
}

// A null context means scale 1.
float ScaledWidth(CZ3DResource* res, const SZ3DDrawContext* ctx) {
  return static_cast<float>(res->UnscaledWidth()) * (ctx ? ctx->scaleX : 1.0f);
}

float ScaledHeight(CZ3DResource* res, const SZ3DDrawContext* ctx) {
  return static_cast<float>(res->UnscaledHeight()) * (ctx ? ctx->scaleY : 1.0f);
}

// Mirrors y at the host height: with height 600, 100 becomes 500, and a second call gives 100
// again.
float FlipY(float y) { return static_cast<float>(Host().mHeight) - y; }

// ---------------------------------------------------------------------------------------------
// Placements: layout, offset

void CZ3DResChild::PlaceIn(const SZ3DDrawContext& parent, SZ3DDrawContext& target) const {
  // The offset is not multiplied by the parent's scale. Parent x 100 and scaleX 2 with own x 10
  // and scaleX 1.5 give x 110, and scaleX 3 when inheriting or 1.5 otherwise. Width and height of
  // the target stay untouched.
  target.x = parent.x + mOrigin.x;
  target.y = parent.y + mOrigin.y;
  if (mFlags & EZ3DInheritScale) {
    target.scaleX = parent.scaleX * mOrigin.scaleX;
    target.scaleY = parent.scaleY * mOrigin.scaleY;
  } else {
    target.scaleX = mOrigin.scaleX;
    target.scaleY = mOrigin.scaleY;
  }
}

// Starts afresh from the parent's context each time, so repeated layouts do not add up. The
// parent's width and height must already be set. Stretch comes before alignment because alignment
// needs the final size.
void CZ3DResChild::CalcAlignPosition(const SZ3DDrawContext& P) {
  SZ3DDrawContext& c = mContext;
  PlaceIn(P, c);
  if (!mResource) {
    Trace("***** NULL Error in CZ3DResChild::CalcAlignPosition");
    return;
  }
  CZ3DResource* r = mResource;
  // The natural size, asked once. A kind without one ends the layout at the first question,
  // which is for the height only when the stretch asks for the height alone.
  const bool heightFirst = (mStretch & EZ3DStretchY) && !(mStretch & EZ3DStretchX);
  int32_t naturalHeight = heightFirst ? r->UnscaledHeight() : 0;
  const int32_t naturalWidth = r->UnscaledWidth();
  if (!heightFirst) naturalHeight = r->UnscaledHeight();
  if (mStretch & EZ3DStretchX) {
    // A resource without width cannot be stretched; it keeps the scale of step 1.
    const float d = static_cast<float>(naturalWidth) * mOrigin.scaleX;
    // Replaces the scale from PlaceIn, inherited part included. Parent width 800, natural width
    // 200 and own scale 1 give scaleX 4.
    if (d != 0.0f) c.scaleX = P.width / d;
  }
  if (mStretch & EZ3DStretchY) {
    const float d = static_cast<float>(naturalHeight) * mOrigin.scaleY;
    if (d != 0.0f) c.scaleY = P.height / d;
  }
  if (mAlign != 0) {
    const float W = static_cast<float>(naturalWidth) * c.scaleX;
    const float H = static_cast<float>(naturalHeight) * c.scaleY;
    // Alignment shifts add to the own offset. A parent 800 wide and a resource 300 wide move x by
    // 250.
    if (mAlign & EZ3DAlignCenterX) c.x += static_cast<float>(TruncInt(P.width * 0.5f - W * 0.5f));
    if (mAlign & EZ3DAlignCenterY)
      c.y += static_cast<float>(TruncInt(P.height * 0.5f - H * 0.5f));
    if (mAlign & EZ3DAlignRight) c.x += P.width - W;
    if (mAlign & EZ3DAlignBottom) c.y += P.height - H;
    if (mAlign & EZ3DAlignBelow) c.y += P.height;
    if (mAlign & EZ3DAlignRightObject) {
      // This is the placement laid out most recently at any depth, so it can be a child of the
      // previous sibling rather than that sibling.
      CZ3DResChild* last = Lib().lastObject;
      if (!last) {
        Trace("****** LastObject=NULL in CZ3DResChild::CalcAlignPosition");
        throw CErrorMessage(EZ3DErrNotDefined, "LastObject=NULL in CZ3DResChild::CalcAlignPosition");
      }
      const float lw = last->mResource ? ScaledWidth(last->mResource, &last->mContext) : 0.0f;
      c.x += last->mContext.x + lw;
    }
    if (mAlign & EZ3DAlignBottomObject) {
      CZ3DResChild* ref = Lib().lastReference;
      if (!ref) {
        Trace("****** LastReference=NULL in CZ3DResChild::CalcAlignPosition");
        throw CErrorMessage(EZ3DErrNotDefined,
                            "LastReference=NULL in CZ3DResChild::CalcAlignPosition");
      }
      // Assigns instead of adding, so the own y offset and earlier vertical alignment are dropped.
      // A reference at y 100 whose content reaches 60 down gives 160.
      c.y = ref->mContext.y + ref->SubtreeBottom();
    }
  }
  if (r->mType == EZ3DSlider) static_cast<CZ3DResourceSlider*>(r)->PlaceKnob(c);
  // Recorded only now, so that the alignment above sees the placement before this one and not
  // itself.
  Lib().lastObject = this;
  if (mFlags & EZ3DReference) Lib().lastReference = this;
  c.width = static_cast<float>(naturalWidth) * c.scaleX;
  c.height = static_cast<float>(naturalHeight) * c.scaleY;
}

namespace {
void BottomWalk(CZ3DResource* res, const SZ3DDrawContext& ctx, float& bottom) {
  for (auto& d : res->mChildList) {
    CZ3DResource* r = d->mResource;
    // Option buttons and hidden placements are left out together with everything below them.
    if (!d->Shown() || !r || r->mType == EZ3DOButton) continue;
    SZ3DDrawContext dc = ctx;
    // Uses offset and scale only, on a local context, so measuring leaves the stored layouts
    // alone.
    d->PlaceIn(ctx, dc);
    const float b = dc.y + ScaledHeight(r, &dc);
    if (b > bottom) bottom = b;
    BottomWalk(r, dc, bottom);
  }
}
}  // namespace

float CZ3DResChild::SubtreeBottom() const {
  // The own height is the lower limit: with height 50, a child at y 40 that is 30 high gives 70,
  // while one 5 high leaves 50.
  float bottom = mContext.height;
  if (!mResource) return bottom;
  SZ3DDrawContext start{0, 0, mContext.scaleX, mContext.scaleY, 0, 0};
  BottomWalk(mResource, start, bottom);
  return bottom;
}

void CZ3DResChild::DrawPlaced(const SZ3DDrawContext& parent) {
  // An invisible placement keeps its earlier context and can still be hit, because HitWalk checks
  // only Shown().
  if (!Shown() || (mFlags & EZ3DInvisible) || !mResource) return;
  CalcAlignPosition(parent);
  mResource->Draw(mContext);
}

void CZ3DResChild::SetOffset(float& px, float& py, int32_t bits) {
  // Bit 1 sets x alone, bit 2 sets y alone and neither sets both; bit 1 wins if both are given.
  // The caller's variables return the offset now in force.
  if (bits & 1)
    mOrigin.x = px;
  else if (bits & 2)
    mOrigin.y = py;
  else {
    mOrigin.x = px;
    mOrigin.y = py;
  }
  px = mOrigin.x;
  py = mOrigin.y;
}

void CZ3DResChild::MoveOffset(float& px, float& py, int32_t bits) {
  // Turns the distances into absolute values first. From offset 10, 20 a move by 5, 7 with bits 1
  // stores and returns 15, 20.
  px += mOrigin.x;
  py += mOrigin.y;
  SetOffset(px, py, bits);
}

}  // namespace z3d
