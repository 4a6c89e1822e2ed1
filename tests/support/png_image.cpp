#include "png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MAX_SIDE = 16384; // far beyond any picture of the tests; keeps damaged sizes in check

bool fail(std::string& error, const std::string& path, const std::string& fault) {
    error = path + ": " + fault;
    return false;
}

// libpng's own text when it has one; otherwise the system's reason for a failed open.
std::string faultOf(const png_image& image) {
    if (image.message[0] != '\0') return image.message;
    return errno != 0 ? std::strerror(errno) : "unknown fault";
}

} // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return fail(error, path,
                    "cannot write a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory and written here: libpng's own file writer removes the file when a
    // write fails, which for a device such as /dev/full would remove the device.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0)
        return fail(error, path, "cannot encode the picture: " + faultOf(image));
    std::vector<uint8_t> encoded(size);
    if (png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr) == 0)
        return fail(error, path, "cannot encode the picture: " + faultOf(image));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return fail(error, path, std::string("cannot write the file: ") + std::strerror(errno));
    const bool written = std::fwrite(encoded.data(), 1, size, file) == size;
    const int writeReason = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return fail(error, path,
                    std::string("cannot write the file: ") + std::strerror(written ? errno : writeReason));
    return true;
}

bool readPng(const std::string& path, PixelImage& image, std::string& error) {
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    errno = 0;
    if (png_image_begin_read_from_file(&file, path.c_str()) == 0) {
        const std::string fault = faultOf(file);
        png_image_free(&file);
        return fail(error, path, fault);
    }
    if (file.width == 0 || file.height == 0 || file.width > MAX_SIDE || file.height > MAX_SIDE) {
        png_image_free(&file);
        return fail(error, path, "picture size out of range");
    }
    // BGRA bytes are, read as little-endian words, 0xAARRGGBB: the buffers' own layout once the
    // alpha byte is made opaque. Reading with alpha keeps the colours as stored, uncomposited.
    file.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(file));
    if (png_image_finish_read(&file, nullptr, bytes.data(), 0, nullptr) == 0) {
        const std::string fault = faultOf(file);
        png_image_free(&file);
        return fail(error, path, fault);
    }
    image.width = static_cast<int>(file.width);
    image.height = static_cast<int>(file.height);
    image.pixels.resize(static_cast<std::size_t>(file.width) * file.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = &bytes[4 * i];
        image.pixels[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    return true;
}
