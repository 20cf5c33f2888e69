// The container and interpreter of one UI description.
#pragma once

#include "uiresources/Z3DDatabase.h"
#include "uiresources/Z3DKinds.h"
#include "uiresources/Z3DWords.h"

#include <memory>
#include <string>
#include <vector>

namespace z3d {

class CZ3DResourceList {
 public:
  CZ3DResourceList() = default;
  ~CZ3DResourceList();

  // Reads the description at the path (through its file, or from bytes already in memory).
  bool Read(const std::string& path);
  bool ReadFromBuffer(const std::string& path, const std::string& bytes);
  bool Reload() { return Read(mFileName); }

  void Adjust();
  void Draw();
  void DrawBackdraw();
  // Lays the tree out as the drawing of command 2 does, without drawing.
  void LayoutAsDrawn();
  bool HoverAt(int32_t px, int32_t py);
  bool TooltipTick();
  // The click on the hovered resource; false when none is hovered.
  bool ClickHovered(std::string* nameOut, CZ3DResChild** placementOut);
  // The button is clicked as a click on it would, and then no resource is hovered.
  void PressButton(CZ3DResourceButton& button);
  void HideTooltip();
  CZ3DResource* Hover() const { return mHover; }
  // No resource is hovered; the tooltips stay as they are.
  void ClearHover() { mHover = nullptr; }

  // The focused text field, or null; the field takes the typed characters.
  const CZ3DResourceTextfield* Focus() const { return mFocus; }
  bool HasFocus() const { return mFocus != nullptr; }
  void KeyInput(uint8_t code);
  // The field gets the focus mark, is made ready for typing and becomes the focused field; a
  // field that had the focus before keeps its mark.
  void FocusField(CZ3DResourceTextfield& field);
  // The focused field loses its focus mark and the list forgets it.
  void KillFocus();

  CZ3DResChild* FindChild(const std::string& name);
  CZ3DResChild* FindChildIn(CZ3DResource* res, const std::string& name);
  CZ3DResource* FindResource(const std::string& name);
  CZ3DColor* FindColor(const std::string& name) { return mColorList.Find(name); }

  void SetBasePath(const std::string& path);
  int32_t LookupAlign(const std::string& word, const CResourceRecord& rec);
  int32_t LookupStretch(const std::string& word, const CResourceRecord& rec);
  void CheckParamCount(const CResourceRecord& rec, size_t n);
  void CheckUniqueName(const std::string& name, const CResourceRecord& rec);
  CZ3DResource* FindReference(CZ3DResource* owner, const std::string& name, int32_t type);
  void ResolveChilds();
  void ResolveRefs();
  void CheckStructure();

  // Flat list of the resources of the current description, in creation order.
  std::vector<CZ3DResource*> mResources;
  int32_t mLastError = 0;
  CZ3DColorList mColorList;
  CZ3DResourceRoot* mRoot = nullptr;
  std::string mFileName;
  std::string mBasePath;

  // A new resource owned by the list for the rest of its life.
  template <class T>
  T* Create() {
    auto p = std::make_unique<T>();
    T* raw = p.get();
    mStorage.push_back(std::move(p));
    return raw;
  }

 private:
  bool ReadRecords(const std::string& path, const std::string* bytes);
  void Interpret(const std::vector<CResourceRecord>& records);
  // What a click on the resource does, then the whole tree is laid out again.
  void Click(CZ3DResource& res, std::string* nameOut, CZ3DResChild** placementOut);

  CZ3DResourceTextfield* mFocus = nullptr;
  CZ3DResource* mHover = nullptr;
  int32_t mHoverFrames = 0;
  // Owner of every resource ever created, those of earlier readings and lines included, so that
  // pointers the host keeps stay valid.
  std::vector<std::unique_ptr<CZ3DResource>> mStorage;
};

// The command dispatcher behind the exported entry.
int32_t Dispatch(uint32_t code, void* data);

}  // namespace z3d
