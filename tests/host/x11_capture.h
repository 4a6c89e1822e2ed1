// The contents of an X window as the server holds them, read with XGetImage.
#pragma once

#include "png_image.h"

#include <string>

// Reads the whole window (decimal id, as xdotool prints it) on display as 0xFFRRGGBB pixels.
// False, with error set, when the display or the window cannot be read or is not TrueColor.
bool captureWindow(const std::string& display, const std::string& windowId, PixelImage& image,
                   std::string& error);
