// A recording stand-in of the UI library's SendCommand for tests that need no pixel: it knows a
// few placed elements, resources and knots by name, answers searches with their addresses, keeps
// button states, text-field texts and positions, and records every command it is sent.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "uiresources/Z3DResourceList.h"

namespace testui {

struct SCall {
  uint32_t code = 0;
  std::string name;     // the record's mName, or the name the data points to
  void* object = nullptr;
  float x = 0, y = 0;
  int32_t flags = 0;
  std::string text;
  std::vector<float> floats;  // the floats mData points to (4 for colours, 1 for angles)
};

struct SRecordingUi {
  std::set<std::string> placed;     // found by EZ3DcomSearchChild and the name commands
  std::set<std::string> resources;  // found by EZ3DcomSearchResource
  std::set<std::string> knots;      // placed knots: EZ3DcomActivateKnot gives 1
  std::map<std::string, int32_t> buttons;  // pressed state of placed buttons
  std::map<std::string, std::string> texts;  // text fields
  std::map<std::string, std::pair<float, float>> positions;
  bool everythingPlaced = false;  // every name is a placed element (and a knot)
  std::map<std::string, std::string> strings;  // text slot 0 of placed STRINGs (EZ3DcomSetString)
  // List boxes: their lines (EZ3DcomLBAddButton and EZ3DcomLBAddstring add one, EZ3DcomLBClear
  // empties them) and the selected row (-1 for none; EZ3DcomLBClearSelection clears it).
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, int32_t> selected;
  int32_t hovered = 0;      // result of EZ3DcomMouseMove
  // The click of EZ3DcomLeftMouseClick: the element's name (none: the click hits nothing) and the
  // flags (bit 0 a button now pressed, bit 2 a slider).
  std::string clickName;
  int32_t clickFlags = 0;
  int32_t listRelease = 1;                      // EZ3DcomLBRelease: 1 a choice, 0 a drag of the list
  int32_t tabMinoTexture = 0;
  int32_t tabMinoSize[2] = {1024, 1024};  // width and height that EZ3DcomGetTexHandle and EZ3DcomGetTableau report
  std::string focused;      // the text field that has the focus ("" none)
  std::vector<int> keys;    // the bytes EZ3DcomKeyInput took
  float sliderValue = 0.5f;  // the value EZ3DcomGetSlider reports
  float imageRect[4] = {0, 0, 0, 0};  // what EZ3DcomGetImageRect reports
  std::set<std::string> hits;         // names EZ3DcomHitTest hits
  int32_t tooltipTick = 0;            // result of EZ3DcomTooltipTick
  std::map<std::string, std::vector<float>> boxEdges;  // the edges EZ3DcomSetBoxRect set (by flags)
  int generation = 0;       // counts the readings of the description; addresses change with it
  std::vector<SCall> calls;

  // The address an element of this name has in the current reading.
  void* AddressOf(const std::string& name);
  // The calls of one command code.
  std::vector<SCall> CallsOf(uint32_t code) const;
  // Whether a command of the code was sent with that name (the record's or the data's).
  bool Sent(uint32_t code, const std::string& name) const;
  // The rows the list box of that name was given since its last clearing; empty when it was never
  // cleared.
  std::vector<std::string> ListBoxRows(const std::string& name) const;
  bool IsPlaced(const std::string& name) const { return everythingPlaced || placed.count(name) != 0; }
  void ClearCalls() { calls.clear(); }

 private:
  std::map<std::pair<int, std::string>, std::vector<char>> mStorage;
};

// The stand-in's state (one per test process) and its entry.
SRecordingUi& Ui();
int32_t RecordingSendCommand(uint32_t code, void* data);
// Fresh state.
void ResetUi();

}  // namespace testui
