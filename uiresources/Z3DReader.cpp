// Reading a UI description into the resource list: records, keywords, binding and first layout.
#include "uiresources/Z3DResourceListImpl.h"

namespace z3d {

namespace {

// The references the interpreter keeps during one reading.
struct SReaderState {
  CZ3DResource* resource = nullptr;
  CZ3DResChild* placement = nullptr;
  CZ3DGroup* holder = nullptr;
  CZ3DResourceString* string = nullptr;
  CZ3DResourceImage* image = nullptr;
  CZ3DResourceTableau* tabl = nullptr;
  CZ3DResourceFont* font = nullptr;
  CZ3DResourceTextfield* textfield = nullptr;
  CZ3DResourceSlider* slider = nullptr;
  CZ3DResourceOButton* obutton = nullptr;
  CZ3DResourceScrollList* listbox = nullptr;
  CZ3DResourceButton* button = nullptr;
  CZ3DResourceBox* box = nullptr;
  float* rect = nullptr;
};

struct SWordMaps {
  CStringMap tags, types, status, colorSlots, languages, buttonProps;
};

void BuildMaps(SWordMaps& m) {
  m.tags.AddTable(kTagTable);
  Trace("InitTagMap OK");
  m.types.AddTable(kTypeTable);
  Trace("InitTypeMap OK");
  m.status.AddTable(kStatusTable);
  Trace("InitStatusMap OK");
  m.colorSlots.AddTable(kColorSlotTable);
  Trace("InitColorSlotMap OK");
  m.languages.AddTable(kLanguageTable);
  Trace("InitLanguageMap OK");
  m.buttonProps.AddTable(kButtonPropTable);
  Trace("InitButtonpropMap OK");
  Trace("Initmaps ok:");
}

[[noreturn]] void NotDefined(const std::string& what, const CResourceRecord& rec) {
  throw CErrorMessage(EZ3DErrNotDefined, what, rec.mFile, rec.mLine);
}

// An index of IRECT, BOXCOLOR or FRAMECOLOR: 0, 1 or 2.
int32_t SetIndex(const CResourceRecord& rec, size_t field) {
  const int32_t i = IntField(rec.mFields[field]);
  if (i < 0 || i > 2) NotDefined(rec.mFields[field], rec);
  return i;
}

}  // namespace

bool CZ3DResourceList::Read(const std::string& path) { return ReadRecords(path, nullptr); }

bool CZ3DResourceList::ReadFromBuffer(const std::string& path, const std::string& bytes) {
  return ReadRecords(path, &bytes);
}

bool CZ3DResourceList::ReadRecords(const std::string& path, const std::string* bytes) {
  // Nothing of the earlier tree stays in use: its resources live on for pointers the host kept.
  SLibState& lib = Lib();
  lib.tooltipSeen = nullptr;
  lib.lastObject = nullptr;
  lib.lastReference = nullptr;
  mFocus = nullptr;
  mHover = nullptr;
  mHoverFrames = 0;
  mRoot = nullptr;
  try {
    SetBasePath(path);
    mResources.clear();
    CDatabase3 db;
    const size_t n = bytes ? db.ReadBuffer(mBasePath, mFileName, *bytes)
                           : db.ReadFile(mBasePath, mFileName);
    Trace("Zeilen:" + std::to_string(n));
    Interpret(db.mRecords);
    Trace("CZ3DResourceList::Read OK");
    ResolveChilds();
    Trace("CZ3DResourceList::Read ResolveChilds OK");
    CheckStructure();
    ResolveRefs();
    Trace("CZ3DResourceList::Read ResolveRefs OK");
    Adjust();
    Trace("CZ3DResourceList::Read Adjust OK");
    if (mRoot) {
      CZ3DResChild top("");
      mRoot->MarkReverse(top);
    }
  } catch (const CErrorMessage& e) {
    mLastError = e.mCode;
    throw;
  }
  return true;
}

void CZ3DResourceList::Interpret(const std::vector<CResourceRecord>& records) {
  SWordMaps maps;
  BuildMaps(maps);
  SReaderState st;
  SZ3DHostBlock& host = Host();

  auto needResource = [&](const CResourceRecord& rec) {
    if (!st.resource) NotDefined("NAME", rec);
  };
  // A placement appended to the current resource.
  auto newPlacement = [&](const CResourceRecord& rec, const std::string& name) {
    needResource(rec);
    st.resource->mChildList.push_back(std::make_unique<CZ3DResChild>(name));
    return st.resource->mChildList.back().get();
  };

  for (const CResourceRecord& rec : records) {
    const std::vector<std::string>& f = rec.mFields;
    const size_t n = f.size();
    const int32_t tag = maps.tags.Find(f[0]) - 1;
    if (tag < 0) throw CErrorMessage(EZ3DErrUnknownKeyword, f[0], rec.mFile, rec.mLine);

    switch (tag) {
      case TagVoid:
      case TagType:
      case TagPos:
      case TagParent:
      case TagPButton:
      case TagJoin:
        break;

      case TagName: {
        CheckParamCount(rec, 3);
        CheckUniqueName(f[2], rec);
        const int32_t type = maps.types.Find(f[1]) - 1;
        if (type < 0) throw CErrorMessage(EZ3DErrUnknownType, f[1], rec.mFile, rec.mLine);
        CZ3DResource* res = nullptr;
        st.placement = nullptr;
        st.holder = nullptr;
        switch (type) {
          case EZ3DRoot: {
            auto* r = Create<CZ3DResourceRoot>();
            mRoot = r;
            r->mRect[2] = host.mWidth;
            r->mRect[3] = host.mHeight;
            r->mContext.width = static_cast<float>(r->UnscaledWidth());
            r->mContext.height = static_cast<float>(r->UnscaledHeight());
            Trace("ROOT name=" + f[2]);
            Trace("  W=" + std::to_string(host.mWidth) + " H=" + std::to_string(host.mHeight));
            res = r;
            break;
          }
          case EZ3DKnot: {
            auto* k = Create<CZ3DResourceKnot>();
            k->mGroup = -1;
            k->mGroupParent = nullptr;
            k->mButtonFlags = EZ3DBtAutoGroupParent;
            st.holder = k;
            Trace("KNOT name=" + f[2]);
            res = k;
            break;
          }
          case EZ3DButton: {
            auto* b = Create<CZ3DResourceButton>();
            st.button = b;
            st.holder = b;
            res = b;
            break;
          }
          case EZ3DOButton: {
            auto* b = Create<CZ3DResourceOButton>();
            st.obutton = b;
            st.button = b;
            st.holder = b;
            res = b;
            break;
          }
          case EZ3DSlider:
            res = st.slider = Create<CZ3DResourceSlider>();
            break;
          case EZ3DString:
            res = st.string = Create<CZ3DResourceString>();
            st.textfield = nullptr;
            break;
          case EZ3DImage:
            res = st.image = Create<CZ3DResourceImage>();
            break;
          case EZ3DTabl:
            res = st.tabl = Create<CZ3DResourceTableau>();
            break;
          case EZ3DFont:
            res = st.font = Create<CZ3DResourceFont>();
            break;
          case EZ3DTextfield:
            res = st.textfield = Create<CZ3DResourceTextfield>();
            break;
          case EZ3DFrame:
          case EZ3DClipframe: {
            CZ3DResourceFrame* fr = type == EZ3DFrame ? Create<CZ3DResourceFrame>()
                                                      : Create<CZ3DResourceClipframe>();
            fr->mRect[0] = 0;
            fr->mRect[1] = 0;
            fr->mRect[2] = static_cast<float>(host.mWidth);
            fr->mRect[3] = static_cast<float>(host.mHeight);
            st.rect = fr->mRect;
            res = fr;
            break;
          }
          case EZ3DBox: {
            auto* b = Create<CZ3DResourceBox>();
            st.box = b;
            st.rect = b->mRect;
            res = b;
            break;
          }
          case EZ3DListbox: {
            auto* l = Create<CZ3DResourceScrollList>();
            st.listbox = l;
            st.box = l;
            st.rect = l->mRect;
            if (n == 5) {
              l->mLeftMargin = IntField(f[3]);
              l->mTopMargin = IntField(f[4]);
            }
            res = l;
            break;
          }
          case EZ3DDialog:
          default:
            res = Create<CZ3DResourceDialog>();
            break;
        }
        st.resource = res;
        res->mName = f[2];
        mResources.push_back(res);
        break;
      }

      case TagChild:
      case TagContent: {
        if (n != 2) CheckParamCount(rec, 5);
        if (tag == TagContent && !st.button) NotDefined("BUTTON", rec);
        CZ3DResChild* c = newPlacement(rec, f[1]);
        if (n != 2) {
          c->mOrigin.x = static_cast<float>(IntField(f[2]));
          c->mOrigin.y = static_cast<float>(IntField(f[3]));
          const int32_t a = LookupAlign(f[4], rec);
          if (a > 0) c->mAlign |= a;
        }
        st.placement = c;
        if (tag == TagContent) {
          st.button->mContent = c;
          c->mFlags |= EZ3DActive;
        }
        break;
      }

      case TagFrameRef: {
        CheckParamCount(rec, 6);
        CZ3DResChild* c = newPlacement(rec, f[1]);
        c->mOrigin.x = static_cast<float>(IntField(f[2]));
        c->mOrigin.y = static_cast<float>(IntField(f[3]));
        const int32_t a = LookupAlign(f[4], rec);
        if (a > 0) c->mAlign |= a;
        const int32_t s = LookupKeyword(f[5], kStretchTable2);
        if (s > 0) c->mStretch = s;
        st.placement = c;
        break;
      }

      case TagScale:
        CheckParamCount(rec, 3);
        if (st.placement) {
          st.placement->mOrigin.scaleX = RealField(f[1]);
          st.placement->mOrigin.scaleY = RealField(f[2]);
        }
        break;

      case TagStretch:
        if (st.placement) {
          CheckParamCount(rec, 2);
          st.placement->mStretch = LookupStretch(f[1], rec);
        }
        break;

      case TagStatus:
        for (size_t i = 1; i < n; ++i) {
          const int32_t v = maps.status.Find(f[i]) - 1;
          if (v < 0) NotDefined(f[i], rec);
          if (!st.placement) continue;
          if (v == static_cast<int32_t>(EZ3DActive))
            st.placement->mFlags &= ~EZ3DActive;
          else
            st.placement->mFlags |= static_cast<uint32_t>(v);
        }
        break;

      case TagLine: {
        CheckParamCount(rec, 6);
        needResource(rec);
        auto* line = Create<CZ3DResourceLine>();
        ParseHexColor(f[1], line->mLineColor);
        line->mStart[0] = StreamRealField(f[2]) + 0.5f;
        line->mStart[1] = StreamRealField(f[3]) + 0.5f;
        line->mEnd[0] = StreamRealField(f[4]) + 0.5f;
        line->mEnd[1] = StreamRealField(f[5]) + 0.5f;
        CZ3DResChild* c = newPlacement(rec, "_LN_");
        c->mResource = line;
        st.placement = c;
        break;
      }

      case TagTooltipp: {
        CheckParamCount(rec, 2);
        needResource(rec);
        auto* tt = Create<CZ3DResourceTooltipp>();
        tt->mName = "_TT_";
        tt->mRefList.push_back(std::make_unique<CZ3DResRef>(f[1]));
        CZ3DResChild* c = newPlacement(rec, "_TT_");
        c->mResource = tt;
        c->mFlags |= EZ3DBackdraw;
        mResources.push_back(tt);
        break;
      }

      case TagRef:
        CheckParamCount(rec, 2);
        needResource(rec);
        st.resource->mRefList.push_back(std::make_unique<CZ3DResRef>(f[1]));
        break;

      case TagGroupParent:
        CheckParamCount(rec, 2);
        if (!st.holder) NotDefined("GROUP", rec);
        st.holder->mGroupParent = FindReference(st.resource, f[1], 0);
        st.holder->mButtonFlags &= ~EZ3DBtAutoGroupParent;
        break;

      case TagGroup:
        if (!st.holder) {
          Trace("***** warning: GROUP not allowed here " + std::to_string(rec.mLine) + " in file " +
                rec.mFile);
          break;
        }
        CheckParamCount(rec, 2);
        st.holder->mGroup = IntField(f[1]);
        break;

      case TagBtProp:
        for (size_t i = 1; i < n; ++i) {
          const int32_t v = maps.buttonProps.Find(f[i]) - 1;
          if (v < 0) NotDefined(f[i], rec);
          if (!st.button) NotDefined("BUTTON", rec);
          st.button->mButtonFlags |= static_cast<uint32_t>(v);
        }
        break;

      case TagText: {
        if (!st.string) NotDefined("STRING", rec);
        CheckParamCount(rec, 2);
        const int32_t slot = maps.languages.Find(f[1]) - 1;
        if (slot < 0) throw CErrorMessage(EZ3DErrLanguage, f[1], rec.mFile, rec.mLine);
        st.string->mTexts[slot] = n >= 3 ? f[2] : std::string();
        break;
      }

      case TagFiles:
        if (st.resource && st.resource->mType == EZ3DTabl) {
          CheckParamCount(rec, 3);
          auto* t = static_cast<CZ3DResourceTableau*>(st.resource);
          t->mPath = mBasePath + f[2];
          if (n == 4) {
            t->mAlphaPath = mBasePath + f[3];
            t->mHasAlpha = true;
          } else {
            t->mAlphaPath.clear();
            t->mHasAlpha = false;
          }
          if (f[1] == "LOAD") t->Load();
        } else if (st.resource && st.resource->mType == EZ3DFont) {
          CheckParamCount(rec, 3);
          try {
            static_cast<CZ3DResourceFont*>(st.resource)->Load(mBasePath + f[1], f[2], host.mHeight);
          } catch (CErrorMessage& e) {
            e.mFile = rec.mFile;  // the record that names the missing file
            e.mLine = rec.mLine;
            throw;
          }
        }
        break;

      case TagIrect: {
        if (!st.image) NotDefined("IMAGE", rec);
        CheckParamCount(rec, 6);
        SIntRect& r = st.image->mRect[SetIndex(rec, 1)];
        r.x0 = IntField(f[2]);
        r.y0 = IntField(f[3]);
        r.x1 = IntField(f[4]);
        r.y1 = IntField(f[5]);
        break;
      }

      case TagFrect: {
        CheckParamCount(rec, 6);
        if (!st.rect) NotDefined("FRAME", rec);
        float* r = st.rect;
        for (int i = 0; i < 4; ++i) r[i] = StreamRealField(f[1 + i]);
        const int32_t a = LookupAlign(f[5], rec);
        if (a & EZ3DAlignRight) {
          r[0] += static_cast<float>(host.mWidth);
          r[2] += static_cast<float>(host.mWidth);
        }
        if (a & EZ3DAlignBottom) {
          r[1] += static_cast<float>(host.mHeight);
          r[3] += static_cast<float>(host.mHeight);
        }
        break;
      }

      case TagOpos: {
        CheckParamCount(rec, 5);
        if (!st.obutton) NotDefined("OBUTTON", rec);
        SZ3DDrawContext& o = st.obutton->mContentPlacement.mOrigin;
        o.x = RealField(f[1]);
        o.y = RealField(f[2]);
        o.scaleX = RealField(f[3]);
        o.scaleY = RealField(f[4]);
        break;
      }

      case TagSliderLimit:
        if (st.slider) {
          CheckParamCount(rec, 3);
          st.slider->mLength = static_cast<float>(IntField(f[2]));
          if (f[1] == "VERTICAL")
            st.slider->mOrientation = 1;
          else if (f[1] == "HORIZONTAL")
            st.slider->mOrientation = 0;
        }
        break;

      case TagTParams:
        if (st.textfield) {
          CheckParamCount(rec, 5);
          st.textfield->mTextX = static_cast<float>(IntField(f[1]));
          st.textfield->mTextY = static_cast<float>(IntField(f[2]));
          st.textfield->mMaxLength = IntField(f[3]);
          st.textfield->mBlinkPeriod = IntField(f[4]);
        }
        break;

      case TagProperty:
        if (st.listbox) {
          CheckParamCount(rec, 2);
          if (f[1] == "LINEHEIGHT") {
            CheckParamCount(rec, 3);
            st.listbox->mLineHeight = IntField(f[2]);
          } else if (f[1] == "RIGHTBORDER") {
            CheckParamCount(rec, 3);
            st.listbox->mRightBorder = IntField(f[2]);
          } else if (f[1] == "SEPARATOR") {
            st.listbox->mSeparator |= 1;
          }
        }
        break;

      case TagBoxMask: {
        CheckParamCount(rec, 2);
        if (!st.box) NotDefined("BOX", rec);
        int32_t mask = 0;
        for (size_t i = 0; i < 4 && i < f[1].size(); ++i)
          if (f[1][i] == '1') mask |= 1 << i;
        st.box->mMask = mask;
        break;
      }

      case TagColor: {
        if (n != 6) break;
        float rgba[4];
        for (int i = 0; i < 4; ++i) rgba[i] = RealField(f[2 + i]);
        float* target = nullptr;
        if (f[1] == "ROLLOVER")
          target = host.mRolloverColor;
        else if (f[1] == "TT_FRAME")
          target = host.mTooltipFrameColor;
        else if (f[1] == "TT_BOX")
          target = host.mTooltipBoxColor;
        else if (f[1] == "TT_FONT")
          target = host.mTooltipFontColor;
        if (target)
          for (int i = 0; i < 4; ++i) target[i] = rgba[i];
        mColorList.Append(f[1], rgba);
        break;
      }

      case TagColorRef: {
        CheckParamCount(rec, 2);
        const int32_t slot = maps.colorSlots.Find(f[1]) - 1;
        if (slot < 0) NotDefined(f[1], rec);
        const bool indexed = slot == SlotBoxColor || slot == SlotFrameColor || slot == SlotSepaColor;
        CheckParamCount(rec, indexed ? 4 : 3);
        CZ3DColor* col = mColorList.Find(f[2]);
        if (!col) throw CErrorMessage(EZ3DErrColorName, f[2], rec.mFile, rec.mLine);
        float* p = col->mRGBA;
        switch (slot) {
          case SlotStrColor:
            if (st.string) st.string->mColor = st.string->mNormalColor = p;
            if (st.textfield) st.textfield->mTextColor = p;
            break;
          case SlotSelColor:
            if (st.listbox) st.listbox->mSelColor = p;
            break;
          case SlotLstColor:
            if (st.listbox) st.listbox->mListColor = p;
            break;
          case SlotSepaColor:
            if (st.listbox) st.listbox->mSepaColor = p;
            break;
          case SlotBoxColor:
          case SlotFrameColor: {
            if (!st.box) NotDefined("BOX", rec);
            const int32_t i = SetIndex(rec, 3);
            (slot == SlotBoxColor ? st.box->mFill : st.box->mFrame)[i] = p;
            break;
          }
          default:
            break;
        }
        break;
      }

      case TagTooltippTime:
        CheckParamCount(rec, 2);
        host.mTooltipDelay = IntField(f[1]);
        break;

      default:
        break;
    }
  }
}

}  // namespace z3d
