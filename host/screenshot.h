#pragma once

#include <cstdint>
#include <string>

// Writes a frame (VzMachine::frameBitmap), 320 x 240 exact pixels, as a PNG file. False with
// error set on failure.
bool writeScreenshot(const uint32_t* frame, const std::string& path, std::string& error);
