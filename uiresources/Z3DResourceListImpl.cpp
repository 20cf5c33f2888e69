/*
 * Runs the resource list as a whole: it binds names to resources, lays out and draws the tree from
 * its root, and turns pointer, click and key input into changes on single resources. Hover and
 * focus are plain pointers kept between calls: HoverAt picks the hovered resource, TooltipTick
 * counts frames on it and ClickHovered acts on it. ResolveChilds has to bind the placements before
 * CheckStructure can follow them, and the recursive walks depend on a structure that passes this
 * check.
 */
#include "uiresources/Z3DResourceListImpl.h"

#include "uiresources/Z3DGL.h"

#include <algorithm>
#include <unordered_map>

namespace z3d {

CZ3DResourceList::~CZ3DResourceList() {
  SLibState& lib = Lib();
  // Another list may already be registered, and it must stay. The pointers into the tree are
  // cleared regardless, so that no later layout or tick follows one from this list.
  if (lib.list == this) lib.list = nullptr;
  lib.tooltipSeen = nullptr;
  lib.lastObject = nullptr;
  lib.lastReference = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Operations of the list

void CZ3DResourceList::Adjust() {
  if (!mRoot) return;
  Trace("root type=" + std::to_string(mRoot->mType));
  const SZ3DHostBlock& h = Host();
  mRoot->mRect[0] = 0;
  mRoot->mRect[1] = 0;
  mRoot->mRect[2] = h.mWidth;
  mRoot->mRect[3] = h.mHeight;
  // Children align against the context and not the rectangle, so both have to carry the host size.
  mRoot->mContext.width = static_cast<float>(h.mWidth);
  mRoot->mContext.height = static_cast<float>(h.mHeight);
  const SZ3DDrawContext fontCtx{0, 0, 1, 1, static_cast<float>(h.mWidth),
                                static_cast<float>(h.mHeight)};
  // Fonts are taken from the flat list, so they are adjusted whether placed or not, and before the
  // tree is laid out.
  for (CZ3DResource* r : mResources)
    if (r->mType == EZ3DFont) r->Adjust(fontCtx);
  Trace("CZ3DResourceList Adjust font ok 1");
  // The qualified name runs the base walk directly, without virtual dispatch.
  mRoot->CZ3DResource::Adjust(mRoot->mContext);
  Trace("CZ3DResourceList mRoot->Adjust() ok 1");
}

void CZ3DResourceList::Draw() {
  if (!mRoot) return;
  // Both passes lay out what they visit, so a placement reached by both keeps the context of the
  // normal pass.
  mRoot->DrawFrontdraw(mRoot->mContext);
  mRoot->Draw(mRoot->mContext);
}

void CZ3DResourceList::DrawBackdraw() {
  if (mRoot) mRoot->DrawBackdraw(mRoot->mContext);
}

// The drawing of command 2 without drawing: every placement the hit walk visits then has the
// place where it is drawn (an element that is not drawn keeps the place of the first pass).
void CZ3DResourceList::LayoutAsDrawn() {
  if (!mRoot) return;
  // A named local, so it exists until Draw has returned; a temporary would be gone before the
  // call.
  CLayoutOnly layoutOnly;
  Draw();
}

// Returns false only when nothing was hovered before and nothing is hit now; losing the hover also
// counts as true.
bool CZ3DResourceList::HoverAt(int32_t px, int32_t py) {
  if (mHover) mHover->ShowTooltips(false);
  CZ3DResource* hit = nullptr;
  if (mRoot) {
    LayoutAsDrawn();
    // The root itself is not tested, and its children are asked from last to first.
    hit = mRoot->HitWalk(mRoot->mContext, px, py, false, false);
  }
  if (!hit) {
    if (mHover) {
      mHover = nullptr;
      return true;
    }
    return false;
  }
  if (mHover && mHover != hit) {
    mHover->SetState(0);
    mHoverFrames = 0;
  } else if (mHover == hit) {
    // The tooltip was switched off at the top of this method, so once the delay has passed it has
    // to be switched on again while the pointer stays on the same resource.
    if (mHoverFrames > Host().mTooltipDelay) hit->ShowTooltips(true);
  } else {
    mHoverFrames = 0;
  }
  mHover = hit;
  return true;
}

bool CZ3DResourceList::TooltipTick() {
  if (!mHover) return false;
  SLibState& lib = Lib();
  // The first tick on a new resource only records it and sets the counter to 0. With a delay of
  // 100, the tooltip comes on at the hundredth tick after that one.
  if (mHover == lib.tooltipSeen) {
    ++mHoverFrames;
    // Tested for equality so that the tooltip is switched on, and true returned, once per count;
    // the counter runs on for the comparison in HoverAt.
    if (mHoverFrames == Host().mTooltipDelay) {
      mHover->ShowTooltips(true);
      return true;
    }
    return false;
  }
  mHover->ShowTooltips(false);
  lib.tooltipSeen = mHover;
  mHoverFrames = 0;
  return true;
}

void CZ3DResourceList::HideTooltip() {
  if (mHover) mHover->ShowTooltips(false);
}

bool CZ3DResourceList::ClickHovered(std::string* nameOut, CZ3DResChild** placementOut) {
  if (!mHover) return false;
  Click(*mHover, nameOut, placementOut);
  return true;
}

void CZ3DResourceList::PressButton(CZ3DResourceButton& button) {
  Click(button, nullptr, nullptr);
  // Until HoverAt finds a resource again, ClickHovered does nothing and returns false.
  mHover = nullptr;
}

void CZ3DResourceList::Click(CZ3DResource& res, std::string* nameOut,
                             CZ3DResChild** placementOut) {
  if (res.IsButtonFamily()) {
    // Focus is dropped before the button runs, because its Click may name a text field to focus;
    // the other order would take that focus away again.
    KillFocus();
    if (CZ3DResourceTextfield* field = res.AsButton()->Click()) FocusField(*field);
  } else if (res.mType == EZ3DTextfield) {
    FocusField(static_cast<CZ3DResourceTextfield&>(res));
  } else if (res.mType == EZ3DListbox) {
    static_cast<CZ3DResourceScrollList&>(res).Press();
  }
  if (nameOut) *nameOut = res.mName;
  // Looked up by name, so this is the first match in the tree, or null when the resource is not
  // placed.
  if (placementOut) *placementOut = FindChild(res.mName);
  // Comes last so that the new layout includes what the click changed.
  Adjust();
}

void CZ3DResourceList::KeyInput(uint8_t code) {
  // Without a focused field the key is dropped.
  if (mFocus) mFocus->KeyInput(code);
}

void CZ3DResourceList::FocusField(CZ3DResourceTextfield& field) {
  field.mHasFocus = true;
  field.SetFocus();
  mFocus = &field;
}

void CZ3DResourceList::KillFocus() {
  // The field carries its own flag, which has to be cleared while the pointer to it is still
  // known.
  if (mFocus) mFocus->mHasFocus = false;
  mFocus = nullptr;
}

CZ3DResChild* CZ3DResourceList::FindChild(const std::string& name) {
  return mRoot ? mRoot->FindChild(name) : nullptr;
}

CZ3DResChild* CZ3DResourceList::FindChildIn(CZ3DResource* res, const std::string& name) {
  return res ? res->FindChild(name) : nullptr;
}

// Searches the flat list, so it also finds resources that are placed nowhere, which FindChild
// cannot.
CZ3DResource* CZ3DResourceList::FindResource(const std::string& name) {
  for (CZ3DResource* r : mResources)
    if (r->mName == name) return r;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Checks and lookups

void CZ3DResourceList::SetBasePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Without a slash the earlier base path stays in force. "ui/main.txt" gives the base path "ui/",
  // slash included, and the file name "main.txt".
  if (slash == std::string::npos) {
    mFileName = path;
    return;
  }
  mFileName = path.substr(slash + 1);
  mBasePath = path.substr(0, slash + 1);
  Trace("BasePath=" + mBasePath);
  Trace("Filename=" + mFileName);
}

int32_t CZ3DResourceList::LookupAlign(const std::string& word, const CResourceRecord& rec) {
  const int32_t v = LookupKeyword(word, kAlignTable);
  // A negative result means the word is not in the table, so table values must not be negative.
  if (v < 0) throw CErrorMessage(EZ3DErrUnknownType, word, rec.mFile, rec.mLine);
  return v;
}

int32_t CZ3DResourceList::LookupStretch(const std::string& word, const CResourceRecord& rec) {
  const int32_t v = LookupKeyword(word, kStretchTable);
  if (v < 0) throw CErrorMessage(EZ3DErrUnknownType, word, rec.mFile, rec.mLine);
  return v;
}

void CZ3DResourceList::CheckParamCount(const CResourceRecord& rec, size_t n) {
  // Only a minimum is checked; extra fields pass.
  if (rec.mFields.size() >= n) return;
  throw CErrorMessage(EZ3DErrParamCount,
                      "expected " + std::to_string(n) + ", got " + std::to_string(rec.mFields.size()),
                      rec.mFile, rec.mLine);
}

void CZ3DResourceList::CheckUniqueName(const std::string& name, const CResourceRecord& rec) {
  // Has to run before the new resource joins mResources, or it would find itself.
  if (FindResource(name)) throw CErrorMessage(EZ3DErrDoubleName, name, rec.mFile, rec.mLine);
}

// Type 0 accepts any kind. The result is never null: a missing name throws, with the owner in the
// text if there is one.
CZ3DResource* CZ3DResourceList::FindReference(CZ3DResource* owner, const std::string& name,
                                              int32_t type) {
  for (CZ3DResource* r : mResources)
    if (r->mName == name && (type == 0 || r->mType == type)) return r;
  if (owner) throw CErrorMessage(EZ3DErrReferenceNotFound, "from: " + owner->mName + " to: " + name);
  throw CErrorMessage(EZ3DErrReferenceNotFound, "not found: " + name);
}

// ---------------------------------------------------------------------------------------------
// Binding

void CZ3DResourceList::ResolveChilds() {
  for (CZ3DResource* R : mResources) {
    const bool family = R->IsButtonFamily();
    for (auto& cp : R->mChildList) {
      CZ3DResChild* c = cp.get();
      // Placements inside a button, option button or slider start switched off unless marked
      // EZ3DCldActive. This comes before the test for bound placements, so it covers those too.
      if (family && !(c->mFlags & EZ3DCldActive)) c->mFlags &= ~EZ3DActive;
      if (c->mResource) continue;
      CZ3DResource* f = FindReference(R, c->mName, 0);
      c->mResource = f;
      // A resource placed in several holders ends up with the one bound last as its parent.
      f->mParent = R;
      switch (f->mType) {
        case EZ3DString:
          if (family) {
            // A string inside a button becomes its content and is switched on, overriding the
            // switch-off above.
            R->AsButton()->mContent = c;
            c->mFlags |= EZ3DActive;
          }
          break;
        case EZ3DButton:
        case EZ3DOButton:
        case EZ3DTextfield:
        case EZ3DSlider:
          c->mFlags |= EZ3DHitTestable;
          break;
        case EZ3DDialog:
        case EZ3DImage:
        case EZ3DBox:
          // EZ3DNoRoll keeps the placement from being a hit target itself and adds no
          // EZ3DRekursiv, but HitWalk still visits its children.
          if (!(c->mFlags & EZ3DNoRoll)) c->mFlags |= EZ3DRekursiv | EZ3DHitTestable;
          break;
        case EZ3DListbox:
          // List boxes get both flags even with EZ3DNoRoll.
          c->mFlags |= EZ3DHitTestable | EZ3DRekursiv;
          break;
        default:
          break;
      }
    }
  }
}

void CZ3DResourceList::ResolveRefs() {
  for (CZ3DResource* R : mResources) {
    for (auto& r : R->mRefList) {
      r->mResource = FindReference(R, r->mName, 0);
      // Called in the order of mRefList; the base version ignores it, so only kinds that override
      // it make use of the reference.
      R->AddResRef(r->mResource);
    }
  }
}

// Every walk recurses along placements; a resource placed inside itself, a very deep nesting or a
// tree that unfolds into too many placements would overflow the stack or never end.
void CZ3DResourceList::CheckStructure() {
  constexpr int kMaxDepth = 1000;
  constexpr double kMaxPlacements = 4.0e6;
  enum { kNew = 0, kOpen = 1, kDone = 2 };
  std::unordered_map<CZ3DResource*, int> state;
  std::unordered_map<CZ3DResource*, double> unfolded;  // placements below, counted with repeats

  struct Frame {
    CZ3DResource* res;
    size_t next;
  };
  // An explicit stack, so that the check does not itself recurse along the nesting it examines.
  std::vector<Frame> stack;
  auto start = [&](CZ3DResource* root) {
    if (state[root] != kNew) return;
    state[root] = kOpen;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.res->mChildList.size()) {
        CZ3DResource* child = f.res->mChildList[f.next++]->mResource;
        if (!child) continue;
        // A first lookup inserts 0, which is kNew. The reference stays valid because unordered_map
        // does not move its elements on rehash.
        int& s = state[child];
        // An open resource lies on the current path, so meeting it again is a cycle. Meeting a
        // finished one is plain sharing and allowed.
        if (s == kOpen)
          throw CErrorMessage(EZ3DErrStructure, child->mName + " is placed inside itself");
        if (s == kNew) {
          if (stack.size() >= static_cast<size_t>(kMaxDepth))
            throw CErrorMessage(EZ3DErrStructure,
                                child->mName + " lies deeper than " + std::to_string(kMaxDepth) +
                                    " placements");
          s = kOpen;
          // push_back may move the frames, so f must not be used after this; its index was already
          // advanced above.
          stack.push_back({child, 0});
        }
        continue;
      }
      double n = 0;
      for (auto& c : f.res->mChildList)
        if (c->mResource) n += 1.0 + unfolded[c->mResource];
      if (n > kMaxPlacements)
        throw CErrorMessage(EZ3DErrStructure, f.res->mName + " unfolds into too many placements");
      unfolded[f.res] = n;
      state[f.res] = kDone;
      stack.pop_back();
    }
  };
  // Starts from every resource, so cycles among those not reachable from the root are found as
  // well.
  for (CZ3DResource* r : mResources) start(r);
  // Lines are not in the flat list and place nothing.
}

}  // namespace z3d
