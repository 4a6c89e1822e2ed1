#pragma once

#include <string>

// Writes frameBitmap, 320 x 240 exact pixels, as a PNG file. False with error set on failure.
bool writeScreenshot(const std::string& path, std::string& error);
