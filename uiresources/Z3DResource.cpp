#include "uiresources/Z3DResource.h"

#include "uiresources/Z3DResourceListImpl.h"

#include <cmath>

namespace z3d {

// ---------------------------------------------------------------------------------------------
// Base resource

CZ3DResource::~CZ3DResource() = default;

void CZ3DResource::Draw(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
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
  Trace(std::string("  Type=") + (word ? word : ""));
  for (auto& c : mChildList) Trace("  Child=" + c->mName);
  for (auto& r : mRefList) Trace("  Ref=" + r->mName);
  Trace("Show ok");
}

void CZ3DResource::Adjust(const SZ3DDrawContext& ctx) {
  for (auto& c : mChildList) {
    c->CalcAlignPosition(ctx);
    if (c->mResource) c->mResource->Adjust(c->mContext);
  }
}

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
    c->mResource->DrawFrontdraw(c->mContext);
    if (c->mFlags & EZ3DFrontdraw) {
      c->mFlags &= ~EZ3DFrontdraw;
      c->mResource->Draw(c->mContext);
      c->mFlags |= EZ3DFrontdraw;
    }
  }
}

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

CZ3DResource* CZ3DResource::HitWalk(const SZ3DDrawContext& ctx, int32_t px, int32_t py,
                                    bool testSelf, bool forward) {
  const size_t n = mChildList.size();
  for (size_t k = 0; k < n; ++k) {
    CZ3DResChild* c = mChildList[forward ? k : n - 1 - k].get();
    if (!c->Shown() || !c->mResource) continue;
    if (CZ3DResource* taker = c->mResource->HitWalk(c->mContext, px, py,
                                                    (c->mFlags & EZ3DHitTestable) != 0,
                                                    (c->mFlags & EZ3DReverse) != 0))
      return taker;
  }
  return testSelf ? HitTest(ctx, px, py).mTaker : nullptr;
}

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

void CZ3DResource::ActivateChildren(bool on) {
  for (auto& c : mChildList) {
    CZ3DResource* r = c->mResource;
    if (!r) continue;
    if (r->mType == EZ3DString) {
      c->mFlags |= EZ3DActive;
    } else if (r->mType == EZ3DTooltipp) {
      if (!on) c->mFlags &= ~EZ3DActive;
    } else {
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

void CZ3DResource::ResetChildren() {
  for (auto& c : mChildList) {
    c->mFlags &= ~EZ3DActive;
    if (c->mResource) c->mResource->SetState(1);
  }
}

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
        b->mState = 0;
        b->mButtonFlags &= ~EZ3DBtPressed;
        b->ResetChildren();
      }
    } else {
      r->ReleaseRadioGroup(button, includeSelf);
    }
  }
}

void CZ3DResource::SetSubtreeAlpha(float alpha) {
  for (auto& c : mChildList) {
    if (!c->mResource) continue;
    if (c->mResource->IsFader()) c->mResource->SetAlpha(alpha);
    c->mResource->SetSubtreeAlpha(alpha);
  }
}

void CZ3DResource::SetParents(CZ3DResource* parent) {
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

void CZ3DResource::MarkReverse(CZ3DResChild& through) {
  for (auto& c : mChildList) {
    if (c->mAlign & EZ3DAlignBottomObject) through.mFlags |= EZ3DReverse;
    if (c->mResource) c->mResource->MarkReverse(*c);
  }
}

float ScaledWidth(CZ3DResource* res, const SZ3DDrawContext* ctx) {
  return static_cast<float>(res->UnscaledWidth()) * (ctx ? ctx->scaleX : 1.0f);
}

float ScaledHeight(CZ3DResource* res, const SZ3DDrawContext* ctx) {
  return static_cast<float>(res->UnscaledHeight()) * (ctx ? ctx->scaleY : 1.0f);
}

float FlipY(float y) { return static_cast<float>(Host().mHeight) - y; }

// ---------------------------------------------------------------------------------------------
// Layout

void CZ3DResChild::PlaceIn(const SZ3DDrawContext& parent, SZ3DDrawContext& target) const {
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

void CZ3DResChild::CalcAlignPosition(const SZ3DDrawContext& P) {
  SZ3DDrawContext& c = mContext;
  PlaceIn(P, c);
  if (!mResource) {
    Trace("***** NULL Error in CZ3DResChild::CalcAlignPosition");
    return;
  }
  CZ3DResource* r = mResource;
  if (mStretch & EZ3DStretchX) {
    // A resource without width cannot be stretched; it keeps the scale of step 1.
    const float d = static_cast<float>(r->UnscaledWidth()) * mOrigin.scaleX;
    if (d != 0.0f) c.scaleX = P.width / d;
  }
  if (mStretch & EZ3DStretchY) {
    const float d = static_cast<float>(r->UnscaledHeight()) * mOrigin.scaleY;
    if (d != 0.0f) c.scaleY = P.height / d;
  }
  if (mAlign != 0) {
    const float W = static_cast<float>(r->UnscaledWidth()) * c.scaleX;
    const float H = static_cast<float>(r->UnscaledHeight()) * c.scaleY;
    if (mAlign & EZ3DAlignCenterX) c.x += static_cast<float>(TruncInt(P.width * 0.5f - W * 0.5f));
    if (mAlign & EZ3DAlignCenterY)
      c.y += static_cast<float>(TruncInt(P.height * 0.5f - H * 0.5f));
    if (mAlign & EZ3DAlignRight) c.x += P.width - W;
    if (mAlign & EZ3DAlignBottom) c.y += P.height - H;
    if (mAlign & EZ3DAlignBelow) c.y += P.height;
    if (mAlign & EZ3DAlignRightObject) {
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
      c.y = ref->mContext.y + ref->SubtreeBottom();
    }
  }
  if (r->mType == EZ3DSlider) static_cast<CZ3DResourceSlider*>(r)->PlaceKnob(c);
  Lib().lastObject = this;
  if (mFlags & EZ3DReference) Lib().lastReference = this;
  c.width = static_cast<float>(r->UnscaledWidth()) * c.scaleX;
  c.height = static_cast<float>(r->UnscaledHeight()) * c.scaleY;
}

namespace {
void BottomWalk(CZ3DResource* res, const SZ3DDrawContext& ctx, float& bottom) {
  for (auto& d : res->mChildList) {
    CZ3DResource* r = d->mResource;
    if (!d->Shown() || !r || r->mType == EZ3DOButton) continue;
    SZ3DDrawContext dc = ctx;
    d->PlaceIn(ctx, dc);
    const float b = dc.y + ScaledHeight(r, &dc);
    if (b > bottom) bottom = b;
    BottomWalk(r, dc, bottom);
  }
}
}  // namespace

float CZ3DResChild::SubtreeBottom() const {
  float bottom = mContext.height;
  if (!mResource) return bottom;
  SZ3DDrawContext start{0, 0, mContext.scaleX, mContext.scaleY, 0, 0};
  BottomWalk(mResource, start, bottom);
  return bottom;
}

void CZ3DResChild::DrawPlaced(const SZ3DDrawContext& parent) {
  if (!Shown() || (mFlags & EZ3DInvisible) || !mResource) return;
  CalcAlignPosition(parent);
  mResource->Draw(mContext);
}

void CZ3DResChild::SetOffset(float& px, float& py, int32_t bits) {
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
  px += mOrigin.x;
  py += mOrigin.y;
  SetOffset(px, py, bits);
}

// ---------------------------------------------------------------------------------------------
// Kinds

int32_t CZ3DResourceKnot::UnscaledWidth() { return ParentSize(&CZ3DResource::UnscaledWidth); }
int32_t CZ3DResourceKnot::UnscaledHeight() { return ParentSize(&CZ3DResource::UnscaledHeight); }

int32_t CZ3DResourceKnot::ParentSize(int32_t (CZ3DResource::*size)()) {
  if (!mParent) return 0;
  if (mSizing) throw CErrorMessage(EZ3DErrStructure, mName + " takes its size from itself");
  mSizing = true;
  struct SReset {
    bool& flag;
    ~SReset() { flag = false; }
  } reset{mSizing};
  return (mParent->*size)();
}

void CZ3DResourceImage::AddResRef(CZ3DResource* res) {
  if (res->mType != EZ3DTabl) return;
  mTableau = static_cast<CZ3DResourceTableau*>(res);
  UpdateTexCoords();
}

void CZ3DResourceImage::Adjust(const SZ3DDrawContext& ctx) { UpdateTexCoords(); }

void CZ3DResourceImage::UpdateTexCoords() {
  if (!mTableau || mTableau->mTexWidth <= 0 || mTableau->mTexHeight <= 0) return;
  const float w = static_cast<float>(mTableau->mTexWidth);
  const float h = static_cast<float>(mTableau->mTexHeight);
  for (int i = 0; i < 3; ++i) {
    mTexCoord[i][0] = static_cast<float>(mRect[i].x0) / w;
    mTexCoord[i][1] = static_cast<float>(mRect[i].y1) / h;
    mTexCoord[i][2] = static_cast<float>(mRect[i].x1) / w;
    mTexCoord[i][3] = static_cast<float>(mRect[i].y0) / h;
  }
}

void CZ3DResourceImage::SetAngle(float degrees) {
  mAngle = degrees * 0.0174532925f;
  mSin = std::sin(mAngle);
  mCos = std::cos(mAngle);
}

SZ3DHit CZ3DResourceImage::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

bool CZ3DResourceImage::HitRectAt(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py,
                                  int32_t& rx, int32_t& ry) {
  const int32_t x0 = TruncInt(ctx.x);
  const int32_t y0 = TruncInt(ctx.y);
  const int32_t x1 = TruncInt(ctx.x + static_cast<double>(RectWidth(i)) * ctx.scaleX);
  const int32_t y1 = TruncInt(ctx.y + static_cast<double>(RectHeight(i)) * ctx.scaleY);
  rx = px - x0;
  ry = py - y0;
  return x0 <= px && px <= x1 && y0 <= py && py <= y1;
}

bool CZ3DResourceImage::HitRect(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  int32_t rx, ry;
  return HitRectAt(i, ctx, px, py, rx, ry);
}

SZ3DHit CZ3DResourceBox::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

void CZ3DResourceBox::SetAlpha(float alpha) {
  for (int i = 0; i < 3; ++i) {
    if (mFill[i]) mFill[i][3] = alpha;
    if (mFrame[i]) mFrame[i][3] = alpha;
  }
}

void CZ3DResourceString::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DFont) mFont = static_cast<CZ3DResourceFont*>(res);
}

const std::string& CZ3DResourceString::CurrentText() const {
  const int32_t lang = Host().mLanguage;
  if (lang >= 0 && lang < 8 && !mTexts[lang].empty()) return mTexts[lang];
  return mTexts[0];
}

int32_t CZ3DResourceString::UnscaledWidth() {
  return mFont ? mFont->TextWidth(CurrentText()) : 0;
}

int32_t CZ3DResourceString::UnscaledHeight() { return mFont ? mFont->FontHeight() : 0; }

int32_t CZ3DResourceLine::UnscaledWidth() { return std::abs(TruncInt(mStart[0] - mEnd[0])); }
int32_t CZ3DResourceLine::UnscaledHeight() { return std::abs(TruncInt(mStart[1] - mEnd[1])); }

void CZ3DResourceDialog::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage)
    mImage = static_cast<CZ3DResourceImage*>(res);
  else if (res->mType == EZ3DBox)
    mBox = static_cast<CZ3DResourceBox*>(res);
}

SZ3DHit CZ3DResourceDialog::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

int32_t CZ3DResourceDialog::UnscaledWidth() {
  if (mImage) return mImage->RectWidth(mImageIndex);
  if (mBox) return mBox->UnscaledWidth();
  return 0;
}

int32_t CZ3DResourceDialog::UnscaledHeight() {
  if (mImage) return mImage->RectHeight(mImageIndex);
  if (mBox) return mBox->UnscaledHeight();
  return 0;
}

CZ3DResourceTooltipp::CZ3DResourceTooltipp() : CZ3DResourceBox(EZ3DTooltipp) {
  mFill[0] = Host().mTooltipBoxColor;
  mFrame[0] = Host().mTooltipFrameColor;
}

void CZ3DResourceTooltipp::AddResRef(CZ3DResource* res) {
  if (res->mType != EZ3DString) return;
  mTooltipText = static_cast<CZ3DResourceString*>(res);
  mTooltipText->mColor = Host().mTooltipFontColor;
  mTooltipText->mNormalColor = Host().mTooltipFontColor;
}

// ---------------------------------------------------------------------------------------------
// Text field

void CZ3DResourceTextfield::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage)
    mImage = static_cast<CZ3DResourceImage*>(res);
  else if (res->mType == EZ3DFont)
    mFont = static_cast<CZ3DResourceFont*>(res);
}

SZ3DHit CZ3DResourceTextfield::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  if (!mImage) return {};
  int32_t rx, ry;
  if (!mImage->HitRectAt(0, ctx, px, py, rx, ry)) return {};
  CursorFromClick(rx, ry);
  return Taken(true);
}

// rx is measured from the field's corner; the text starts mTextX further right.
void CZ3DResourceTextfield::CursorFromClick(int32_t rx, int32_t ry) {
  mClickCursor = 0;
  mClickCursorX = 0;
  if (mText.empty()) return;
  const std::vector<int32_t> ends =
      mFont ? mFont->CharEnds(mText) : std::vector<int32_t>(mText.size(), 0);
  const int64_t x = static_cast<int64_t>(rx) - TruncInt(mTextX);
  mClickCursor = static_cast<int32_t>(ends.size());
  mClickCursorX = ends.back();
  for (size_t k = 0; k < ends.size(); ++k) {
    if (ends[k] > x) {
      mClickCursor = static_cast<int32_t>(k);
      mClickCursorX = k == 0 ? 0 : ends[k - 1];
      break;
    }
  }
}

void CZ3DResourceTextfield::UpdateCursorX() {
  if (mCursor <= 0) {
    mCursorX = 0;
    return;
  }
  if (static_cast<int32_t>(mText.size()) >= mCursor)
    mCursorX = mFont ? mFont->TextWidth(mText.substr(0, static_cast<size_t>(mCursor))) : 0;
}

void CZ3DResourceTextfield::SetText(const std::string& text) {
  mText = text;
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

void CZ3DResourceTextfield::SetFocus() {
  ActivateChildren(true);
  mCursor = mClickCursor;
  mCursorX = mClickCursorX;
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

bool CZ3DResourceTextfield::IsTextChar(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '$': case '+': case ',': case ':': case '-': case '.': case '*': case ' ':
    case '(': case '/': case ')': case '\'':
    case 0xB0: case 0x40: case 0xDF: case 0xFF:
      return true;
    default:
      break;
  }
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDD) || (c >= 0xE0 && c <= 0xF6) ||
         (c >= 0xF8 && c <= 0xFD);
}

void CZ3DResourceTextfield::KeyInput(uint8_t code) {
  const int32_t len = static_cast<int32_t>(mText.size());
  if (IsTextChar(code)) {
    if (len >= mMaxLength) return;
    if (mCursor >= 0 && mCursor < len)
      mText.insert(static_cast<size_t>(mCursor), 1, static_cast<char>(code));
    else
      mText.push_back(static_cast<char>(code));
    ++mCursor;
  } else {
    switch (code) {
      case 8:  // backspace
        if (len == 0) return;
        if (mCursor >= 1) {
          if (mCursor < len)
            mText.erase(static_cast<size_t>(mCursor - 1), 1);
          else
            mText.pop_back();
          --mCursor;
        }
        break;
      case 16:  // delete
        if (len == 0) return;
        if (mCursor >= 0 && mCursor < len) mText.erase(static_cast<size_t>(mCursor), 1);
        break;
      case 17:  // cursor left
        if (mCursor < 1) return;
        --mCursor;
        break;
      case 18:  // cursor right
        if (mCursor >= len) return;
        ++mCursor;
        break;
      case 19:  // home
        mCursor = 0;
        break;
      case 20:  // end
        mCursor = len;
        break;
      default:
        return;
    }
  }
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

// ---------------------------------------------------------------------------------------------
// Buttons

CZ3DResourceButton::CZ3DResourceButton(int32_t type) : CZ3DResourceImgRef(type) {
  mButtonFlags = EZ3DBtAutoGroupParent | EZ3DBtRollover | EZ3DBtTextRoll;
}

CZ3DResourceString* CZ3DResourceButton::ContentString() const {
  if (mContent && mContent->mResource && mContent->mResource->mType == EZ3DString)
    return static_cast<CZ3DResourceString*>(mContent->mResource);
  return nullptr;
}

void CZ3DResourceButton::SetButtonState(int32_t s) {
  if (mImage) {
    if (s == 0 || mImage->RectWidth(s) != 0) mState = s;
  } else if (mBox) {
    mState = s;
  }
  if (s == 0) mButtonFlags &= ~EZ3DBtPressed;
  if (s == 2) mButtonFlags |= EZ3DBtPressed;
}

void CZ3DResourceButton::ContentHoverEnd() {
  if ((mButtonFlags & EZ3DBtTextRoll) && mContent && mContent->mResource)
    mContent->mResource->SetState(0);
}

void CZ3DResourceButton::SetState(int32_t n) {
  if (n == 0) {
    if (mState == 1) mState = 0;
    ContentHoverEnd();
  } else if (n == 1) {
    if (mButtonFlags & EZ3DBtKlapp) SetButtonState(0);
    SetState(0);
    mState = 0;
  }
}

void CZ3DResourceButton::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage) {
    auto* img = static_cast<CZ3DResourceImage*>(res);
    if (!mImage) {
      mImage = img;
      if (!(mButtonFlags & EZ3DBtKeepTextRoll)) mButtonFlags &= ~EZ3DBtTextRoll;
    } else if (!mLeftImage) {
      mLeftImage = img;
    } else if (!mRightImage) {
      mRightImage = img;
    }
  } else if (res->mType == EZ3DBox) {
    mBox = static_cast<CZ3DResourceBox*>(res);
  }
}

void CZ3DResourceButton::Adjust(const SZ3DDrawContext& ctx) {
  // The text's own colour; not the rollover colour that the drawing gave it under the mouse.
  if (CZ3DResourceString* s = ContentString())
    if (s->mColor != Host().mRolloverColor) mSavedTextColor = s->mColor;
  if (mImage && mImage->RectWidth(0) == 0) mImageIndex = 1;
  if (mButtonFlags & EZ3DBtAutoGroupParent) {
    // The parents follow placements, which are free of cycles; the bound is a guard only.
    int steps = 0;
    for (CZ3DResource* p = mParent; p && steps < 100000; p = p->mParent, ++steps) {
      if (p->mType == EZ3DButton || p->mType == EZ3DDialog || p->mType == EZ3DOButton ||
          p->mType == EZ3DRoot) {
        mGroupParent = p;
        break;
      }
    }
  }
  CZ3DResource::Adjust(ctx);
}

int32_t CZ3DResourceButton::UnscaledWidth() {
  if (mImage) return mImage->RectWidth(0);
  if (mBox) return mBox->UnscaledWidth();
  if (mContent && mContent->mResource) return mContent->mResource->UnscaledWidth();
  return 0;
}

int32_t CZ3DResourceButton::UnscaledHeight() {
  if (mImage) return mImage->RectHeight(0);
  if (mBox) return mBox->UnscaledHeight();
  if (mContent && mContent->mResource) return mContent->mResource->UnscaledHeight();
  return 0;
}

SZ3DHit CZ3DResourceButton::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  bool inside = false;
  if (mImage) {
    inside = mImage->HitRect(mImageIndex, ctx, px, py);
    if (mImage->RectWidth(1) > 0) Rollover();
  }
  if (!inside && mBox) {
    inside = mBox->BaseRectTest(ctx, px, py);
    Rollover();
  }
  if (!inside && mType != EZ3DOButton && mContent && mContent->mResource) {
    SZ3DDrawContext one = ctx;
    one.scaleX = one.scaleY = 1.0f;
    const SZ3DHit content = mContent->mResource->HitTest(one, px, py);
    if (content.mTaker) return content;  // a hoverable content takes the hit itself
    inside = content.mInside;
    Rollover();
  }
  if (inside) return Taken(true);
  SetState(0);
  return {};
}

void CZ3DResourceButton::SetAlpha(float alpha) {
  if (mImage) mImage->SetAlpha(alpha);
  if (mLeftImage) mLeftImage->SetAlpha(alpha);
  if (mRightImage) mRightImage->SetAlpha(alpha);
}

void CZ3DResourceButton::DisableRadioGroup() {
  Trace("DisableRadioGroup Group=" + std::to_string(mGroup));
  if (mGroup >= 0) {
    Trace("DisableRadioGroup:" + std::to_string(mGroup));
    if (mGroupParent) mGroupParent->ReleaseRadioGroup(this, false);
  }
}

void CZ3DResourceButton::Click() {
  if (!Pressed()) {
    if (mOptionParent) {
      CZ3DResourceOButton* op = mOptionParent;
      op->mContent = mContent;
      if (mContent) mContent->mFlags |= EZ3DActive;
      op->ActivateChildren(false);
      mState = 0;
      op->mState = 0;
      op->mButtonFlags &= ~EZ3DBtPressed;
      DisableRadioGroup();
      ActivateChildren(true);
    } else {
      if (mButtonFlags & EZ3DBtNoActive) {
        SetButtonState(0);
        ContentHoverEnd();
      } else {
        SetButtonState(2);
      }
      DisableRadioGroup();
      ActivateChildren(true);
      SetParents(mParent);
    }
  } else if (!(mButtonFlags & EZ3DBtRadio)) {
    SetButtonState(0);
    ResetChildren();
    ContentHoverEnd();
  }
  if (mButtonFlags & EZ3DBtTextAuto) {
    CZ3DResChild* c = FindByType(EZ3DTextfield);
    if (!c) {
      Trace("+++++ CHILD=NULL!");
      return;
    }
    auto* field = static_cast<CZ3DResourceTextfield*>(c->mResource);
    field->mHasFocus = true;
    field->SetFocus();
    if (Lib().list) Lib().list->mFocus = field;
  }
}

bool CZ3DResourceButton::ReleaseButton() {
  if (!Pressed()) return false;
  if (mButtonFlags & EZ3DBtRadio) return true;
  SetButtonState(0);
  ResetChildren();
  ContentHoverEnd();
  return true;
}

void CZ3DResourceButton::Reset() {
  SetButtonState(0);
  ResetChildren();
  ContentHoverEnd();
}

void CZ3DResourceButton::ResetRadioGroup() {
  if (mGroup >= 0 && mGroupParent) mGroupParent->ReleaseRadioGroup(this, true);
}

float CZ3DResourceSlider::AddValue(float pixels) {
  float v = mValue + pixels / mLength;
  if (!(v >= 0.0f)) v = 0.0f;  // below 0, or no number for a track without length
  if (v > 1.0f) v = 1.0f;
  mValue = v;
  return v;
}

void CZ3DResourceSlider::PlaceKnob(SZ3DDrawContext& ctx) {
  float& axis = mOrientation == 1 ? ctx.y : ctx.x;
  if (mPosPending) {
    float v = (mRequestedPos - axis) / mLength;
    if (!(v >= 0.0f)) v = 0.0f;  // below 0 or not a number
    if (v > 1.0f) v = 1.0f;
    mValue = v;
    mPosPending = false;
  }
  axis += mValue * mLength;
  mKnobPos = axis;
}

CZ3DResourceOButton::CZ3DResourceOButton() : CZ3DResourceButton(EZ3DOButton) {
  mButtonFlags = EZ3DBtAutoGroupParent | EZ3DBtTextRoll;
}

void CZ3DResourceOButton::SetState(int32_t n) {
  if (n == 2) {
    for (auto& r : mRefList) {
      if (r->mResource && r->mResource->mType == EZ3DButton) {
        auto* b = static_cast<CZ3DResourceButton*>(r->mResource);
        b->mOptionParent = this;
        b->mButtonFlags &= ~EZ3DBtTextRoll;
      }
    }
  }
  CZ3DResourceButton::SetState(n);
}

void CZ3DResourceOButton::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage && mImage) {
    mMarkerImage = static_cast<CZ3DResourceImage*>(res);
    return;
  }
  CZ3DResourceButton::AddResRef(res);
}

SZ3DHit CZ3DResourceOButton::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  const SZ3DHit face = CZ3DResourceButton::HitTest(ctx, px, py);
  if (face.mTaker) return face;
  if (mMarkerImage) {
    SZ3DDrawContext m = ctx;
    m.x = ctx.x + static_cast<float>(mImage ? mImage->RectWidth(0) : 0) * ctx.scaleX;
    m.scaleX = m.scaleY = 1.0f;
    if (mMarkerImage->HitRect(mImageIndex, m, px, py)) return Taken(true);
    SetState(0);
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// List box

CListboxContExt::CListboxContExt(std::string text, const CZ3DResourceButton& t)
    : CListboxContText(std::move(text)), mButton(t.mType) {
  mButton.mName = t.mName;
  mButton.mParent = t.mParent;
  for (auto& c : t.mChildList) {
    auto copy = std::make_unique<CZ3DResChild>(c->mName);
    copy->mResource = c->mResource;
    copy->mFlags = c->mFlags;
    copy->mContext = c->mContext;
    copy->mOrigin = c->mOrigin;
    copy->mAlign = c->mAlign;
    copy->mStretch = c->mStretch;
    if (t.mContent == c.get()) mButton.mContent = copy.get();
    mButton.mChildList.push_back(std::move(copy));
  }
  for (auto& r : t.mRefList) {
    auto copy = std::make_unique<CZ3DResRef>(r->mName);
    copy->mResource = r->mResource;
    mButton.mRefList.push_back(std::move(copy));
  }
  mButton.mImage = t.mImage;
  mButton.mBox = t.mBox;
  mButton.mState = t.mState;
  mButton.mOptionParent = t.mOptionParent;
  mButton.mSavedTextColor = t.mSavedTextColor;
}

void CListboxContExt::SetSelected(int32_t mask, bool on) {
  CListboxContent::SetSelected(mask, on);
  mButton.SetButtonState(on ? 2 : 0);
}

void CZ3DResourceScrollList::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DButton) {
    if (!mButtonTemplate) {
      mButtonTemplate = static_cast<CZ3DResourceButton*>(res);
      Trace("mButtonTemplate=" + res->mName);
    }
  } else if (res->mType == EZ3DFont) {
    auto* f = static_cast<CZ3DResourceFont*>(res);
    if (!mFont && mLineHeight == 0) mLineHeight = f->FontHeight();
    mFont = f;
  } else {
    Trace("***** WRONG AddResRef TYPE=" + std::to_string(res->mType));
  }
}

void CZ3DResourceScrollList::Adjust(const SZ3DDrawContext& ctx) {
  if (mLineHeight <= 0) {
    mVisibleLines = 0;
    return;
  }
  mVisibleLines = TruncInt((static_cast<float>(UnscaledHeight()) * ctx.scaleY -
                            static_cast<float>(mTopMargin)) /
                           static_cast<float>(mLineHeight));
}

int32_t CZ3DResourceScrollList::LineHeight(size_t i) const {
  if (mKind != 0 && i < mLineHeights.size()) return mLineHeights[i];
  return mLineHeight;
}

SZ3DHit CZ3DResourceScrollList::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  if (!BaseRectTest(ctx, px, py)) return {};
  if (px >= ctx.x + static_cast<float>(UnscaledWidth()) * ctx.scaleX -
                static_cast<float>(mRightBorder))
    return {};
  const int32_t y = TruncInt(static_cast<float>(py) - (static_cast<float>(mTopMargin) + ctx.y));
  int64_t sum = TruncInt(mOffset);
  for (size_t i = mFirstLine < 0 ? 0 : static_cast<size_t>(mFirstLine); i < mEntries.size(); ++i) {
    sum += LineHeight(i);
    if (y < sum) {
      mSelected = static_cast<int32_t>(i);
      return Taken(true);
    }
  }
  return {};
}

void CZ3DResourceScrollList::SetAlpha(float alpha) {
  CZ3DResourceBox::SetAlpha(alpha);
  if (!mSelColor) mSelColor = mOwnSelColor;
  if (!mListColor) mListColor = mOwnListColor;
  mSelColor[3] = alpha;
  mListColor[3] = alpha;
  for (auto& e : mEntries) e->SetAlpha(alpha);
}

CZ3DResourceSlider* CZ3DResourceScrollList::FindSlider() {
  for (auto& c : mChildList)
    if (c->mResource && c->mResource->mType == EZ3DSlider)
      return static_cast<CZ3DResourceSlider*>(c->mResource);
  return nullptr;
}

void CZ3DResourceScrollList::SetSliderValue(float v) {
  if (CZ3DResourceSlider* s = FindSlider()) s->mValue = v;
}

void CZ3DResourceScrollList::AddString(const std::string& text) {
  mEntries.push_back(std::make_unique<CListboxContText>(text));
  mTotalHeight += LineHeight(mEntries.size() - 1);
}

void CZ3DResourceScrollList::AddButton(const std::string& text) {
  if (!mButtonTemplate)
    throw CErrorMessage(EZ3DErrNotDefined,
                        mName + " -  Button Template is NULL (EZ3DcomLBAddButton)");
  mEntries.push_back(std::make_unique<CListboxContExt>(text, *mButtonTemplate));
  mTotalHeight += LineHeight(mEntries.size() - 1);
}

void CZ3DResourceScrollList::AddImage(const CZ3DDcomGraf& g) {
  const int32_t lang = Host().mLanguage;
  Trace(mName + " AddImage " + ((lang >= 0 && lang < 8) ? g.mTexts[lang] : std::string()));
  auto e = std::make_unique<CListboxContImage>();
  for (int i = 0; i < 4; ++i) {
    e->mTexture[i] = g.mTexture[i];
    e->mTexCoords[i] = g.mTexCoords[i];
  }
  for (int i = 0; i < 8; ++i) e->mTexts[i] = g.mTexts[i];
  e->mTextX = g.mTextX;
  e->mTextY = g.mTextY;
  mEntries.push_back(std::move(e));
  const int32_t bits = g.mTexture[3];
  if (bits == 24)
    mKind = 1;
  else if (bits == 32)
    mKind = 2;
  else
    Trace("***** Error  CZ3DResourceScrollList::AddImage Image bitdepth=" + std::to_string(bits));
  mLineHeight = TruncInt(static_cast<double>(g.mTexture[2]) * (g.mTexCoords[3] - g.mTexCoords[1]));
  mLineHeights.push_back(mLineHeight);
  mTotalHeight += mLineHeight;
  Trace(" CZ3DResourceScrollList::AddImage mLineHeight=" + std::to_string(mLineHeight));
}

void CZ3DResourceScrollList::ScrollLine(bool up) {
  const int32_t spare = Spare();
  if (spare <= 0) return;
  if (up) {
    if (mFirstLine > 0) --mFirstLine;
  } else if (mFirstLine < spare) {
    ++mFirstLine;
  }
  SetSliderValue(static_cast<float>(mFirstLine) / static_cast<float>(spare));
}

bool CZ3DResourceScrollList::SetFirstLine(int32_t n) {
  const int32_t spare = Spare();
  if (spare < 1 || n < 0 || n > spare) return false;
  mFirstLine = n;
  return true;
}

bool CZ3DResourceScrollList::SetFirstFromSlider() {
  const int32_t spare = Spare();
  if (spare < 1) return false;
  if (CZ3DResourceSlider* s = FindSlider())
    mFirstLine = TruncInt(static_cast<float>(spare) * s->mValue);
  return true;
}

void CZ3DResourceScrollList::ApplySelection() {
  if (mSelected < 0) return;
  for (size_t i = 0; i < mEntries.size(); ++i)
    mEntries[i]->SetSelected(1, static_cast<int32_t>(i) == mSelected);
}

void CZ3DResourceScrollList::Press() {
  if (mDragMode == 1)
    mDragDistance = 0;
  else
    ApplySelection();
}

bool CZ3DResourceScrollList::Release() {
  if (mDragDistance != 0) return false;
  ApplySelection();
  mDragDistance = 0;
  return true;
}

void CZ3DResourceScrollList::ClearSelection() {
  for (auto& e : mEntries) e->SetSelected(1, false);
}

bool CZ3DResourceScrollList::ClampOffset() {
  const float nh = static_cast<float>(UnscaledHeight());
  const float low = static_cast<float>(TruncInt(nh * 0.75f)) - static_cast<float>(mTotalHeight);
  const float high = static_cast<float>(TruncInt(nh * 0.25f));
  bool ok = true;
  if (mOffset < low) {
    mOffset = low;
    ok = false;
  }
  if (mOffset > high) {
    mOffset = high;
    ok = false;
  }
  return ok;
}

void CZ3DResourceScrollList::FineScroll(float delta) {
  ClampOffset();
  mVelocity = delta * 1.25f;
  mOffset += delta;
  mDragMode = 1;
  mDragDistance += TruncInt(std::fabs(delta));
  mMoving = true;
}

bool CZ3DResourceScrollList::Momentum() {
  ClampOffset();
  if (!mMoving) return false;
  mOffset += mVelocity;
  mVelocity *= 0.93f;
  if (std::fabs(mVelocity) < 0.3f) {
    mVelocity = 0;
    mMoving = false;
  }
  return mMoving;
}

namespace {
CZ3DResChild* StandIn(const CZ3DResChild& c, CZ3DResChild& standIn) {
  standIn.mName = c.mName;
  standIn.mResource = c.mResource;
  standIn.mFlags = c.mFlags;
  standIn.mContext = c.mContext;
  standIn.mOrigin = c.mOrigin;
  standIn.mAlign = c.mAlign;
  standIn.mStretch = c.mStretch;
  return &standIn;
}
}  // namespace

void CZ3DResourceScrollList::Clear() {
  // The entries' buttons are laid out when drawn, so the layout state may point at one of their
  // placements; a copy keeps the place and size that the next row or column element follows.
  SLibState& lib = Lib();
  for (auto& e : mEntries) {
    auto* ext = dynamic_cast<CListboxContExt*>(e.get());
    if (!ext) continue;
    for (auto& c : ext->mButton.mChildList) {
      if (lib.lastObject == c.get()) lib.lastObject = StandIn(*c, mRemovedObject);
      if (lib.lastReference == c.get()) lib.lastReference = StandIn(*c, mRemovedReference);
    }
  }
  mEntries.clear();
  mTotalHeight = 0;
  mFirstLine = 0;
  mLineHeights.clear();
  SetSliderValue(0);
}

}  // namespace z3d
