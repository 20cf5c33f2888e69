// The command interface: a table from command code to a small handler each. The handlers find
// what the command names and call the operations of the list and of the resource kinds.
#include "uiresources/Z3DResourceListImpl.h"

#include "platform/process.h"

#include <cmath>
#include <iterator>

namespace z3d {

namespace {

// ---------------------------------------------------------------------------------------------
// What a command works on. Every command but the first two needs the resource list; a command
// whose data or element is missing does nothing and gives 0.

using Handler = int32_t (*)(void* data);

// Turns a function that takes the list into a plain Handler. The data pointer goes through
// untouched and may be null, so functions such as MouseMove and LoadTableau test it on their own.
template <int32_t (*F)(CZ3DResourceList&, void*)>
int32_t WithList(void* data) {
  CZ3DResourceList* list = Lib().list;
  return list ? F(*list, data) : 0;
}

// A record.
template <int32_t (*F)(CZ3DResourceList&, SZ3DcomData&)>
int32_t WithRecord(void* data) {
  // The record is checked here, so the functions behind this wrapper get a reference and need no
  // null test for it. The pointers inside the record are still theirs to test.
  CZ3DResourceList* list = Lib().list;
  return list && data ? F(*list, *static_cast<SZ3DcomData*>(data)) : 0;
}

// A record whose mObject is a placement.
template <int32_t (*F)(SZ3DcomData&, CZ3DResChild&)>
int32_t WithPlacement(void* data) {
  if (!Lib().list || !data) return 0;
  // mObject is a bare void pointer, so the caller must have put a CZ3DResChild there, as
  // SearchChild, SearchChildIn and LeftMouseClick do. The pointer that SearchResource or
  // GetHoverName leaves is a CZ3DResource and must not be handed to a placement command.
  SZ3DcomData& r = *static_cast<SZ3DcomData*>(data);
  auto* c = static_cast<CZ3DResChild*>(r.mObject);
  return c ? F(r, *c) : 0;
}

// The placement named by the zero-terminated text at data.
template <int32_t (*F)(CZ3DResourceList&, CZ3DResChild&)>
int32_t WithNamed(void* data) {
  // Here data is the name itself and not a record, so moving a command between this wrapper and
  // WithRecordNamed changes what its callers have to pass.
  CZ3DResourceList* list = Lib().list;
  if (!list || !data) return 0;
  CZ3DResChild* c = list->FindChild(static_cast<const char*>(data));
  return c ? F(*list, *c) : 0;
}

// A record and the placement named by its mName.
template <int32_t (*F)(CZ3DResourceList&, SZ3DcomData&, CZ3DResChild&)>
int32_t WithRecordNamed(void* data) {
  CZ3DResourceList* list = Lib().list;
  if (!list || !data) return 0;
  SZ3DcomData& r = *static_cast<SZ3DcomData*>(data);
  // The placement is looked up by mName at each call; this wrapper neither reads nor sets mObject.
  CZ3DResChild* c = list->FindChild(r.mName);
  return c ? F(*list, r, *c) : 0;
}

// The resource of a placement when it has the type, else null.
template <class T>
T* PlacedAs(const CZ3DResChild& c, int32_t type) {
  // The cast after this test is unchecked, so T has to be the class that belongs to the type code.
  // Callers name the two as a pair.
  if (!c.mResource || c.mResource->mType != type) return nullptr;
  return static_cast<T*>(c.mResource);
}

// The list box of a placement; another type is a fatal error with the command's text.
CZ3DResourceScrollList& ListboxOrFail(const SZ3DcomData& r, const CZ3DResChild& c,
                                      const char* what) {
  auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox);
  // The placement came through mObject, so the report shows a name only if the caller filled mName
  // as well. Error code 9 has no opening words of its own: for mName "list1" LBScroll reports
  // "unspecific error: list1 is not a Listbox (EZ3DcomLBScroll)", and Dispatch then ends the
  // process.
  if (!l) throw CErrorMessage(EZ3DErrWrongType, r.mName + what);
  return *l;
}

// The block needs room for four numbers. GetTexHandle and GetTableau both hand out this layout, so
// a change of order affects the callers of both commands.
void FillTexture(const CZ3DResourceTableau& t, int32_t* block) {
  block[0] = static_cast<int32_t>(t.mTexName);
  block[1] = t.mTexWidth;
  block[2] = t.mTexHeight;
  block[3] = t.mTexBits;
}

// ---------------------------------------------------------------------------------------------
// Set-up, reading, drawing and layout

int32_t Init(void* data) {
  // Only the pointer is kept, so the block must outlive the later use of the library. Null is
  // accepted: Host() then gives its default block and error reports go to stderr.
  Lib().host = static_cast<SZ3DHostBlock*>(data);
  return 0;
}

int32_t ReadResource(void* data) {
  if (!data) return 0;
  SLibState& lib = Lib();
  // The first read creates the list; until then the commands behind the wrappers give 0. Further
  // reads go into the same list.
  if (!lib.list) lib.list = new CZ3DResourceList();  // lives until the process ends
  lib.list->Read(static_cast<const char*>(data));
  return 0;
}

int32_t Draw(CZ3DResourceList& list, void*) {
  list.Draw();
  return 0;
}

int32_t DrawBackdraw(CZ3DResourceList& list, void*) {
  list.DrawBackdraw();
  return 0;
}

int32_t Adjust(CZ3DResourceList& list, void*) {
  list.Adjust();
  return 0;
}

int32_t Reload(CZ3DResourceList& list, void*) {
  list.Reload();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse, keys, hover, tooltips and focus

int32_t KeyInput(CZ3DResourceList& list, void* data) {
  // The result says only whether there is a focus: with null data no key is delivered, yet 1 is
  // still returned.
  if (!list.HasFocus()) return 0;
  if (data) list.KeyInput(*static_cast<const uint8_t*>(data));
  return 1;
}

int32_t MouseMove(CZ3DResourceList& list, void* data) {
  if (!data) return 0;
  // data points to two 32-bit integers, x followed by y.
  const int32_t* p = static_cast<const int32_t*>(data);
  return list.HoverAt(p[0], p[1]) ? 1 : 0;
}

int32_t LeftMouseClick(CZ3DResourceList& list, SZ3DcomData& r) {
  // The click goes to whatever the list holds as hovered; no mouse position is read from the
  // record. With nothing hovered mObject becomes null, while mName and mFlags keep the caller's
  // values.
  CZ3DResource* h = list.Hover();
  if (!h) {
    r.mObject = nullptr;
    return 0;
  }
  std::string name;
  CZ3DResChild* placement = nullptr;
  list.ClickHovered(&name, &placement);
  Trace("EZ3DcomLeftMouseClick NAME=" + name + " TYPE=" + std::to_string(h->mType));
  r.mFlags = 0;
  // Read after ClickHovered, so the flag shows the state that the click left behind. Value 1
  // stands for a button in state 2; option buttons never set it, because their type is
  // EZ3DOButton. Value 4 marks a slider.
  if (h->mType == EZ3DButton && static_cast<CZ3DResourceButton*>(h)->mState == 2) r.mFlags |= 1;
  if (h->mType == EZ3DSlider) r.mFlags |= 4;
  r.mObject = placement;
  r.mName = name;
  return 1;
}

int32_t GetHoverName(CZ3DResourceList& list, SZ3DcomData& r) {
  CZ3DResource* h = list.Hover();
  if (!h) return 0;
  r.mObject = h;
  r.mName = h->mName;
  return 1;
}

int32_t ClearHover(CZ3DResourceList& list, void*) {
  list.ClearHover();
  return 0;
}

int32_t TooltipTick(CZ3DResourceList& list, void*) { return list.TooltipTick() ? 1 : 0; }

int32_t HideTooltip(CZ3DResourceList& list, void*) {
  list.HideTooltip();
  return 0;
}

int32_t GetFocusText(CZ3DResourceList& list, SZ3DcomData& r) {
  if (const CZ3DResourceTextfield* f = list.Focus()) {
    r.mName = f->mName;
    r.mText = f->mText;
  } else {
    // The question mark is the sign of a missing focus, as the result is 0 either way. mName then
    // keeps what the caller had in it.
    r.mText = "?";
  }
  return 0;
}

int32_t KillFocus(CZ3DResourceList& list, void*) {
  list.KillFocus();
  return 0;
}

int32_t HasFocus(CZ3DResourceList& list, void*) { return list.HasFocus() ? 1 : 0; }

int32_t SetFocus(CZ3DResourceList& list, SZ3DcomData&, CZ3DResChild& c) {
  auto* t = PlacedAs<CZ3DResourceTextfield>(c, EZ3DTextfield);
  if (!t) return 0;
  list.FocusField(*t);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Search

int32_t SearchChild(CZ3DResourceList& list, SZ3DcomData& r) {
  CZ3DResChild* c = list.FindChild(r.mName);
  // Stored even when null, so a failed search cannot leave an older placement behind for the next
  // command that reads mObject.
  r.mObject = c;
  return c ? 1 : 0;
}

int32_t SearchResource(CZ3DResourceList& list, SZ3DcomData& r) {
  CZ3DResource* res = list.FindResource(r.mName);
  r.mObject = res;
  if (!res) Trace("***** EZ3DcomSearchResource NOT found:" + r.mName);
  return res ? 1 : 0;
}

int32_t SearchChildIn(CZ3DResourceList& list, SZ3DcomData& r) {
  // Two names are used: mText for the outer placement and mName for the one sought inside its
  // resource. A missing outer placement gives 0 and leaves the record alone, while a missing inner
  // one is a fatal error.
  CZ3DResChild* outer = list.FindChild(r.mText);
  if (!outer) return 0;
  CZ3DResChild* c = list.FindChildIn(outer->mResource, r.mName);
  if (!c) throw CErrorMessage(EZ3DErrNotFound, r.mName + " not found");
  r.mObject = c;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Placements: offset, scale, switch bits, alpha, hit test

int32_t SetChildPos(SZ3DcomData& r, CZ3DResChild& c) {
  c.SetOffset(r.mX, r.mY, r.mFlags);
  return 1;
}

int32_t MoveChildPos(SZ3DcomData& r, CZ3DResChild& c) {
  c.MoveOffset(r.mX, r.mY, r.mFlags);
  return 1;
}

int32_t GetChildPos(SZ3DcomData& r, CZ3DResChild& c) {
  // This is the top-left corner from the draw context, in window pixels, and not the offset that
  // SetChildPos hands over, so the two commands are no round trip.
  r.mX = c.mContext.x;
  r.mY = c.mContext.y;
  return 1;
}

int32_t SetChildScale(SZ3DcomData& r, CZ3DResChild& c) {
  // The result is 0 although the scale has been set. Where a command ends in 0 on every path, as
  // here, the result tells the caller nothing about success.
  c.SetScale(r.mX, r.mY);
  return 0;
}

// One switch bit of the named placement on or off.
template <uint32_t kFlag, bool kOn>
int32_t SwitchFlag(CZ3DResourceList&, CZ3DResChild& c) {
  // Flag and value are template parameters so that each table row gets a function of its own
  // without extra data: Hide is EZ3DInvisible with true, Show the same bit with false.
  c.SetFlag(kFlag, kOn);
  return 1;
}

// The ACTIVE bit, then the placement's children.
template <bool kOn>
int32_t Activate(CZ3DResourceList&, CZ3DResChild& c) {
  c.SetFlag(EZ3DActive, kOn);
  // This is the difference from DeactivateKnot, which changes just the bit of the placement. A
  // placement without a resource has nothing below it, so the bit is all that changes.
  if (c.mResource) c.mResource->ActivateChildren(kOn);
  return 1;
}

int32_t ActivateKnot(CZ3DResourceList&, CZ3DResChild& c) {
  auto* k = PlacedAs<CZ3DResourceKnot>(c, EZ3DKnot);
  if (!k) return 0;
  // A negative group number means that the knot belongs to no group, and then no switching takes
  // place.
  if (k->mGroup >= 0 && k->mParent) k->mParent->SwitchKnotGroup(k);
  // Set after the group switch, so the named placement ends up active whatever the switch did to
  // its bit.
  c.SetFlag(EZ3DActive, true);
  return 1;
}

int32_t SetAlpha(SZ3DcomData& r, CZ3DResChild& c) {
  if (c.mResource) c.mResource->SetSubtreeAlpha(r.mX);
  return 0;
}

int32_t HitTest(SZ3DcomData& r, CZ3DResChild& c) {
  if (!c.mResource) return 0;
  // The point is truncated toward zero, so 12.9 becomes 12 and -0.5 becomes 0, and NaN counts as
  // 0. The test uses the placement's stored draw context.
  return c.mResource->HitTest(c.mContext, TruncInt(r.mX), TruncInt(r.mY)).mTaker ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Buttons, option buttons, sliders, radio groups

int32_t SetButtonState(CZ3DResourceList&, SZ3DcomData& r, CZ3DResChild& c) {
  // In the record bit 1 means pressed, in the button it is state 2: mFlags 1 gives state 2 and
  // mFlags 0 gives state 0. The rollover state 1 cannot be requested this way.
  if (auto* b = PlacedAs<CZ3DResourceButton>(c, EZ3DButton))
    b->SetButtonState((r.mFlags & 1) ? 2 : 0);
  return 0;
}

int32_t GetButtonState(CZ3DResourceList&, SZ3DcomData& r, CZ3DResChild& c) {
  // All of mFlags is overwritten, and a button in rollover state 1 reads as 0, not pressed. For a
  // placement of another type mFlags stays as the caller left it, which the result does not
  // reveal.
  if (auto* b = PlacedAs<CZ3DResourceButton>(c, EZ3DButton)) r.mFlags = b->mState == 2 ? 1 : 0;
  return 0;
}

int32_t ReleaseButton(CZ3DResourceList&, SZ3DcomData&, CZ3DResChild& c) {
  auto* b = PlacedAs<CZ3DResourceButton>(c, EZ3DButton);
  if (!b) return 0;
  // The button's own answer is dropped; the 1 returned below means only that the placement holds a
  // button.
  b->ReleaseButton();
  return 1;
}

int32_t ResetButton(CZ3DResourceList&, CZ3DResChild& c) {
  if (auto* b = PlacedAs<CZ3DResourceButton>(c, EZ3DButton)) b->Reset();
  return 0;
}

int32_t PressButton(CZ3DResourceList& list, SZ3DcomData&, CZ3DResChild& c) {
  auto* b = PlacedAs<CZ3DResourceButton>(c, EZ3DButton);
  if (!b) return 0;
  list.PressButton(*b);
  return 1;
}

int32_t ResetRadioGroup(CZ3DResourceList& list, SZ3DcomData&, CZ3DResChild& c) {
  list.ClearHover();
  // Asks for the button family rather than the exact type EZ3DButton that the commands above
  // insist on.
  if (c.mResource->IsButtonFamily()) c.mResource->AsButton()->ResetRadioGroup();
  list.Adjust();
  return 0;
}

int32_t SelectOption(SZ3DcomData& r, CZ3DResChild& c) {
  auto* o = PlacedAs<CZ3DResourceOButton>(c, EZ3DOButton);
  // mData must hold the placement of the choice, a CZ3DResChild like mObject, and not a name or a
  // resource. If either is missing nothing is selected.
  auto* choice = static_cast<CZ3DResChild*>(r.mData);
  if (!o || !choice) return 0;
  o->SelectOption(*choice);
  return 1;
}

int32_t SetSliderValue(SZ3DcomData& r, CZ3DResChild& c) {
  // Just the value is written here; this command leaves the knob position that GetSlider reports
  // untouched.
  if (auto* s = PlacedAs<CZ3DResourceSlider>(c, EZ3DSlider)) s->mValue = r.mX;
  return 0;
}

int32_t AddSliderValue(SZ3DcomData& r, CZ3DResChild& c) {
  // mX carries the amount to add, and the answer of AddValue comes back in mY, so mX survives for
  // a repeated call.
  if (auto* s = PlacedAs<CZ3DResourceSlider>(c, EZ3DSlider)) r.mY = s->AddValue(r.mX);
  return 0;
}

int32_t SetSliderPixel(SZ3DcomData& r, CZ3DResChild& c) {
  if (auto* s = PlacedAs<CZ3DResourceSlider>(c, EZ3DSlider)) s->RequestPos(r.mX);
  return 0;
}

int32_t GetSlider(SZ3DcomData& r, CZ3DResChild& c) {
  auto* s = PlacedAs<CZ3DResourceSlider>(c, EZ3DSlider);
  if (!s || !r.mData) return 0;
  // The caller provides room for three floats: knob position, length and value.
  float* out = static_cast<float*>(r.mData);
  out[0] = s->mKnobPos;
  out[1] = s->mLength;
  out[2] = s->mValue;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Strings and text fields

int32_t SetString(SZ3DcomData& r, CZ3DResChild& c) {
  if (auto* s = PlacedAs<CZ3DResourceString>(c, EZ3DString)) s->SetText(r.mFlags, r.mText);
  return 0;
}

int32_t GetText(CZ3DResourceList& list, SZ3DcomData& r) {
  CZ3DResChild* c = list.FindChild(r.mName);
  if (!c) {
    // The question mark reports an unknown name, since the result is 0 on every path. If the name
    // exists but is no text field, mText keeps the caller's text, so callers should clear it
    // beforehand to tell the cases apart.
    r.mText = "?";
    return 0;
  }
  if (auto* t = PlacedAs<CZ3DResourceTextfield>(*c, EZ3DTextfield)) r.mText = t->mText;
  return 0;
}

int32_t SetText(CZ3DResourceList& list, SZ3DcomData& r) {
  CZ3DResChild* c = list.FindChild(r.mName);
  if (!c) {
    // mText is the input of this command too, so for an unknown name the caller's text is replaced
    // by the question mark and has to be filled again before another try.
    r.mText = "?";
    return 0;
  }
  if (auto* t = PlacedAs<CZ3DResourceTextfield>(*c, EZ3DTextfield)) t->SetText(r.mText);
  return 0;
}

int32_t TextfieldFull(SZ3DcomData&, CZ3DResChild& c) {
  auto* t = PlacedAs<CZ3DResourceTextfield>(c, EZ3DTextfield);
  return t ? t->mFull : 0;
}

int32_t DrawText(CZ3DResourceList&, SZ3DcomData& r) {
  // Unlike in the placement commands, mObject is a resource here, the font as SearchResource gives
  // it. The characters come from mData and not from mText.
  auto* font = static_cast<CZ3DResource*>(r.mObject);
  if (!font || !r.mData || font->mType != EZ3DFont) return 0;
  static_cast<CZ3DResourceFont*>(font)->DrawTextAt(static_cast<const char*>(r.mData),
                                                   TruncInt(r.mX), TruncInt(r.mY));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Boxes, images, colours, tableaus

int32_t SetBoxSize(SZ3DcomData& r, CZ3DResChild& c) {
  if (auto* b = PlacedAs<CZ3DResourceBox>(c, EZ3DBox)) {
    const float edges[4] = {0, 0, r.mX, r.mY};
    // The two low bits of mFlags move up by two places, 1 to 4, 2 to 8 and 3 to 12. SetBoxRect
    // passes its flags on unshifted, so the same mFlags value means different things in the two
    // commands.
    b->SetEdges(edges, (r.mFlags & 3) << 2);
  }
  return 0;
}

int32_t GetBoxSize(SZ3DcomData& r, CZ3DResChild& c) {
  if (auto* b = PlacedAs<CZ3DResourceBox>(c, EZ3DBox)) {
    // Slots 2 and 3 are given as they stand, without subtracting slots 0 and 1. They are the
    // places in which SetBoxSize passes its width and height.
    r.mX = b->mRect[2];
    r.mY = b->mRect[3];
  }
  return 0;
}

int32_t SetBoxRect(SZ3DcomData& r, CZ3DResChild& c) {
  auto* b = PlacedAs<CZ3DResourceBox>(c, EZ3DBox);
  // mData points to four floats in the slot order that SetBoxSize builds.
  if (b && r.mData) b->SetEdges(static_cast<const float*>(r.mData), r.mFlags);
  return 0;
}

int32_t SetImageAngle(SZ3DcomData& r, CZ3DResChild& c) {
  auto* img = PlacedAs<CZ3DResourceImage>(c, EZ3DImage);
  if (img && r.mData) img->SetAngle(*static_cast<const float*>(r.mData));
  return 0;
}

int32_t GetImageRect(SZ3DcomData& r, CZ3DResChild& c) {
  auto* img = PlacedAs<CZ3DResourceImage>(c, EZ3DImage);
  // The caller provides room for four floats; without a block nothing is copied.
  if (img && r.mData) std::copy(img->mLastRect, img->mLastRect + 4, static_cast<float*>(r.mData));
  return 0;
}

int32_t SetImageAlpha(SZ3DcomData& r, CZ3DResChild& c) {
  auto* img = PlacedAs<CZ3DResourceImage>(c, EZ3DImage);
  if (!img) return 0;
  // The alpha is optional: with null mData an image still gives 1, so the result tells the type
  // and not whether something changed.
  if (r.mData) img->SetAlpha(*static_cast<const float*>(r.mData));
  return 1;
}

int32_t SetImageColor(SZ3DcomData& r, CZ3DResChild& c) {
  auto* img = PlacedAs<CZ3DResourceImage>(c, EZ3DImage);
  if (img && r.mData) img->SetColor(static_cast<const float*>(r.mData));
  return 0;
}

int32_t SetColor(CZ3DResourceList& list, SZ3DcomData& r) {
  if (!r.mData) return 0;
  CZ3DColor* col = list.FindColor(r.mName);
  if (!col) return 0;
  const float* in = static_cast<const float*>(r.mData);
  // The four floats are written into the existing colour object, so code that holds a pointer to
  // it sees the new values without a new search.
  std::copy(in, in + 4, col->mRGBA);
  return 1;
}

CZ3DResourceTableau* FindTableau(CZ3DResourceList& list, const std::string& name) {
  CZ3DResource* r = list.FindResource(name);
  // An unknown name and a resource of another type both give null, so GetTableau and LoadTableau
  // answer 0 for either.
  return r && r->mType == EZ3DTabl ? static_cast<CZ3DResourceTableau*>(r) : nullptr;
}

int32_t GetTexHandle(CZ3DResourceList& list, SZ3DcomData& r) {
  // A filled mObject is taken as the resource and mName is not looked up again. This saves the
  // search on repeated calls, but a caller that reuses the record for another name must set
  // mObject to null first.
  if (!r.mObject) SearchResource(list, r);
  auto* res = static_cast<CZ3DResource*>(r.mObject);
  if (!res) return 0;
  if (res->mType != EZ3DTabl) throw CErrorMessage(EZ3DErrWrongType, r.mName + " is not an Listbox");
  // The block stays in the record, so the next call with the same record writes into it again
  // instead of allocating. GetTableau never allocates and gives 0 when mData is null.
  if (!r.mData) r.mData = new int32_t[4];  // belongs to the caller, released with delete[]
  FillTexture(*static_cast<CZ3DResourceTableau*>(res), static_cast<int32_t*>(r.mData));
  return 1;
}

int32_t GetTableau(CZ3DResourceList& list, SZ3DcomData& r) {
  if (!r.mData) return 0;
  CZ3DResourceTableau* t = FindTableau(list, r.mName);
  if (!t) return 0;
  FillTexture(*t, static_cast<int32_t*>(r.mData));
  return 1;
}

int32_t LoadTableau(CZ3DResourceList& list, void* data) {
  CZ3DResourceTableau* t = data ? FindTableau(list, static_cast<const char*>(data)) : nullptr;
  if (!t || !t->Load()) return 0;
  // The layout is redone only after a successful load; a failed one has already returned 0.
  // UnloadTableau does not redo it.
  list.Adjust();
  return 1;
}

int32_t UnloadTableau(CZ3DResourceList& list, void* data) {
  if (CZ3DResourceTableau* t = data ? FindTableau(list, static_cast<const char*>(data)) : nullptr)
    t->Unload();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// List boxes

int32_t LBAddString(SZ3DcomData& r, CZ3DResChild& c) {
  // The commands that add lines or scroll treat a wrong type as a fatal error through
  // ListboxOrFail. Those further down that query, clear or release use PlacedAs and quietly give
  // 0.
  ListboxOrFail(r, c, " is not a Listbox (EZ3DcomLBAddstring)").AddString(r.mText);
  return 1;
}

int32_t LBAddImage(SZ3DcomData& r, CZ3DResChild& c) {
  CZ3DResourceScrollList& l = ListboxOrFail(r, c, " is not a Listbox");
  auto* g = static_cast<const CZ3DDcomGraf*>(r.mData);
  // A missing description or one without a texture adds no line, yet the result is still 1.
  if (g && g->mTexture) l.AddImage(*g);
  return 1;
}

int32_t LBAddButton(SZ3DcomData& r, CZ3DResChild& c) {
  CZ3DResourceScrollList& l = ListboxOrFail(r, c, " not a Listbox (EZ3DcomLBAddButton)");
  Trace("Listbox EZ3DcomLBAddButton " + r.mText);
  l.AddButton(r.mText);
  return 1;
}

int32_t LBScroll(SZ3DcomData& r, CZ3DResChild& c) {
  ListboxOrFail(r, c, " is not a Listbox (EZ3DcomLBScroll)").ScrollLine(r.mFlags != 0);
  return 1;
}

int32_t LBSetpos(SZ3DcomData& r, CZ3DResChild& c) {
  CZ3DResourceScrollList& l = ListboxOrFail(r, c, " is not a Listbox (EZ3DcomLBSetpos)");
  if (std::isfinite(r.mY)) l.SetFirstLine(TruncInt(r.mY));
  return 1;
}

int32_t LBSetposSlider(SZ3DcomData& r, CZ3DResChild& c) {
  ListboxOrFail(r, c, " is not a Listbox (EZ3DcomLBSetposSlider)").SetFirstFromSlider();
  return 1;
}

int32_t LBFineScroll(SZ3DcomData& r, CZ3DResChild& c) {
  ListboxOrFail(r, c, " is not a Listbox (EZ3DcomLBFineScroll)").FineScroll(r.mY);
  return 1;
}

int32_t LBGetSelected(SZ3DcomData&, CZ3DResChild& c) {
  auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox);
  // The 0 for a placement of another type cannot be told from a list box whose mSelected is 0.
  return l ? l->mSelected : 0;
}

int32_t LBClearSelection(SZ3DcomData&, CZ3DResChild& c) {
  if (auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox)) l->ClearSelection();
  return 0;
}

int32_t LBClear(SZ3DcomData&, CZ3DResChild& c) {
  if (auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox)) l->Clear();
  return 0;
}

int32_t LBRelease(SZ3DcomData&, CZ3DResChild& c) {
  auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox);
  return l && l->Release() ? 1 : 0;
}

int32_t LBSetDragMode(SZ3DcomData& r, CZ3DResChild& c) {
  if (auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox)) l->SetDragMode(r.mFlags != 0);
  return 0;
}

int32_t LBMomentum(SZ3DcomData&, CZ3DResChild& c) {
  auto* l = PlacedAs<CZ3DResourceScrollList>(c, EZ3DListbox);
  return l && l->Momentum() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The table, in code order.

struct SCommand {
  // Dispatch does not read this code, it goes by the position in the table. The code is there so
  // that InCodeOrder can compare it with that position.
  EZ3DcomCommand code;
  Handler run;
};

// A row belongs at the index equal to its code. The wrapper chosen for it fixes what callers must
// pass as data: nothing or free data, a record, a record with a placement, or a name. Changing the
// wrapper therefore changes the command's interface.
constexpr SCommand kCommands[] = {
    {EZ3DcomInit, Init},
    {EZ3DcomReadResource, ReadResource},
    {EZ3DcomDraw, WithList<Draw>},
    {EZ3DcomAdjust, WithList<Adjust>},
    {EZ3DcomReload, WithList<Reload>},
    {EZ3DcomKeyInput, WithList<KeyInput>},
    {EZ3DcomMouseMove, WithList<MouseMove>},
    {EZ3DcomLeftMouseClick, WithRecord<LeftMouseClick>},
    {EZ3DcomSearchChild, WithRecord<SearchChild>},
    {EZ3DcomSearchResource, WithRecord<SearchResource>},
    {EZ3DcomSetChildPos, WithPlacement<SetChildPos>},
    {EZ3DcomMoveChildPos, WithPlacement<MoveChildPos>},
    {EZ3DcomGetChildPos, WithPlacement<GetChildPos>},
    {EZ3DcomSetButtonState, WithRecordNamed<SetButtonState>},
    {EZ3DcomGetButtonState, WithRecordNamed<GetButtonState>},
    {EZ3DcomReleaseButton, WithRecordNamed<ReleaseButton>},
    {EZ3DcomActivateKnot, WithNamed<ActivateKnot>},
    {EZ3DcomDeactivateKnot, WithNamed<SwitchFlag<EZ3DActive, false>>},
    {EZ3DcomSetString, WithPlacement<SetString>},
    {EZ3DcomSetChildScale, WithPlacement<SetChildScale>},
    {EZ3DcomSetBoxSize, WithPlacement<SetBoxSize>},
    {EZ3DcomGetBoxSize, WithPlacement<GetBoxSize>},
    {EZ3DcomGetFocusText, WithRecord<GetFocusText>},
    {EZ3DcomGetText, WithRecord<GetText>},
    {EZ3DcomSetText, WithRecord<SetText>},
    {EZ3DcomKillFocus, WithList<KillFocus>},
    {EZ3DcomHasFocus, WithList<HasFocus>},
    {EZ3DcomGetTexHandle, WithRecord<GetTexHandle>},
    {EZ3DcomLBAddstring, WithPlacement<LBAddString>},
    {EZ3DcomLBAddImage, WithPlacement<LBAddImage>},
    {EZ3DcomLBScroll, WithPlacement<LBScroll>},
    {EZ3DcomLBSetpos, WithPlacement<LBSetpos>},
    {EZ3DcomLBSetposSlider, WithPlacement<LBSetposSlider>},
    {EZ3DcomLBGetSelected, WithPlacement<LBGetSelected>},
    {EZ3DcomLBClearSelection, WithPlacement<LBClearSelection>},
    {EZ3DcomLBClear, WithPlacement<LBClear>},
    {EZ3DcomLBAddButton, WithPlacement<LBAddButton>},
    {EZ3DcomHideTooltip, WithList<HideTooltip>},
    {EZ3DcomSetImageAngle, WithPlacement<SetImageAngle>},
    {EZ3DcomGetImageRect, WithPlacement<GetImageRect>},
    {EZ3DcomResetRadioGroup, WithRecordNamed<ResetRadioGroup>},
    {EZ3DcomActivate, WithNamed<Activate<true>>},
    {EZ3DcomDeactivate, WithNamed<Activate<false>>},
    {EZ3DcomLoadTableau, WithList<LoadTableau>},
    {EZ3DcomUnloadTableau, WithList<UnloadTableau>},
    {EZ3DcomDrawText, WithRecord<DrawText>},
    {EZ3DcomGetHoverName, WithRecord<GetHoverName>},
    {EZ3DcomSelectOption, WithPlacement<SelectOption>},
    {EZ3DcomResetButton, WithNamed<ResetButton>},
    {EZ3DcomSearchChildIn, WithRecord<SearchChildIn>},
    {EZ3DcomSetSliderValue, WithPlacement<SetSliderValue>},
    {EZ3DcomAddSliderValue, WithPlacement<AddSliderValue>},
    {EZ3DcomSetSliderPixel, WithPlacement<SetSliderPixel>},
    {EZ3DcomGetSlider, WithPlacement<GetSlider>},
    {EZ3DcomPressButton, WithRecordNamed<PressButton>},
    {EZ3DcomSetImageAlpha, WithPlacement<SetImageAlpha>},
    {EZ3DcomTooltipTick, WithList<TooltipTick>},
    {EZ3DcomDrawBackdraw, WithList<DrawBackdraw>},
    {EZ3DcomTextfieldFull, WithPlacement<TextfieldFull>},
    {EZ3DcomSetFocus, WithRecordNamed<SetFocus>},
    {EZ3DcomEnableChild, WithNamed<SwitchFlag<EZ3DEnabled, true>>},
    {EZ3DcomDisableChild, WithNamed<SwitchFlag<EZ3DEnabled, false>>},
    {EZ3DcomSetColor, WithRecord<SetColor>},
    {EZ3DcomGetTableau, WithRecord<GetTableau>},
    {EZ3DcomClearHover, WithList<ClearHover>},
    {EZ3DcomHide, WithNamed<SwitchFlag<EZ3DInvisible, true>>},
    {EZ3DcomShow, WithNamed<SwitchFlag<EZ3DInvisible, false>>},
    {EZ3DcomSetBoxRect, WithPlacement<SetBoxRect>},
    {EZ3DcomSetAlpha, WithPlacement<SetAlpha>},
    {EZ3DcomHitTest, WithPlacement<HitTest>},
    {EZ3DcomSetImageColor, WithPlacement<SetImageColor>},
    {EZ3DcomLBFineScroll, WithPlacement<LBFineScroll>},
    {EZ3DcomLBRelease, WithPlacement<LBRelease>},
    {EZ3DcomLBSetDragMode, WithPlacement<LBSetDragMode>},
    {EZ3DcomLBMomentum, WithPlacement<LBMomentum>},
};

constexpr bool InCodeOrder() {
  // Row i must carry code i, so the codes have to run from 0 without gaps. If the rows of Draw and
  // Adjust, 2 and 3, were swapped, the check would fail at i = 2 and the build would stop.
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if (kCommands[i].code != i) return false;
  return true;
}
static_assert(InCodeOrder(), "the table is indexed by the command code");
// The order check cannot notice rows missing at the end, as it looks only at those present. A
// command added after LBMomentum needs a row and also its own name in this line.
static_assert(std::size(kCommands) == EZ3DcomLBMomentum + 1, "every command has its handler");

}  // namespace

int32_t Dispatch(uint32_t code, void* data) {
  // The code is unsigned, so a negative number from a caller arrives as a huge one and is turned
  // away here too.
  if (code >= std::size(kCommands)) return 0;
  try {
    return kCommands[code].run(data);
  } catch (const CErrorMessage& e) {
    // The CErrorMessage errors thrown below a handler end up here: the report goes out first, then
    // the process ends with exit code 1. Exceptions of other types are not caught.
    ShowErrorMessage(e);
    plat::ExitProcess(1);
  }
}

}  // namespace z3d
