#pragma once

#include <string>

// Whether a popup is shown on display: a mapped top-level window that asks the window manager to
// leave it alone (override-redirect), as an open menu does. False when the display cannot be opened.
bool popupShown(const std::string& display);
