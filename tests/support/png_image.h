// PNG files for 32-bit pixel buffers, so that pictures made by the tests can be kept as golden
// images and looked at with any viewer, through libpng's simplified API. Pixels are 0xFFRRGGBB
// (the frame buffers' format); a file holds them as 8-bit RGB, so writing and reading back gives the same
// buffer when every alpha byte is 0xFF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // row-major, width * height
};

// Writes width x height pixels (row-major) as an 8-bit RGB PNG. False, with error set, when the
// file cannot be written.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error);

// Reads any PNG that libpng reads (its simplified API); pixels come back as 0xFFRRGGBB, alpha
// dropped, not composited. False, with error naming the file and the fault, for a damaged file.
bool readPng(const std::string& path, PixelImage& image, std::string& error);
