// The globe program's binding of the UI resource library: its one entry SendCommand, the registered
// references that the frame addresses by index, and the thin interface operations that wrap one or
// two commands each and address elements by their names in the UI description.
//
// Everything here runs on the window thread, which owns the OpenGL context the library draws with.
// Names are zero-terminated byte strings compared byte for byte with the description's names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uiresources/Z3DResourceList.h"

class CStringMap;
namespace plat {
class Library;
}

// What the binding throws and catches inside itself: the text names what was not found.
struct CZ3DInterfaceError {
  const char* mText;
};

// The registered references in the order the start-up registers them.
enum ERegisteredReference : int32_t {
  REF_DEBUGSTR = 0,
  REF_STATUSSTR = 1,
  REF_VERDANA12 = 2,
  REF_VERDANA12B = 3,
  REF_TRANSPSLIDERDLG = 4,
  REF_DOKULIST = 5,
  REF_HOEHESTR = 6,
  REF_LONGSTR = 7,
  REF_LATISTR = 8,
  REF_ZOOMBUTTON1 = 9,
  REF_ZOOMBUTTON2 = 10,
  REF_TERRAXRING = 11,
  REF_COUNT = 12,
};

struct SRegisteredName {
  const char* mName;
  bool mResource;  // searched in the flat list of resources, else placed in the interface tree
};

// The twelve elements of the start-up ("H\xF6heStr" with the Windows-1252 byte of "ö").
extern const SRegisteredName kRegisteredReferences[REF_COUNT];

class CZ3DReslistInterface {
 public:
  CZ3DReslistInterface();
  ~CZ3DReslistInterface();
  CZ3DReslistInterface(const CZ3DReslistInterface&) = delete;
  CZ3DReslistInterface& operator=(const CZ3DReslistInterface&) = delete;

  // ---- binding

  // Loads "libZ3DResourceList.so" from the program's folder, takes its entry "SendCommand", sends
  // EZ3DcomInit with the host block (which must live for the whole run) and EZ3DcomReadResource with
  // the description path; true when all of that was done. A library that cannot be loaded shows its
  // file followed by " DLL nicht gefunden"; a missing entry (also after a failed load) shows
  // "InitZ3DResource() nicht gefunden"; both under the caption "CZ3DReslistInterface", through the
  // interaction host. The result is then false, and the caller ends the program. The library stays
  // loaded until the process ends.
  bool InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host);
  // The same with the library at an absolute path.
  bool InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host, const std::string& libraryPath);
  // Binds an entry at hand (a stand-in of the library) and the host block it was given; sends
  // nothing.
  void Bind(Z3DSendCommandFn entry, SZ3DHostBlock* host);
  bool IsBound() const { return mSendCommand != nullptr; }

  // Calls the bound entry and returns its result unchanged; 0 while nothing is bound.
  int32_t SendCommand(uint32_t command, void* data);

  // ---- registered references

  // Search the element as a placed child (or as a resource) and append a record for it; a name the
  // interface lacks throws CException {1, name} (name must outlive the exception) and appends
  // nothing.
  void RegisterChild(const char* name);
  void RegisterResource(const char* name);
  // Empties the references and registers the twelve of kRegisteredReferences in their order; the
  // first missing one throws as above.
  void RegisterStartupReferences();
  // The record of a reference; null for an index that was not registered. The records live as long
  // as this object and stay at their addresses.
  SZ3DcomData* Reference(size_t index) const;
  size_t ReferenceCount() const { return mReferences.size(); }

  // Reading the description again (EZ3DcomReadResource with a path, or EZ3DcomReload) makes a new
  // interface tree. The registered records are then searched again by their names, so that they
  // refer to the new tree; a name the new description lacks leaves its record without an element
  // (commands on it do nothing) and writes a trace line.
  void ReadDescriptionAgain(const char* descriptionPath);
  void ReloadDescription();

  // ---- interface operations
  // "Search first": the element is searched as a placed child and the command is sent only when it
  // was found. An element that does not exist changes nothing.

  // Text slot 0 of the STRING.
  void SetText(const char* name, const std::string& text);
  // Slider value (0 to 1).
  void SetSliderValue(const char* name, float value);
  // Colour of an IMAGE: red, green, blue, alpha.
  void SetImageColor(const char* name, const float rgba[4]);
  // The list box's position taken from its slider.
  void ScrollListToSlider(const char* name);
  // The alpha of every fader below the element; true when the element was found and told.
  bool SetKnotAlpha(const char* name, float alpha);
  // Offsets of the placement (both axes); with move the offsets are added to the current ones. A
  // missing element writes the trace line " ***** not found:" and the name.
  void SetChildPos(const char* name, int x, int y, bool move);
  // SetChildPos with x at most window width - marginX and y at most window height - marginY, then
  // y at least 64 (below the interface bar); the window size is the host block's.
  void SetChildPosClamped(const char* name, int x, int y, int marginX, int marginY, bool move);
  // The laid-out position, truncated toward zero; both 0 when the element is not found.
  void GetChildPos(const char* name, int* x, int* y);
  // Makes the option the content of the option button group; nothing unless both are found.
  void InterfaceSetOptionButton(const char* group, const char* option);
  // EZ3DcomActivate or EZ3DcomDeactivate; the command's result (0: trace line, name not found).
  int32_t ActivateResource(const char* name, bool on);
  // EZ3DcomActivateKnot or EZ3DcomDeactivateKnot; on result 0 a trace line and the message
  // "Knoten nicht gefunden:" with the name. Returns the command's result.
  int32_t ShowKnot(const char* name, bool on);
  void ResetRadioGroup(const char* name);
  void ReleaseButton(const char* name);
  // The button acts as if clicked; only when doIt is set.
  void PressButton(const char* name, bool doIt);
  void SetButtonState(const char* name, bool pressed);
  bool GetButtonState(const char* name);
  // SetButtonState on the name the map gives the identifier; nothing when the map has none.
  void SetButtonById(const CStringMap& map, int32_t id, bool pressed);
  // Every name of the map, in name order, set to the option bit of its identifier.
  void InterfaceSetAllButtons(const CStringMap& map, const std::function<bool(int32_t id)>& optionBit);
  // The text of a TEXTFIELD ("?" when the name is not found).
  std::string GetTextFieldText(const char* name);
  void SetTextFieldText(const char* name, const std::string& text);
  void SetTextFocus(const char* name);
  // A named colour of the UI description: red, green, blue, alpha.
  void SetColor(const char* colourName, const float rgba[4]);
  // Hover update at the pointer (window pixels, origin top left); true when an element is hovered.
  bool IsMouseOverInterface(int x, int y);
  // Activates "MainKnot" (the caller sets the globe view's render mode and the arrow cursor).
  void ShowMainKnot();
  // The zoom slider (reference 10) to the altitude in km; nothing for an altitude of 0 or less.
  void UpdateZoomSlider(double altitudeKm);
  // The compass ring (reference 11) turned to minus the heading in degrees.
  void SetHeading(double headingDeg);
  // The GL texture name of the tableau "TabMino"; 0 when there is none.
  int32_t GetSignTableauTexture();
  // The altitude, debug and status texts, then the interface (depth test and lighting off, line
  // width 1, no line smoothing; the 2D texture unbound afterwards). An empty debug or status text
  // leaves the line shown before. Nothing while unbound or before any reference is registered.
  void DrawInterface(double altitudeKm, const std::string& debugText, const std::string& statusText);
  // The second drawing pass; nothing while unbound.
  void DrawBackdraw();

  // The altitude text: "<n>km" from 5 km up, else "<n>m" with the altitude in metres, no decimals.
  static std::string AltitudeText(double altitudeKm);
  // The zoom slider's value for an altitude above 0: 0 below 0.3 km, else ((a - 0.3) / 12800)^0.2.
  static float ZoomSliderValue(double altitudeKm);

 private:
  struct SRegistered {
    std::unique_ptr<SZ3DcomData> mRecord;
    bool mResource;
  };

  // A record named name with its placement searched; true when found.
  bool SearchChild(const char* name, SZ3DcomData& record);
  // Sends the command with the record of the found child; false when the name is not placed.
  bool SendToChild(uint32_t command, const char* name, SZ3DcomData& record);
  void Register(const char* name, bool resource);
  void SearchReferencesAgain();

  Z3DSendCommandFn mSendCommand = nullptr;
  SZ3DHostBlock* mHost = nullptr;
  std::vector<SRegistered> mReferences;
  float mRingAngle = 0.0f;  // what reference 11's record points to while the ring is turned
};

// The program's one binding, made by the start-up and never freed; null until then (code that can
// run before the binding tests it and does nothing).
extern CZ3DReslistInterface* gReslistInterface;
