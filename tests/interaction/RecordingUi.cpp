/*
 * Answers UI commands from one in-process state instead of drawing anything. A command is first
 * appended to the call log and then answered from sets, maps and preset results that a test fills
 * beforehand. What the data pointer means depends on the code (nothing, one byte, a name, two
 * integers or a full record), so the group is settled before the pointer is read. Record commands
 * write answers back into the caller's record, while the log keeps the values as they were on
 * entry.
 */
#include "tests/interaction/RecordingUi.h"

#include <algorithm>

namespace testui {

namespace {

// The data of these commands is a C string. A name command left out of this list would reach the
// record cast in RecordingSendCommand, and its characters would be read as SZ3DcomData.
bool TakesName(uint32_t code) {
  switch (code) {
    case EZ3DcomActivateKnot:
    case EZ3DcomDeactivateKnot:
    case EZ3DcomActivate:
    case EZ3DcomDeactivate:
    case EZ3DcomLoadTableau:
    case EZ3DcomUnloadTableau:
    case EZ3DcomResetButton:
    case EZ3DcomEnableChild:
    case EZ3DcomDisableChild:
    case EZ3DcomHide:
    case EZ3DcomShow:
      return true;
    default:
      return false;
  }
}

// For these codes the data is never looked at, so it may be null.
bool TakesNothing(uint32_t code) {
  return code == EZ3DcomDraw || code == EZ3DcomAdjust || code == EZ3DcomReload || code == EZ3DcomHideTooltip ||
         code == EZ3DcomDrawBackdraw || code == EZ3DcomClearHover;
}

}  // namespace

// The cell is keyed by generation and name: a name keeps its address until the generation rises
// and then gets another. Cells of earlier generations stay allocated, so an old pointer can never
// equal a new one.
void* SRecordingUi::AddressOf(const std::string& name) {
  std::vector<char>& cell = mStorage[{generation, name}];
  // An empty vector may give a null data(), which would read as "not found"; one byte guarantees a
  // real address.
  if (cell.empty()) cell.resize(1);
  return cell.data();
}

std::vector<SCall> SRecordingUi::CallsOf(uint32_t code) const {
  std::vector<SCall> out;
  for (const SCall& c : calls)
    if (c.code == code) out.push_back(c);
  return out;
}

// Replays the log instead of reading lists, so placement does not matter and lines from
// EZ3DcomLBAddButton are left out. The sequence clear, a, b, clear, c gives just c.
std::vector<std::string> SRecordingUi::ListBoxRows(const std::string& name) const {
  std::vector<std::string> rows;
  bool cleared = false;
  for (const SCall& c : calls) {
    if (c.name != name) continue;
    if (c.code == EZ3DcomLBClear) {
      rows.clear();
      cleared = true;
    }
    if (c.code == EZ3DcomLBAddstring) rows.push_back(c.text);
  }
  return cleared ? rows : std::vector<std::string>{};
}

bool SRecordingUi::Sent(uint32_t code, const std::string& name) const {
  for (const SCall& c : calls)
    if (c.code == code && c.name == name) return true;
  return false;
}

SRecordingUi& Ui() {
  static SRecordingUi ui;
  return ui;
}

// Assigns into the same object, so references from Ui() stay valid, but the cells behind addresses
// handed out earlier are freed.
void ResetUi() { Ui() = SRecordingUi(); }

int32_t RecordingSendCommand(uint32_t code, void* data) {
  SRecordingUi& ui = Ui();
  SCall call;
  call.code = code;
  if (code == EZ3DcomInit || TakesNothing(code)) {
    ui.calls.push_back(call);
    // Pointers found before a reload must differ from those found after it, which lets a test
    // notice a stale one.
    if (code == EZ3DcomReload) ++ui.generation;
    return 0;
  }
  if (code == EZ3DcomHasFocus) {
    ui.calls.push_back(call);
    return ui.focused.empty() ? 0 : 1;
  }
  if (code == EZ3DcomKillFocus) {
    ui.calls.push_back(call);
    ui.focused.clear();
    return 0;
  }
  if (code == EZ3DcomTooltipTick) {
    ui.calls.push_back(call);
    return ui.tooltipTick;
  }
  if (code == EZ3DcomKeyInput) {
    // -1 stands for null data, since a real byte gives 0 to 255.
    call.flags = data ? *static_cast<const unsigned char*>(data) : -1;
    ui.calls.push_back(call);
    // Without a focused field the key is in the call log but not in keys, and 0 tells the caller
    // it was not taken.
    if (ui.focused.empty()) return 0;
    ui.keys.push_back(call.flags);
    return 1;
  }
  if (code == EZ3DcomReadResource) {
    call.name = data ? static_cast<const char*>(data) : "";
    ui.calls.push_back(call);
    ++ui.generation;
    return 0;
  }
  if (code == EZ3DcomMouseMove) {
    const int32_t* p = static_cast<const int32_t*>(data);
    call.x = static_cast<float>(p[0]);
    call.y = static_cast<float>(p[1]);
    ui.calls.push_back(call);
    return ui.hovered;
  }
  if (TakesName(code)) {
    call.name = data ? static_cast<const char*>(data) : "";
    ui.calls.push_back(call);
    const bool placed = ui.IsPlaced(call.name);
    // Activating a knot asks the knots set, not placed; deactivating one goes by placed like the
    // other name commands.
    if (code == EZ3DcomActivateKnot) return ui.everythingPlaced || ui.knots.count(call.name) ? 1 : 0;
    return placed ? 1 : 0;
  }
  // All remaining codes need a non-null record. Its fields are copied now because the switch below
  // may overwrite them.
  SZ3DcomData& r = *static_cast<SZ3DcomData*>(data);
  call.name = r.mName;
  call.object = r.mObject;
  call.x = r.mX;
  call.y = r.mY;
  call.flags = r.mFlags;
  call.text = r.mText;
  // The floats are copied by value, so the log does not depend on the caller's buffer afterwards.
  if ((code == EZ3DcomSetColor || code == EZ3DcomSetImageColor) && r.mData) {
    const float* f = static_cast<const float*>(r.mData);
    call.floats.assign(f, f + 4);
  }
  if (code == EZ3DcomSetImageAngle && r.mData) call.floats.push_back(*static_cast<const float*>(r.mData));
  if (code == EZ3DcomDrawText && r.mData) call.text = static_cast<const char*>(r.mData);
  if (code == EZ3DcomLBAddImage && r.mData) {
    const float* t = static_cast<const CZ3DDcomGraf*>(r.mData)->mTexCoords;
    call.floats.assign(t, t + 4);
  }
  ui.calls.push_back(call);
  const bool placed = ui.IsPlaced(r.mName);
  switch (code) {
    case EZ3DcomLeftMouseClick:
      // A miss clears mObject but leaves mName and mFlags as the caller set them.
      if (ui.clickName.empty()) {
        r.mObject = nullptr;
        return 0;
      }
      r.mName = ui.clickName;
      r.mFlags = ui.clickFlags;
      r.mObject = ui.AddressOf(ui.clickName);
      return 1;
    case EZ3DcomLBRelease:
      return r.mObject ? ui.listRelease : 0;
    case EZ3DcomSearchChild:
      r.mObject = placed ? ui.AddressOf(r.mName) : nullptr;
      return placed ? 1 : 0;
    case EZ3DcomSearchResource: {
      const bool found = ui.resources.count(r.mName) != 0;
      r.mObject = found ? ui.AddressOf(r.mName) : nullptr;
      return found ? 1 : 0;
    }
    case EZ3DcomGetChildPos:
      // A name without a set position reads as (0, 0). Without an object the coordinates stay
      // untouched, yet the result is still 1.
      if (r.mObject) {
        auto p = ui.positions[r.mName];
        r.mX = p.first;
        r.mY = p.second;
      }
      return 1;
    case EZ3DcomSetButtonState:
      // Only bit 0 is the pressed state: flags 5 store 1, flags 4 store 0.
      if (placed) ui.buttons[r.mName] = r.mFlags & 1;
      return 0;
    case EZ3DcomGetButtonState:
      if (placed) r.mFlags = ui.buttons[r.mName];
      return 0;
    case EZ3DcomReleaseButton:
      if (placed) ui.buttons[r.mName] = 0;
      return placed ? 1 : 0;
    case EZ3DcomGetText:
      r.mText = placed ? ui.texts[r.mName] : "?";
      return 0;
    case EZ3DcomSetText:
      if (placed) ui.texts[r.mName] = r.mText;
      else r.mText = "?";
      return 0;
    case EZ3DcomGetTexHandle:
    case EZ3DcomGetTableau: {
      if (r.mName != "TabMino" || !r.mData) return 0;
      int32_t* block = static_cast<int32_t*>(r.mData);
      block[0] = ui.tabMinoTexture;
      block[1] = ui.tabMinoSize[0];
      block[2] = ui.tabMinoSize[1];
      block[3] = 32;
      return 1;
    }
    case EZ3DcomGetFocusText:
      r.mName = ui.focused;
      r.mText = ui.focused.empty() ? "?" : ui.texts[ui.focused];
      return 0;
    case EZ3DcomGetSlider:
      if (!r.mData) return 0;
      // The value goes into the third float, so the buffer must hold at least three; the first two
      // are not written.
      static_cast<float*>(r.mData)[2] = ui.sliderValue;
      return 1;
    case EZ3DcomGetImageRect:
      if (r.mData) std::copy(ui.imageRect, ui.imageRect + 4, static_cast<float*>(r.mData));
      return 0;
    case EZ3DcomHitTest:
      return ui.hits.count(r.mName) ? 1 : 0;
    case EZ3DcomSetBoxRect:
      if (r.mData) {
        const float* f = static_cast<const float*>(r.mData);
        ui.boxEdges[r.mName].assign(f, f + 4);
      }
      return 0;
    case EZ3DcomSetColor:
      return placed ? 1 : 0;
    case EZ3DcomSetString:
      if (placed && r.mFlags == 0) ui.strings[r.mName] = r.mText;
      return 0;
    case EZ3DcomLBClear:
      if (placed) ui.lists[r.mName].clear();
      return 0;
    case EZ3DcomLBAddButton:
    case EZ3DcomLBAddstring:
      if (!placed) return 0;
      ui.lists[r.mName].push_back(r.mText);
      return 1;
    case EZ3DcomLBGetSelected: {
      // Looked up with find because operator[] would create a 0, which means the first row, for a
      // list that has no selection.
      auto it = ui.selected.find(r.mName);
      return placed && it != ui.selected.end() ? it->second : -1;
    }
    case EZ3DcomLBClearSelection:
      if (placed) ui.selected[r.mName] = -1;
      return 0;
    default:
      return 0;
  }
}

}  // namespace testui
