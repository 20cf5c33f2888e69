// The command dispatcher, the fatal error report and the library state.
#include "uiresources/Z3DResourceListImpl.h"

#include "uiresources/Z3DGL.h"

#include "platform/process.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace z3d {

SLibState& Lib() {
  static SLibState state;
  return state;
}

SZ3DHostBlock& Host() {
  static SZ3DHostBlock fallback;
  SZ3DHostBlock* h = Lib().host;
  return h ? *h : fallback;
}

int32_t TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

const char* ErrorOpening(int32_t code) {
  switch (code) {
    case 1: return "unknown keyword: ";
    case 2: return "unknown type: ";
    case 3: return "not defined: ";
    case 4: return "reference not found: ";
    case 5: return "wrong parameter count. ";
    case 6: return "unsupported language: ";
    case 7: return "unknown color name: ";
    case 8: return "double name tag: ";
    case 10: return "virtual functio undefined: ";
    case 12: return "Cannot read include file: ";
    default: return "unspecific error: ";
  }
}

std::string FormatErrorMessage(const CErrorMessage& e) {
  std::string text = ErrorOpening(e.mCode);
  text += e.mText;
  if (!e.mFile.empty()) text += " in file " + e.mFile;
  if (e.mLine != 0) text += " in line " + std::to_string(e.mLine);
  text += "\n";
  return text;
}

void ShowErrorMessage(const CErrorMessage& e) {
  const std::string text = FormatErrorMessage(e);
  SZ3DHostBlock* h = Lib().host;
  if (h && h->mErrorCallback) {
    h->mErrorCallback(text.c_str());
  } else {
    std::fputs("CZ3DResource: ", stderr);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

namespace {

CZ3DResourceList* List() { return Lib().list; }

SZ3DcomData* Rec(void* data) { return static_cast<SZ3DcomData*>(data); }

// The placement of a placement record, or null.
CZ3DResChild* Placement(void* data) {
  return data ? static_cast<CZ3DResChild*>(Rec(data)->mObject) : nullptr;
}

// The resource of a placement when it has the type.
template <class T>
T* PlacedAs(CZ3DResChild* c, int32_t type) {
  if (!c || !c->mResource || c->mResource->mType != type) return nullptr;
  return static_cast<T*>(c->mResource);
}

CZ3DResChild* ByName(void* data) {
  if (!data || !List()) return nullptr;
  return List()->FindChild(static_cast<const char*>(data));
}

CZ3DResChild* ByRecordName(void* data) {
  if (!data || !List()) return nullptr;
  return List()->FindChild(Rec(data)->mName);
}

CZ3DResourceScrollList* ListboxOrFail(void* data, const char* what) {
  CZ3DResChild* c = Placement(data);
  if (!c) return nullptr;
  auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox);
  if (!l) throw CErrorMessage(EZ3DErrWrongType, Rec(data)->mName + what);
  return l;
}

void FillTexture(const CZ3DResourceTableau* t, int32_t* block) {
  block[0] = static_cast<int32_t>(t->mTexName);
  block[1] = t->mTexWidth;
  block[2] = t->mTexHeight;
  block[3] = t->mTexBits;
}

int32_t Run(uint32_t code, void* data) {
  SLibState& lib = Lib();
  CZ3DResourceList* L = lib.list;
  if (code == EZ3DcomInit) {
    lib.host = static_cast<SZ3DHostBlock*>(data);
    return 0;
  }
  if (code == EZ3DcomReadResource) {
    if (!data) return 0;
    if (!L) {
      L = new CZ3DResourceList();  // lives until the process ends
      lib.list = L;
    }
    L->Read(static_cast<const char*>(data));
    return 0;
  }
  if (!L) return 0;

  switch (code) {
    case EZ3DcomDraw:
      L->Draw();
      return 0;
    case EZ3DcomAdjust:
      L->Adjust();
      return 0;
    case EZ3DcomReload:
      L->Reload();
      return 0;
    case EZ3DcomKeyInput:
      if (!L->mFocus) return 0;
      if (data) L->mFocus->KeyInput(*static_cast<const uint8_t*>(data));
      return 1;
    case EZ3DcomMouseMove: {
      if (!data) return 0;
      const int32_t* p = static_cast<const int32_t*>(data);
      return L->HoverAt(p[0], p[1]) ? 1 : 0;
    }
    case EZ3DcomLeftMouseClick: {
      if (!data) return 0;
      SZ3DcomData* r = Rec(data);
      CZ3DResource* h = L->mHover;
      if (!h) {
        r->mObject = nullptr;
        return 0;
      }
      std::string name;
      CZ3DResChild* placement = nullptr;
      L->ClickHovered(&name, &placement);
      Trace("EZ3DcomLeftMouseClick NAME=" + name + " TYPE=" + std::to_string(h->mType));
      r->mFlags = 0;
      if (h->mType == EZ3DButton && static_cast<CZ3DResourceButton*>(h)->mState == 2)
        r->mFlags |= 1;
      if (h->mType == EZ3DSlider) r->mFlags |= 4;
      r->mObject = placement;
      r->mName = name;
      return 1;
    }
    case EZ3DcomSearchChild: {
      if (!data) return 0;
      CZ3DResChild* c = L->FindChild(Rec(data)->mName);
      Rec(data)->mObject = c;
      return c ? 1 : 0;
    }
    case EZ3DcomSearchResource: {
      if (!data) return 0;
      CZ3DResource* r = L->FindResource(Rec(data)->mName);
      Rec(data)->mObject = r;
      if (!r) Trace("***** EZ3DcomSearchResource NOT found:" + Rec(data)->mName);
      return r ? 1 : 0;
    }
    case EZ3DcomSetChildPos:
    case EZ3DcomMoveChildPos:
    case EZ3DcomGetChildPos: {
      CZ3DResChild* c = Placement(data);
      if (!c) return 0;
      SZ3DcomData* r = Rec(data);
      if (code == EZ3DcomSetChildPos)
        c->SetOffset(r->mX, r->mY, r->mFlags);
      else if (code == EZ3DcomMoveChildPos)
        c->MoveOffset(r->mX, r->mY, r->mFlags);
      else {
        r->mX = c->mContext.x;
        r->mY = c->mContext.y;
      }
      return 1;
    }
    case EZ3DcomSetButtonState:
    case EZ3DcomGetButtonState:
    case EZ3DcomReleaseButton: {
      auto* b = PlacedAs<CZ3DResourceButton>(ByRecordName(data), EZ3DButton);
      if (!b) return 0;
      if (code == EZ3DcomSetButtonState) {
        b->SetButtonState((Rec(data)->mFlags & 1) ? 2 : 0);
        return 0;
      }
      if (code == EZ3DcomGetButtonState) {
        Rec(data)->mFlags = b->mState == 2 ? 1 : 0;
        return 0;
      }
      b->ReleaseButton();
      return 1;
    }
    case EZ3DcomActivateKnot: {
      CZ3DResChild* c = ByName(data);
      auto* k = PlacedAs<CZ3DResourceKnot>(c, EZ3DKnot);
      if (!k) return 0;
      if (k->mGroup >= 0 && k->mParent) k->mParent->SwitchKnotGroup(k);
      c->mFlags |= EZ3DActive;
      return 1;
    }
    case EZ3DcomDeactivateKnot: {
      CZ3DResChild* c = ByName(data);
      if (!c) return 0;
      c->mFlags &= ~EZ3DActive;
      return 1;
    }
    case EZ3DcomSetString: {
      auto* s = PlacedAs<CZ3DResourceString>(Placement(data), EZ3DString);
      const int32_t slot = s ? Rec(data)->mFlags : -1;
      if (slot >= 0 && slot < 8) s->mTexts[slot] = Rec(data)->mText;
      return 0;
    }
    case EZ3DcomSetChildScale: {
      CZ3DResChild* c = Placement(data);
      if (c) {
        c->mOrigin.scaleX = Rec(data)->mX;
        c->mOrigin.scaleY = Rec(data)->mY;
      }
      return 0;
    }
    case EZ3DcomSetBoxSize:
    case EZ3DcomGetBoxSize: {
      auto* b = PlacedAs<CZ3DResourceBox>(Placement(data), EZ3DBox);
      if (!b) return 0;
      SZ3DcomData* r = Rec(data);
      if (code == EZ3DcomSetBoxSize) {
        if (r->mFlags & 1) b->mRect[2] = r->mX;
        if (r->mFlags & 2) b->mRect[3] = r->mY;
      } else {
        r->mX = b->mRect[2];
        r->mY = b->mRect[3];
      }
      return 0;
    }
    case EZ3DcomGetFocusText: {
      if (!data) return 0;
      if (L->mFocus) {
        Rec(data)->mName = L->mFocus->mName;
        Rec(data)->mText = L->mFocus->mText;
      } else {
        Rec(data)->mText = "?";
      }
      return 0;
    }
    case EZ3DcomGetText:
    case EZ3DcomSetText: {
      if (!data) return 0;
      CZ3DResChild* c = ByRecordName(data);
      if (!c) {
        Rec(data)->mText = "?";
        return 0;
      }
      auto* t = PlacedAs<CZ3DResourceTextfield>(c, EZ3DTextfield);
      if (!t) return 0;
      if (code == EZ3DcomGetText)
        Rec(data)->mText = t->mText;
      else
        t->SetText(Rec(data)->mText);
      return 0;
    }
    case EZ3DcomKillFocus:
      if (L->mFocus) L->mFocus->mHasFocus = false;
      L->mFocus = nullptr;
      return 0;
    case EZ3DcomHasFocus:
      return L->mFocus ? 1 : 0;
    case EZ3DcomGetTexHandle: {
      if (!data) return 0;
      SZ3DcomData* r = Rec(data);
      if (!r->mObject) Run(EZ3DcomSearchResource, data);
      auto* res = static_cast<CZ3DResource*>(r->mObject);
      if (!res) return 0;
      if (res->mType != EZ3DTabl) throw CErrorMessage(EZ3DErrWrongType, r->mName + " is not an Listbox");
      if (!r->mData) r->mData = new int32_t[4];  // belongs to the caller, released with delete[]
      FillTexture(static_cast<CZ3DResourceTableau*>(res), static_cast<int32_t*>(r->mData));
      return 1;
    }
    case EZ3DcomLBAddstring: {
      auto* l = ListboxOrFail(data, " is not a Listbox (EZ3DcomLBAddstring)");
      if (!l) return 0;
      l->AddString(Rec(data)->mText);
      return 1;
    }
    case EZ3DcomLBAddImage: {
      auto* l = ListboxOrFail(data, " is not a Listbox");
      if (!l) return 0;
      auto* g = static_cast<const CZ3DDcomGraf*>(Rec(data)->mData);
      if (g && g->mTexture) l->AddImage(*g);
      return 1;
    }
    case EZ3DcomLBScroll: {
      auto* l = ListboxOrFail(data, " is not a Listbox (EZ3DcomLBScroll)");
      if (!l) return 0;
      l->ScrollLine(Rec(data)->mFlags != 0);
      return 1;
    }
    case EZ3DcomLBSetpos: {
      auto* l = ListboxOrFail(data, " is not a Listbox (EZ3DcomLBSetpos)");
      if (!l) return 0;
      const float y = Rec(data)->mY;
      if (std::isfinite(y)) l->SetFirstLine(TruncInt(y));
      return 1;
    }
    case EZ3DcomLBSetposSlider: {
      auto* l = ListboxOrFail(data, " is not a Listbox (EZ3DcomLBSetposSlider)");
      if (!l) return 0;
      l->SetFirstFromSlider();
      return 1;
    }
    case EZ3DcomLBGetSelected: {
      auto* l = PlacedAs<CZ3DResourceScrollList>(Placement(data), EZ3DListbox);
      return l ? l->mSelected : 0;
    }
    case EZ3DcomLBClearSelection:
    case EZ3DcomLBClear: {
      auto* l = PlacedAs<CZ3DResourceScrollList>(Placement(data), EZ3DListbox);
      if (l && code == EZ3DcomLBClear) l->Clear();
      if (l && code == EZ3DcomLBClearSelection) l->ClearSelection();
      return 0;
    }
    case EZ3DcomLBAddButton: {
      auto* l = ListboxOrFail(data, " not a Listbox (EZ3DcomLBAddButton)");
      if (!l) return 0;
      Trace("Listbox EZ3DcomLBAddButton " + Rec(data)->mText);
      l->AddButton(Rec(data)->mText);
      return 1;
    }
    case EZ3DcomHideTooltip:
      L->HideTooltip();
      return 0;
    case EZ3DcomSetImageAngle: {
      auto* img = PlacedAs<CZ3DResourceImage>(Placement(data), EZ3DImage);
      if (img && Rec(data)->mData) img->SetAngle(*static_cast<const float*>(Rec(data)->mData));
      return 0;
    }
    case EZ3DcomGetImageRect: {
      auto* img = PlacedAs<CZ3DResourceImage>(Placement(data), EZ3DImage);
      if (img && Rec(data)->mData) {
        float* out = static_cast<float*>(Rec(data)->mData);
        for (int i = 0; i < 4; ++i) out[i] = img->mLastRect[i];
      }
      return 0;
    }
    case EZ3DcomResetRadioGroup: {
      CZ3DResChild* c = ByRecordName(data);
      if (!c || !c->mResource) return 0;
      L->mHover = nullptr;
      if (c->mResource->IsButtonFamily()) c->mResource->AsButton()->ResetRadioGroup();
      L->Adjust();
      return 0;
    }
    case EZ3DcomActivate:
    case EZ3DcomDeactivate: {
      CZ3DResChild* c = ByName(data);
      if (!c) return 0;
      const bool on = code == EZ3DcomActivate;
      if (on)
        c->mFlags |= EZ3DActive;
      else
        c->mFlags &= ~EZ3DActive;
      if (c->mResource) c->mResource->ActivateChildren(on);
      return 1;
    }
    case EZ3DcomLoadTableau: {
      if (!data) return 0;
      CZ3DResource* r = L->FindResource(static_cast<const char*>(data));
      if (!r || r->mType != EZ3DTabl) return 0;
      if (!static_cast<CZ3DResourceTableau*>(r)->Load()) return 0;
      L->Adjust();
      return 1;
    }
    case EZ3DcomUnloadTableau: {
      if (!data) return 0;
      CZ3DResource* r = L->FindResource(static_cast<const char*>(data));
      if (r && r->mType == EZ3DTabl) static_cast<CZ3DResourceTableau*>(r)->Unload();
      return 0;
    }
    case EZ3DcomDrawText: {
      if (!data) return 0;
      SZ3DcomData* r = Rec(data);
      auto* font = static_cast<CZ3DResource*>(r->mObject);
      if (!font || !r->mData || font->mType != EZ3DFont) return 0;
      gl::Texturing(true);
      gl::Blending(true);
      static_cast<CZ3DResourceFont*>(font)->DrawGlyphs(static_cast<const char*>(r->mData),
                                                       TruncInt(r->mX), TruncInt(r->mY));
      gl::Texturing(false);
      gl::Blending(false);
      return 0;
    }
    case EZ3DcomGetHoverName: {
      if (!data || !L->mHover) return 0;
      Rec(data)->mObject = L->mHover;
      Rec(data)->mName = L->mHover->mName;
      return 1;
    }
    case EZ3DcomSelectOption: {
      auto* o = PlacedAs<CZ3DResourceOButton>(Placement(data), EZ3DOButton);
      auto* choice = o ? static_cast<CZ3DResChild*>(Rec(data)->mData) : nullptr;
      if (!choice) return 0;
      o->mContent = choice;
      choice->mFlags |= EZ3DActive;
      return 1;
    }
    case EZ3DcomResetButton: {
      auto* b = PlacedAs<CZ3DResourceButton>(ByName(data), EZ3DButton);
      if (b) {
        b->SetButtonState(0);
        b->ResetChildren();
        b->ContentHoverEnd();
      }
      return 0;
    }
    case EZ3DcomSearchChildIn: {
      if (!data) return 0;
      SZ3DcomData* r = Rec(data);
      CZ3DResChild* outer = L->FindChild(r->mText);
      if (!outer) return 0;
      CZ3DResChild* c = L->FindChildIn(outer->mResource, r->mName);
      if (!c) throw CErrorMessage(EZ3DErrNotFound, r->mName + " not found");
      r->mObject = c;
      return 1;
    }
    case EZ3DcomSetSliderValue:
    case EZ3DcomAddSliderValue:
    case EZ3DcomSetSliderPixel:
    case EZ3DcomGetSlider: {
      auto* s = PlacedAs<CZ3DResourceSlider>(Placement(data), EZ3DSlider);
      if (!s) return 0;
      SZ3DcomData* r = Rec(data);
      if (code == EZ3DcomSetSliderValue) {
        s->mValue = r->mX;
      } else if (code == EZ3DcomAddSliderValue) {
        float v = s->mValue + r->mX / s->mLength;
        if (!(v >= 0.0f)) v = 0.0f;  // below 0, or no number for a track without length
        if (v > 1.0f) v = 1.0f;
        s->mValue = v;
        r->mY = v;
      } else if (code == EZ3DcomSetSliderPixel) {
        s->RequestPos(r->mX);
      } else {
        if (!r->mData) return 0;
        float* out = static_cast<float*>(r->mData);
        out[0] = s->mKnobPos;
        out[1] = s->mLength;
        out[2] = s->mValue;
        return 1;
      }
      return 0;
    }
    case EZ3DcomPressButton: {
      auto* b = PlacedAs<CZ3DResourceButton>(ByRecordName(data), EZ3DButton);
      if (!b) return 0;
      L->mHover = b;
      L->ClickHovered(nullptr, nullptr);
      L->mHover = nullptr;
      return 1;
    }
    case EZ3DcomSetImageAlpha: {
      auto* img = PlacedAs<CZ3DResourceImage>(Placement(data), EZ3DImage);
      if (!img) return 0;
      if (Rec(data)->mData) img->SetAlpha(*static_cast<const float*>(Rec(data)->mData));
      return 1;
    }
    case EZ3DcomTooltipTick:
      return L->TooltipTick() ? 1 : 0;
    case EZ3DcomDrawBackdraw:
      L->DrawBackdraw();
      return 0;
    case EZ3DcomTextfieldFull: {
      auto* t = PlacedAs<CZ3DResourceTextfield>(Placement(data), EZ3DTextfield);
      return t ? t->mFull : 0;
    }
    case EZ3DcomSetFocus: {
      auto* t = PlacedAs<CZ3DResourceTextfield>(ByRecordName(data), EZ3DTextfield);
      if (!t) return 0;
      t->mHasFocus = true;
      t->SetFocus();
      L->mFocus = t;
      return 1;
    }
    case EZ3DcomEnableChild:
    case EZ3DcomDisableChild:
    case EZ3DcomHide:
    case EZ3DcomShow: {
      CZ3DResChild* c = ByName(data);
      if (!c) return 0;
      if (code == EZ3DcomEnableChild) c->mFlags |= EZ3DEnabled;
      if (code == EZ3DcomDisableChild) c->mFlags &= ~EZ3DEnabled;
      if (code == EZ3DcomHide) c->mFlags |= EZ3DInvisible;
      if (code == EZ3DcomShow) c->mFlags &= ~EZ3DInvisible;
      return 1;
    }
    case EZ3DcomSetColor: {
      if (!data || !Rec(data)->mData) return 0;
      CZ3DColor* col = L->FindColor(Rec(data)->mName);
      if (!col) return 0;
      const float* in = static_cast<const float*>(Rec(data)->mData);
      for (int i = 0; i < 4; ++i) col->mRGBA[i] = in[i];
      return 1;
    }
    case EZ3DcomGetTableau: {
      if (!data || !Rec(data)->mData) return 0;
      CZ3DResource* r = L->FindResource(Rec(data)->mName);
      if (!r || r->mType != EZ3DTabl) return 0;
      FillTexture(static_cast<CZ3DResourceTableau*>(r), static_cast<int32_t*>(Rec(data)->mData));
      return 1;
    }
    case EZ3DcomClearHover:
      L->mHover = nullptr;
      return 0;
    case EZ3DcomSetBoxRect: {
      auto* b = PlacedAs<CZ3DResourceBox>(Placement(data), EZ3DBox);
      if (!b || !Rec(data)->mData) return 0;
      const float* in = static_cast<const float*>(Rec(data)->mData);
      for (int i = 0; i < 4; ++i)
        if (Rec(data)->mFlags & (1 << i)) b->mRect[i] = in[i];
      return 0;
    }
    case EZ3DcomSetAlpha: {
      CZ3DResChild* c = Placement(data);
      if (c && c->mResource) c->mResource->SetSubtreeAlpha(Rec(data)->mX);
      return 0;
    }
    case EZ3DcomHitTest: {
      CZ3DResChild* c = Placement(data);
      if (!c || !c->mResource) return 0;
      return c->mResource->HitTest(c->mContext, TruncInt(Rec(data)->mX), TruncInt(Rec(data)->mY))
                     .mTaker
                 ? 1
                 : 0;
    }
    case EZ3DcomSetImageColor: {
      auto* img = PlacedAs<CZ3DResourceImage>(Placement(data), EZ3DImage);
      if (img && Rec(data)->mData) {
        const float* in = static_cast<const float*>(Rec(data)->mData);
        for (int i = 0; i < 4; ++i) img->mColor[i] = in[i];
      }
      return 0;
    }
    case EZ3DcomLBFineScroll: {
      auto* l = ListboxOrFail(data, " is not a Listbox (EZ3DcomLBFineScroll)");
      if (!l) return 0;
      l->FineScroll(Rec(data)->mY);
      return 1;
    }
    case EZ3DcomLBRelease: {
      auto* l = PlacedAs<CZ3DResourceScrollList>(Placement(data), EZ3DListbox);
      return (l && l->Release()) ? 1 : 0;
    }
    case EZ3DcomLBSetDragMode: {
      auto* l = PlacedAs<CZ3DResourceScrollList>(Placement(data), EZ3DListbox);
      if (l) l->mDragMode = Rec(data)->mFlags != 0 ? 1 : 0;
      return 0;
    }
    case EZ3DcomLBMomentum: {
      auto* l = PlacedAs<CZ3DResourceScrollList>(Placement(data), EZ3DListbox);
      return (l && l->Momentum()) ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t Dispatch(uint32_t code, void* data) {
  try {
    return Run(code, data);
  } catch (const CErrorMessage& e) {
    ShowErrorMessage(e);
    plat::ExitProcess(1);
  }
}

}  // namespace z3d
