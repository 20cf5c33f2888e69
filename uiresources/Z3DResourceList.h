// Interface of the UI resource library libZ3DResourceList.so: the one entry SendCommand, its
// command codes, the command record and the host block. Host and library share these types and
// one string implementation (std::string of the same libstdc++).
#pragma once

#include <cstdint>
#include <string>

// The host's block; the library keeps the pointer handed over with EZ3DcomInit for the whole run.
struct SZ3DHostBlock {
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mTooltipDelay = 100;
  int32_t mLanguage = 0;
  float mRolloverColor[4] = {1.0f, 1.0f, 0.0f, 1.0f};
  float mTooltipFrameColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float mTooltipBoxColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float mTooltipFontColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  void (*mErrorCallback)(const char* text) = nullptr;
};

// The record of most commands; it belongs to the caller for the duration of one call.
struct SZ3DcomData {
  std::string mName;
  void* mObject = nullptr;
  void* mData = nullptr;
  float mX = 0.0f;
  float mY = 0.0f;
  int32_t mFlags = 0;
  std::string mText;
};

// The picture entry record of EZ3DcomLBAddImage.
struct CZ3DDcomGraf {
  int32_t* mTexture = nullptr;  // {texture name, width, height, bits per pixel}
  float mTexCoords[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::string mTexts[8];
  int32_t mTextX = 0;
  int32_t mTextY = 0;
};

enum EZ3DcomCommand : uint32_t {
  EZ3DcomInit = 0,
  EZ3DcomReadResource = 1,
  EZ3DcomDraw = 2,
  EZ3DcomAdjust = 3,
  EZ3DcomReload = 4,
  EZ3DcomKeyInput = 5,
  EZ3DcomMouseMove = 6,
  EZ3DcomLeftMouseClick = 7,
  EZ3DcomSearchChild = 8,
  EZ3DcomSearchResource = 9,
  EZ3DcomSetChildPos = 10,
  EZ3DcomMoveChildPos = 11,
  EZ3DcomGetChildPos = 12,
  EZ3DcomSetButtonState = 13,
  EZ3DcomGetButtonState = 14,
  EZ3DcomReleaseButton = 15,
  EZ3DcomActivateKnot = 16,
  EZ3DcomDeactivateKnot = 17,
  EZ3DcomSetString = 18,
  EZ3DcomSetChildScale = 19,
  EZ3DcomSetBoxSize = 20,
  EZ3DcomGetBoxSize = 21,
  EZ3DcomGetFocusText = 22,
  EZ3DcomGetText = 23,
  EZ3DcomSetText = 24,
  EZ3DcomKillFocus = 25,
  EZ3DcomHasFocus = 26,
  EZ3DcomGetTexHandle = 27,
  EZ3DcomLBAddstring = 28,
  EZ3DcomLBAddImage = 29,
  EZ3DcomLBScroll = 30,
  EZ3DcomLBSetpos = 31,
  EZ3DcomLBSetposSlider = 32,
  EZ3DcomLBGetSelected = 33,
  EZ3DcomLBClearSelection = 34,
  EZ3DcomLBClear = 35,
  EZ3DcomLBAddButton = 36,
  EZ3DcomHideTooltip = 37,
  EZ3DcomSetImageAngle = 38,
  EZ3DcomGetImageRect = 39,
  EZ3DcomResetRadioGroup = 40,
  EZ3DcomActivate = 41,
  EZ3DcomDeactivate = 42,
  EZ3DcomLoadTableau = 43,
  EZ3DcomUnloadTableau = 44,
  EZ3DcomDrawText = 45,
  EZ3DcomGetHoverName = 46,
  EZ3DcomSelectOption = 47,
  EZ3DcomResetButton = 48,
  EZ3DcomSearchChildIn = 49,
  EZ3DcomSetSliderValue = 50,
  EZ3DcomAddSliderValue = 51,
  EZ3DcomSetSliderPixel = 52,
  EZ3DcomGetSlider = 53,
  EZ3DcomPressButton = 54,
  EZ3DcomSetImageAlpha = 55,
  EZ3DcomTooltipTick = 56,
  EZ3DcomDrawBackdraw = 57,
  EZ3DcomTextfieldFull = 58,
  EZ3DcomSetFocus = 59,
  EZ3DcomEnableChild = 60,
  EZ3DcomDisableChild = 61,
  EZ3DcomSetColor = 62,
  EZ3DcomGetTableau = 63,
  EZ3DcomClearHover = 64,
  EZ3DcomHide = 65,
  EZ3DcomShow = 66,
  EZ3DcomSetBoxRect = 67,
  EZ3DcomSetAlpha = 68,
  EZ3DcomHitTest = 69,
  EZ3DcomSetImageColor = 70,
  EZ3DcomLBFineScroll = 71,
  EZ3DcomLBRelease = 72,
  EZ3DcomLBSetDragMode = 73,
  EZ3DcomLBMomentum = 74,
};

// Type of the exported entry, for binding with dlsym.
using Z3DSendCommandFn = int32_t (*)(uint32_t code, void* data);

extern "C" int32_t SendCommand(uint32_t code, void* data);
