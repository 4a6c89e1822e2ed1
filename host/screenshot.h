#pragma once

#include <cstdint>
#include <string>

// The pixel density every screenshot states: 72 dots per inch, a pixel to a point.
constexpr int SCREENSHOT_DOTS_PER_METRE = 2835;

// Writes a frame (VzMachine::frameBitmap), 320 x 240 exact pixels, as a PNG file. False with
// error set on failure.
bool writeScreenshot(const uint32_t* frame, const std::string& path, std::string& error);

// Writes the screen's text (machine/screen_text.h) as the file at path, as the screenshot is
// written. False with error set on failure.
bool writeScreenText(const std::string& text, const std::string& path, std::string& error);
