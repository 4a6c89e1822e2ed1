#include "png_image.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int MAX_SIDE = 16384; // far beyond any picture of the tests; keeps damaged sizes in check

void appendWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t wordAt(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint32_t chunkCrc(const uint8_t* typeAndData, std::size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(size)));
}

void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    appendWord(out, static_cast<uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendWord(out, chunkCrc(out.data() + typeStart, out.size() - typeStart));
}

uint8_t paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    if (toUp <= toUpLeft) return static_cast<uint8_t>(up);
    return static_cast<uint8_t>(upLeft);
}

// Undoes the per-row filters in place; rows are 1 filter byte followed by rowBytes bytes.
bool unfilter(std::vector<uint8_t>& raw, int height, std::size_t rowBytes, int channels, std::string& fault) {
    const std::size_t stride = rowBytes + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + y * stride + 1;
        const uint8_t* above = y > 0 ? raw.data() + (y - 1) * stride + 1 : nullptr;
        const uint8_t filter = row[-1];
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
            const int up = above ? above[i] : 0;
            const int upLeft = above && i >= static_cast<std::size_t>(channels) ? above[i - channels] : 0;
            switch (filter) {
            case 0: break;
            case 1: row[i] = static_cast<uint8_t>(row[i] + left); break;
            case 2: row[i] = static_cast<uint8_t>(row[i] + up); break;
            case 3: row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2); break;
            case 4: row[i] = static_cast<uint8_t>(row[i] + paeth(left, up, upLeft)); break;
            default: fault = "unknown row filter " + std::to_string(filter); return false;
            }
        }
    }
    return true;
}

bool fail(std::string& error, const std::string& path, const std::string& fault) {
    error = path + ": " + fault;
    return false;
}

} // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return fail(error, path,
                    "cannot write a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter: the pictures are large flat areas, which deflate handles well
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return fail(error, path, "compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    appendWord(header, static_cast<uint32_t>(width));
    appendWord(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, standard filters, no interlace

    std::vector<uint8_t> file(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) return fail(error, path, "cannot write the file");
    return true;
}

bool readPng(const std::string& path, PixelImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, path, "cannot open the file");
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), PNG_SIGNATURE, 8) != 0)
        return fail(error, path, "not a PNG file");

    uint32_t width = 0, height = 0;
    int channels = 0;
    bool sawHeader = false, sawEnd = false;
    std::vector<uint8_t> packed;
    std::size_t at = 8;
    while (!sawEnd) {
        if (file.size() - at < 12) return fail(error, path, "file ends inside a chunk");
        const uint32_t size = wordAt(&file[at]);
        if (size > file.size() - at - 12) return fail(error, path, "file ends inside a chunk");
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        if (wordAt(data + size) != chunkCrc(type, size + 4))
            return fail(error, path, "bad checksum in chunk " + std::string(type, type + 4));
        const std::string name(type, type + 4);
        if (name == "IHDR") {
            if (size != 13) return fail(error, path, "bad IHDR chunk");
            width = wordAt(data);
            height = wordAt(data + 4);
            const uint8_t depth = data[8], colourType = data[9], interlace = data[12];
            if (depth != 8 || (colourType != 2 && colourType != 6) || interlace != 0)
                return fail(error, path, "only 8-bit RGB or RGBA PNG without interlace is read");
            if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
                return fail(error, path, "picture size out of range");
            channels = colourType == 2 ? 3 : 4;
            sawHeader = true;
        } else if (name == "IDAT") {
            packed.insert(packed.end(), data, data + size);
        } else if (name == "IEND") {
            sawEnd = true;
        }
        at += size + 12;
    }
    if (!sawHeader) return fail(error, path, "no IHDR chunk");

    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return fail(error, path, "damaged image data");
    std::string fault;
    if (!unfilter(raw, static_cast<int>(height), rowBytes, channels, fault)) return fail(error, path, fault);

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + y * (rowBytes + 1) + 1;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * channels;
            image.pixels[y * width + x] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
    }
    return true;
}
