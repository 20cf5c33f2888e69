// The one way the scene, scene-list and server-link code tells the user something: the program's
// product-titled, system-modal message box. The program installs its own box (which also marks the
// modal phase) at start-up; until then, and in tests, the platform's box is shown directly.
#pragma once
#include <functional>
#include <string>

// Shows the Windows-1252 text and returns when the user has read it.
void ShowContentMessage(const std::string& text);

// Replaces the box (null restores the platform's); returns the previous one.
using ContentMessageHandler = std::function<void(const std::string&)>;
ContentMessageHandler SetContentMessageHandler(ContentMessageHandler handler);
