// Reading a UI description into the resource list: records, keywords, binding and first layout.
// The keywords are a table from keyword to a small handler each; NAME creates a resource through a
// table from type code to its maker.
#include "uiresources/Z3DResourceListImpl.h"

#include <array>

namespace z3d {

namespace {

// Callers subtract 1 from what Find returns and take a negative result as an unknown word, so 0
// from Find means not found.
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

// One reading: the list it fills, the word maps, and the "current" objects that later records
// of the description refer to.
struct SReading {
  // The word maps are built before the first record is handled, and anew for each reading.
  explicit SReading(CZ3DResourceList& l) : list(l), host(Host()) { BuildMaps(maps); }

  CZ3DResourceList& list;
  // The window size in here is used while records are read, by ROOT, frames, FRECT and fonts, so
  // it has to be set before reading starts.
  SZ3DHostBlock& host;
  SWordMaps maps;
  CZ3DResource* resource = nullptr;
  // The target of SCALE, STRETCH and STATUS. Each NAME resets it, so these records do not reach
  // back to a placement of the previous resource.
  CZ3DResChild* placement = nullptr;
  // The knot or button that GROUP and GROUPPARENT apply to; null after a NAME of another type.
  CZ3DGroup* holder = nullptr;
  // Unlike placement and holder, the pointers from here on are not reset by NAME. A TEXT record
  // after an IMAGE still goes to the last STRING.
  CZ3DResourceString* string = nullptr;
  CZ3DResourceImage* image = nullptr;
  CZ3DResourceTextfield* textfield = nullptr;
  CZ3DResourceSlider* slider = nullptr;
  CZ3DResourceOButton* obutton = nullptr;
  CZ3DResourceScrollList* listbox = nullptr;
  CZ3DResourceButton* button = nullptr;
  CZ3DResourceBox* box = nullptr;
  // Points into the mRect of the latest frame, box or list box, which is where FRECT writes.
  float* rect = nullptr;
};

// Always throws, with the file and line of the record. Because of noreturn, callers can use the
// checked pointer or index straight after the call.
[[noreturn]] void NotDefined(const std::string& what, const CResourceRecord& rec) {
  throw CErrorMessage(EZ3DErrNotDefined, what, rec.mFile, rec.mLine);
}

// An index of IRECT, BOXCOLOR or FRAMECOLOR: 0, 1 or 2.
int32_t SetIndex(const CResourceRecord& rec, size_t field) {
  const int32_t i = IntField(rec.mFields[field]);
  if (i < 0 || i > 2) NotDefined(rec.mFields[field], rec);
  return i;
}

void NeedResource(const SReading& in, const CResourceRecord& rec) {
  if (!in.resource) NotDefined("NAME", rec);
}

// A placement appended to the current resource.
CZ3DResChild* NewPlacement(SReading& in, const CResourceRecord& rec, const std::string& name) {
  NeedResource(in, rec);
  in.resource->mChildList.push_back(std::make_unique<CZ3DResChild>(name));
  // The resource owns the placement. The pointer stays good when the vector grows, because only
  // the unique_ptr moves and not the object.
  return in.resource->mChildList.back().get();
}

// Offset and alignment fields of CHILD, CONTENT and FRAMEREF.
void ReadOffsetAndAlign(SReading& in, const CResourceRecord& rec, CZ3DResChild& c) {
  c.mOrigin.x = static_cast<float>(IntField(rec.mFields[2]));
  c.mOrigin.y = static_cast<float>(IntField(rec.mFields[3]));
  // A result of 0 or less leaves the alignment as it was; a positive one adds its bits to those
  // already set.
  const int32_t a = in.list.LookupAlign(rec.mFields[4], rec);
  if (a > 0) c.mAlign |= a;
}

// ---------------------------------------------------------------------------------------------
// NAME: one maker per type code

using Maker = CZ3DResource* (*)(SReading&, const CResourceRecord&);

// The root takes its size from the host window. If a description has several ROOT records, the
// last one becomes mRoot.
CZ3DResource* MakeRoot(SReading& in, const CResourceRecord& rec) {
  auto* r = in.list.Create<CZ3DResourceRoot>();
  in.list.mRoot = r;
  r->mRect[2] = in.host.mWidth;
  r->mRect[3] = in.host.mHeight;
  r->mContext.width = static_cast<float>(r->UnscaledWidth());
  r->mContext.height = static_cast<float>(r->UnscaledHeight());
  Trace("ROOT name=" + rec.mFields[2]);
  Trace("  W=" + std::to_string(in.host.mWidth) + " H=" + std::to_string(in.host.mHeight));
  return r;
}

CZ3DResource* MakeKnot(SReading& in, const CResourceRecord& rec) {
  auto* k = in.list.Create<CZ3DResourceKnot>();
  in.holder = k;
  Trace("KNOT name=" + rec.mFields[2]);
  return k;
}

CZ3DResource* MakeButton(SReading& in, const CResourceRecord&) {
  auto* b = in.list.Create<CZ3DResourceButton>();
  in.button = b;
  in.holder = b;
  return b;
}

// Sets three current objects: obutton for OPOS, button for CONTENT and BTPROP, and holder for
// GROUP and GROUPPARENT.
CZ3DResource* MakeOButton(SReading& in, const CResourceRecord&) {
  auto* b = in.list.Create<CZ3DResourceOButton>();
  in.obutton = b;
  in.button = b;
  in.holder = b;
  return b;
}

CZ3DResource* MakeSlider(SReading& in, const CResourceRecord&) {
  return in.slider = in.list.Create<CZ3DResourceSlider>();
}

CZ3DResource* MakeString(SReading& in, const CResourceRecord&) {
  // Without this, a text colour meant for the new string would also be given to the earlier text
  // field in ColorRef.
  in.textfield = nullptr;
  return in.string = in.list.Create<CZ3DResourceString>();
}

CZ3DResource* MakeImage(SReading& in, const CResourceRecord&) {
  return in.image = in.list.Create<CZ3DResourceImage>();
}

CZ3DResource* MakeTableau(SReading& in, const CResourceRecord&) {
  return in.list.Create<CZ3DResourceTableau>();
}

CZ3DResource* MakeFont(SReading& in, const CResourceRecord&) {
  return in.list.Create<CZ3DResourceFont>();
}

CZ3DResource* MakeTextfield(SReading& in, const CResourceRecord&) {
  return in.textfield = in.list.Create<CZ3DResourceTextfield>();
}

// A frame starts as large as the window.
template <class T>
CZ3DResource* MakeFrame(SReading& in, const CResourceRecord&) {
  T* fr = in.list.Create<T>();
  fr->mRect[0] = 0;
  fr->mRect[1] = 0;
  fr->mRect[2] = static_cast<float>(in.host.mWidth);
  fr->mRect[3] = static_cast<float>(in.host.mHeight);
  // Lets a following FRECT replace the window-sized rectangle.
  in.rect = fr->mRect;
  return fr;
}

CZ3DResource* MakeBox(SReading& in, const CResourceRecord&) {
  auto* b = in.list.Create<CZ3DResourceBox>();
  in.box = b;
  in.rect = b->mRect;
  return b;
}

// A list box record may carry the left and top margins.
CZ3DResource* MakeListbox(SReading& in, const CResourceRecord& rec) {
  auto* l = in.list.Create<CZ3DResourceScrollList>();
  in.listbox = l;
  // A list box is also the current box, so BOXMASK and the box and frame colours work on it too.
  in.box = l;
  in.rect = l->mRect;
  // Keyword, type and name are fields 0 to 2, the margins 3 and 4. With any other number of fields
  // both margins stay 0.
  if (rec.mFields.size() == 5) {
    l->mLeftMargin = IntField(rec.mFields[3]);
    l->mTopMargin = IntField(rec.mFields[4]);
  }
  return l;
}

CZ3DResource* MakeDialog(SReading& in, const CResourceRecord&) {
  return in.list.Create<CZ3DResourceDialog>();
}

// Indexed by type code; a code without a maker of its own makes a dialog.
constexpr std::array<Maker, EZ3DListbox + 1> kMakers = [] {
  // Starts with null in every slot; Name turns a null into MakeDialog. The size relies on
  // EZ3DListbox being the highest code used here, so a type with a higher code needs a larger
  // array.
  std::array<Maker, EZ3DListbox + 1> m{};
  m[EZ3DKnot] = MakeKnot;
  m[EZ3DString] = MakeString;
  m[EZ3DButton] = MakeButton;
  m[EZ3DDialog] = MakeDialog;
  m[EZ3DImage] = MakeImage;
  m[EZ3DTabl] = MakeTableau;
  m[EZ3DFont] = MakeFont;
  m[EZ3DFrame] = MakeFrame<CZ3DResourceFrame>;
  m[EZ3DBox] = MakeBox;
  m[EZ3DOButton] = MakeOButton;
  m[EZ3DRoot] = MakeRoot;
  m[EZ3DTextfield] = MakeTextfield;
  m[EZ3DSlider] = MakeSlider;
  m[EZ3DClipframe] = MakeFrame<CZ3DResourceClipframe>;
  m[EZ3DListbox] = MakeListbox;
  return m;
}();

// ---------------------------------------------------------------------------------------------
// The keywords

void Ignore(SReading&, const CResourceRecord&) {}

// Checks the record, makes the resource and then makes it current, so that the records that follow
// describe it. A repeated name or an unknown type is dealt with before anything is created.
void Name(SReading& in, const CResourceRecord& rec) {
  const std::vector<std::string>& f = rec.mFields;
  // The count includes the keyword and is a lower bound, since a list box record may have five
  // fields.
  in.list.CheckParamCount(rec, 3);
  in.list.CheckUniqueName(f[2], rec);
  const int32_t type = in.maps.types.Find(f[1]) - 1;
  if (type < 0) throw CErrorMessage(EZ3DErrUnknownType, f[1], rec.mFile, rec.mLine);
  // Has to come before the maker runs, because makers of knots and buttons set holder themselves.
  in.placement = nullptr;
  in.holder = nullptr;
  // The type is not negative here, so the cast is harmless. A code past the end of the table is
  // tested first, which keeps the second test inside the array.
  const Maker make = static_cast<size_t>(type) < kMakers.size() && kMakers[static_cast<size_t>(type)]
                         ? kMakers[static_cast<size_t>(type)]
                         : MakeDialog;
  CZ3DResource* res = make(in, rec);
  in.resource = res;
  res->mName = f[2];
  in.list.mResources.push_back(res);
}

// CHILD name (x y align): a placement; CONTENT also makes it the current button's content.
void PlaceChild(SReading& in, const CResourceRecord& rec, bool content) {
  const size_t n = rec.mFields.size();
  // Two fields, keyword and name, leave position and alignment at their defaults; any other form
  // must have all five.
  if (n != 2) in.list.CheckParamCount(rec, 5);
  if (content && !in.button) NotDefined("BUTTON", rec);
  CZ3DResChild* c = NewPlacement(in, rec, rec.mFields[1]);
  if (n != 2) ReadOffsetAndAlign(in, rec, *c);
  in.placement = c;
  if (content) {
    // The button only points at the placement, which is owned by the child list of the current
    // resource. CONTENT is made active at once, while CHILD keeps its default flags.
    in.button->mContent = c;
    c->mFlags |= EZ3DActive;
  }
}

void Child(SReading& in, const CResourceRecord& rec) { PlaceChild(in, rec, false); }
void Content(SReading& in, const CResourceRecord& rec) { PlaceChild(in, rec, true); }

void FrameRef(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 6);
  CZ3DResChild* c = NewPlacement(in, rec, rec.mFields[1]);
  ReadOffsetAndAlign(in, rec, *c);
  const int32_t s = LookupKeyword(rec.mFields[5], kStretchTable2);
  // Only a positive result is taken, so an unmatched word leaves the default stretch. STRETCH, in
  // contrast, stores whatever LookupStretch returns.
  if (s > 0) c->mStretch = s;
  in.placement = c;
}

void Scale(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 3);
  if (in.placement) in.placement->SetScale(RealField(rec.mFields[1]), RealField(rec.mFields[2]));
}

void Stretch(SReading& in, const CResourceRecord& rec) {
  // Tested before the field count, so a STRETCH without a placement is skipped even when it is too
  // short. SCALE checks its count first.
  if (!in.placement) return;
  in.list.CheckParamCount(rec, 2);
  in.placement->mStretch = in.list.LookupStretch(rec.mFields[1], rec);
}

// INACTIVE clears the ACTIVE bit; every other word sets its bit.
void Status(SReading& in, const CResourceRecord& rec) {
  for (size_t i = 1; i < rec.mFields.size(); ++i) {
    const int32_t v = in.maps.status.Find(rec.mFields[i]) - 1;
    if (v < 0) NotDefined(rec.mFields[i], rec);
    // The word is looked up before this test, so an unknown word is an error even when there is no
    // placement to change.
    if (!in.placement) continue;
    if (v == static_cast<int32_t>(EZ3DActive))
      in.placement->mFlags &= ~EZ3DActive;
    else
      in.placement->mFlags |= static_cast<uint32_t>(v);
  }
}

// A line of its own, placed in the current resource at once.
void Line(SReading& in, const CResourceRecord& rec) {
  const std::vector<std::string>& f = rec.mFields;
  in.list.CheckParamCount(rec, 6);
  NeedResource(in, rec);
  auto* line = in.list.Create<CZ3DResourceLine>();
  ParseHexColor(f[1], line->mLineColor);
  // Adding half a unit moves whole coordinates to the middle of a pixel: 10 becomes 10.5.
  line->mStart[0] = StreamRealField(f[2]) + 0.5f;
  line->mStart[1] = StreamRealField(f[3]) + 0.5f;
  line->mEnd[0] = StreamRealField(f[4]) + 0.5f;
  line->mEnd[1] = StreamRealField(f[5]) + 0.5f;
  CZ3DResChild* c = NewPlacement(in, rec, "_LN_");
  // The resource is set directly instead of being left to a lookup by name. The line is not
  // entered in mResources.
  c->mResource = line;
  in.placement = c;
}

// A tooltip of its own with the named text, placed in the current resource for the BACKDRAW pass.
void Tooltipp(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  NeedResource(in, rec);
  auto* tt = in.list.Create<CZ3DResourceTooltipp>();
  // All tooltips share this name, which works because they are entered in the list without the
  // check for unique names.
  tt->mName = "_TT_";
  tt->mRefList.push_back(std::make_unique<CZ3DResRef>(rec.mFields[1]));
  // The current placement is left alone, so a STATUS after TOOLTIPP still applies to the placement
  // before it.
  CZ3DResChild* c = NewPlacement(in, rec, "_TT_");
  c->mResource = tt;
  c->mFlags |= EZ3DBackdraw;
  in.list.mResources.push_back(tt);
}

void Ref(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  NeedResource(in, rec);
  // Only the name is stored now; ResolveRefs runs after all records have been read.
  in.resource->mRefList.push_back(std::make_unique<CZ3DResRef>(rec.mFields[1]));
}

void GroupParent(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  if (!in.holder) NotDefined("GROUP", rec);
  // Looked up at once and not after reading, so only what earlier records have created can be
  // found.
  in.holder->mGroupParent = in.list.FindReference(in.resource, rec.mFields[1], 0);
  // A parent named in the description takes the place of the automatic one, which an option button
  // asks for in its constructor.
  in.holder->mButtonFlags &= ~EZ3DBtAutoGroupParent;
}

void Group(SReading& in, const CResourceRecord& rec) {
  // Only a warning, while GROUPPARENT in the same place ends the reading with an error.
  if (!in.holder) {
    Trace("***** warning: GROUP not allowed here " + std::to_string(rec.mLine) + " in file " +
          rec.mFile);
    return;
  }
  in.list.CheckParamCount(rec, 2);
  in.holder->mGroup = IntField(rec.mFields[1]);
}

void BtProp(SReading& in, const CResourceRecord& rec) {
  for (size_t i = 1; i < rec.mFields.size(); ++i) {
    const int32_t v = in.maps.buttonProps.Find(rec.mFields[i]) - 1;
    if (v < 0) NotDefined(rec.mFields[i], rec);
    if (!in.button) NotDefined("BUTTON", rec);
    // Flags are only added. BTPROP cannot take away one that the button's constructor has set.
    in.button->mButtonFlags |= static_cast<uint32_t>(v);
  }
}

void Text(SReading& in, const CResourceRecord& rec) {
  if (!in.string) NotDefined("STRING", rec);
  in.list.CheckParamCount(rec, 2);
  const int32_t slot = in.maps.languages.Find(rec.mFields[1]) - 1;
  if (slot < 0) throw CErrorMessage(EZ3DErrLanguage, rec.mFields[1], rec.mFile, rec.mLine);
  // A record with just the language stores an empty text, replacing an earlier one for that
  // language.
  in.string->mTexts[slot] = rec.mFields.size() >= 3 ? rec.mFields[2] : std::string();
}

// A tableau's picture (and alpha picture), loaded at once with mode LOAD; a font's folder and
// name, loaded at once.
void Files(SReading& in, const CResourceRecord& rec) {
  const std::vector<std::string>& f = rec.mFields;
  const std::string& base = in.list.mBasePath;
  if (in.resource && in.resource->mType == EZ3DTabl) {
    in.list.CheckParamCount(rec, 3);
    auto* t = static_cast<CZ3DResourceTableau*>(in.resource);
    t->mPath = base + f[2];
    // Fields are keyword, mode, picture and alpha picture. Only a count of exactly four brings an
    // alpha picture; otherwise an earlier one is dropped.
    if (f.size() == 4) {
      t->mAlphaPath = base + f[3];
      t->mHasAlpha = true;
    } else {
      t->mAlphaPath.clear();
      t->mHasAlpha = false;
    }
    // With any other mode the paths are only noted and the picture is not loaded here.
    if (f[1] == "LOAD") t->Load();
  } else if (in.resource && in.resource->mType == EZ3DFont) {
    in.list.CheckParamCount(rec, 3);
    try {
      static_cast<CZ3DResourceFont*>(in.resource)->Load(base + f[1], f[2], in.host.mHeight);
    } catch (CErrorMessage& e) {
      e.mFile = rec.mFile;  // the record that names the missing file
      e.mLine = rec.mLine;
      throw;
    }
  }
}

void Irect(SReading& in, const CResourceRecord& rec) {
  if (!in.image) NotDefined("IMAGE", rec);
  in.list.CheckParamCount(rec, 6);
  // The fields are two corners, not a corner and a size. The index picks one of three rectangles
  // and anything outside 0 to 2 is an error.
  SIntRect& r = in.image->mRect[SetIndex(rec, 1)];
  r.x0 = IntField(rec.mFields[2]);
  r.y0 = IntField(rec.mFields[3]);
  r.x1 = IntField(rec.mFields[4]);
  r.y1 = IntField(rec.mFields[5]);
}

// The rectangle of a frame, box or list box; RIGHT and BOTTOM alignments count from the window's
// right and bottom edges.
void Frect(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 6);
  if (!in.rect) NotDefined("FRAME", rec);
  float* r = in.rect;
  for (int i = 0; i < 4; ++i) r[i] = StreamRealField(rec.mFields[1 + i]);
  const int32_t a = in.list.LookupAlign(rec.mFields[5], rec);
  // Both edges move together, so the size is kept. In a window 800 wide, RIGHT with x from -200 to
  // -10 gives 600 to 790.
  if (a & EZ3DAlignRight) {
    r[0] += static_cast<float>(in.host.mWidth);
    r[2] += static_cast<float>(in.host.mWidth);
  }
  if (a & EZ3DAlignBottom) {
    r[1] += static_cast<float>(in.host.mHeight);
    r[3] += static_cast<float>(in.host.mHeight);
  }
}

void Opos(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 5);
  if (!in.obutton) NotDefined("OBUTTON", rec);
  // Written to the button's own placement, whose origin Draw keeps when it copies the other
  // settings from the chosen content.
  SZ3DDrawContext& o = in.obutton->mContentPlacement.mOrigin;
  o.x = RealField(rec.mFields[1]);
  o.y = RealField(rec.mFields[2]);
  o.scaleX = RealField(rec.mFields[3]);
  o.scaleY = RealField(rec.mFields[4]);
}

void SliderLimit(SReading& in, const CResourceRecord& rec) {
  // Without a slider the record is skipped unchecked. With one, the length is always taken, but a
  // direction other than the two words leaves the orientation unchanged.
  if (!in.slider) return;
  in.list.CheckParamCount(rec, 3);
  in.slider->mLength = static_cast<float>(IntField(rec.mFields[2]));
  if (rec.mFields[1] == "VERTICAL")
    in.slider->mOrientation = 1;
  else if (rec.mFields[1] == "HORIZONTAL")
    in.slider->mOrientation = 0;
}

void TParams(SReading& in, const CResourceRecord& rec) {
  // Also skipped after a STRING, since that clears the current text field.
  if (!in.textfield) return;
  in.list.CheckParamCount(rec, 5);
  in.textfield->mTextX = static_cast<float>(IntField(rec.mFields[1]));
  in.textfield->mTextY = static_cast<float>(IntField(rec.mFields[2]));
  in.textfield->mMaxLength = IntField(rec.mFields[3]);
  in.textfield->mBlinkPeriod = IntField(rec.mFields[4]);
}

void Property(SReading& in, const CResourceRecord& rec) {
  if (!in.listbox) return;
  in.list.CheckParamCount(rec, 2);
  const std::string& what = rec.mFields[1];
  if (what == "LINEHEIGHT") {
    // The two properties with a value need a third field, so the count is checked again here.
    // SEPARATOR does without one, and unknown properties are ignored.
    in.list.CheckParamCount(rec, 3);
    in.listbox->mLineHeight = IntField(rec.mFields[2]);
  } else if (what == "RIGHTBORDER") {
    in.list.CheckParamCount(rec, 3);
    in.listbox->mRightBorder = IntField(rec.mFields[2]);
  } else if (what == "SEPARATOR") {
    in.listbox->mSeparator |= 1;
  }
}

// Four characters left, bottom, right, top; "1" draws that edge.
void BoxMask(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  if (!in.box) NotDefined("BOX", rec);
  const std::string& m = rec.mFields[1];
  // Character i sets bit i, so "1010" gives 1 + 4 = 5, the left and right edges. Missing
  // characters count as off and extra ones are ignored.
  int32_t mask = 0;
  for (size_t i = 0; i < 4 && i < m.size(); ++i)
    if (m[i] == '1') mask |= 1 << i;
  in.box->mMask = mask;
}

// A named colour; four names are also the host's colours.
void Color(SReading& in, const CResourceRecord& rec) {
  const std::vector<std::string>& f = rec.mFields;
  // A record with any other number of fields is skipped without an error.
  if (f.size() != 6) return;
  float rgba[4];
  for (int i = 0; i < 4; ++i) rgba[i] = RealField(f[2 + i]);
  float* target = nullptr;
  if (f[1] == "ROLLOVER")
    target = in.host.mRolloverColor;
  else if (f[1] == "TT_FRAME")
    target = in.host.mTooltipFrameColor;
  else if (f[1] == "TT_BOX")
    target = in.host.mTooltipBoxColor;
  else if (f[1] == "TT_FONT")
    target = in.host.mTooltipFontColor;
  if (target) std::copy(rgba, rgba + 4, target);
  // The host's colours are added to the list as well, so COLORREF can use them by name.
  in.list.mColorList.Append(f[1], rgba);
}

// A colour slot of the current string, text field, list box or box takes a named colour.
void ColorRef(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  const int32_t slot = in.maps.colorSlots.Find(rec.mFields[1]) - 1;
  if (slot < 0) NotDefined(rec.mFields[1], rec);
  // Box, frame and separator colours need a fourth field. For box and frame it chooses one of
  // three slots.
  const bool indexed = slot == SlotBoxColor || slot == SlotFrameColor || slot == SlotSepaColor;
  in.list.CheckParamCount(rec, indexed ? 4 : 3);
  CZ3DColor* col = in.list.mColorList.Find(rec.mFields[2]);
  if (!col) throw CErrorMessage(EZ3DErrColorName, rec.mFields[2], rec.mFile, rec.mLine);
  // Resources keep this pointer and not a copy. The colour must therefore stay at its address for
  // as long as a resource uses it, and a change to it shows in all of them.
  float* p = col->mRGBA;
  switch (slot) {
    case SlotStrColor:
      if (in.string) in.string->mColor = in.string->mNormalColor = p;
      if (in.textfield) in.textfield->mTextColor = p;
      break;
    case SlotSelColor:
      if (in.listbox) in.listbox->mSelColor = p;
      break;
    case SlotLstColor:
      if (in.listbox) in.listbox->mListColor = p;
      break;
    case SlotSepaColor:
      if (in.listbox) in.listbox->mSepaColor = p;
      break;
    case SlotBoxColor:
    case SlotFrameColor: {
      // A missing box is an error, whereas the cases above quietly do nothing without their
      // target.
      if (!in.box) NotDefined("BOX", rec);
      const int32_t i = SetIndex(rec, 3);
      (slot == SlotBoxColor ? in.box->mFill : in.box->mFrame)[i] = p;
      break;
    }
    default:
      break;
  }
}

void TooltippTime(SReading& in, const CResourceRecord& rec) {
  in.list.CheckParamCount(rec, 2);
  // One delay for the whole host, not per tooltip; the last record wins.
  in.host.mTooltipDelay = IntField(rec.mFields[1]);
}

using Keyword = void (*)(SReading&, const CResourceRecord&);

// Indexed by the tag of the keyword.
constexpr std::array<Keyword, TagBoxMask + 1> kKeywords = [] {
  // Every slot gets a handler first, so Interpret never calls a null pointer. The size relies on
  // TagBoxMask being the highest tag: a higher one would be rejected there as an unknown keyword.
  std::array<Keyword, TagBoxMask + 1> k{};
  for (Keyword& h : k) h = Ignore;  // VOID, TYPE, POS, PARENT, PBUTTON, JOIN: read and left
  k[TagName] = Name;
  k[TagOpos] = Opos;
  k[TagRef] = Ref;
  k[TagChild] = Child;
  k[TagIrect] = Irect;
  k[TagFrect] = Frect;
  k[TagText] = Text;
  k[TagFiles] = Files;
  k[TagScale] = Scale;
  k[TagFrameRef] = FrameRef;
  k[TagStatus] = Status;
  k[TagColor] = Color;
  k[TagColorRef] = ColorRef;
  k[TagGroup] = Group;
  k[TagLine] = Line;
  k[TagStretch] = Stretch;
  k[TagTParams] = TParams;
  k[TagBtProp] = BtProp;
  k[TagContent] = Content;
  k[TagGroupParent] = GroupParent;
  k[TagSliderLimit] = SliderLimit;
  k[TagTooltipp] = Tooltipp;
  k[TagTooltippTime] = TooltippTime;
  k[TagProperty] = Property;
  k[TagBoxMask] = BoxMask;
  return k;
}();

}  // namespace

bool CZ3DResourceList::Read(const std::string& path) { return ReadRecords(path, nullptr); }

// The path is still needed, as it supplies the base path for pictures and fonts and the file name.
bool CZ3DResourceList::ReadFromBuffer(const std::string& path, const std::string& bytes) {
  return ReadRecords(path, &bytes);
}

// Runs the steps in a fixed order: interpret all records, resolve children, check the structure,
// resolve references, then lay out. It returns true or throws; after a failure the earlier tree is
// no longer current.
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
    // Must come first, because the database and the FILES handler both build on mBasePath.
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
    // A description without a ROOT is accepted and skips this step. The top placement lives only
    // for this call.
    if (mRoot) {
      CZ3DResChild top("");
      mRoot->MarkReverse(top);
    }
  } catch (const CErrorMessage& e) {
    // The code is kept for later queries and the error still reaches the caller. Exceptions of
    // other types pass without being noted.
    mLastError = e.mCode;
    throw;
  }
  return true;
}

void CZ3DResourceList::Interpret(const std::vector<CResourceRecord>& records) {
  // Made afresh for each call, so no current object carries over from an earlier reading.
  SReading in(*this);
  for (const CResourceRecord& rec : records) {
    // Every record must have at least one field, since the first is read without a check.
    const int32_t tag = in.maps.tags.Find(rec.mFields[0]) - 1;
    if (tag < 0 || static_cast<size_t>(tag) >= kKeywords.size())
      throw CErrorMessage(EZ3DErrUnknownKeyword, rec.mFields[0], rec.mFile, rec.mLine);
    kKeywords[static_cast<size_t>(tag)](in, rec);
  }
}

}  // namespace z3d
