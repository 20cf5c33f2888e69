// The tests draw the two picking passes themselves.
#pragma once
#include <functional>

extern std::function<void()> gTestFeedbackPass;
extern std::function<void()> gTestColourPickPass;
