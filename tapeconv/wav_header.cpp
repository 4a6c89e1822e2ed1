/*
 * Walks the chunks at the start of a recording until it meets the format chunk, then turns an
 * unsuitable format into a text. An empty result means no objection: it covers a suitable format
 * as well as bytes that are no WAV file, are cut short or cannot be read. Each field is assembled
 * from single bytes, so neither alignment nor the byte order of the machine matters.
 */
#include "wav_header.h"

#include <array>
#include <unistd.h>

namespace {

uint32_t little16(const uint8_t* at) {
    return at[0] | uint32_t{at[1]} << 8;
}
uint32_t little32(const uint8_t* at) {
    return little16(at) | little16(at + 2) << 16;
}

bool tagIs(const uint8_t* at, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        if (at[i] != static_cast<uint8_t>(tag[i])) return false;
    }
    return true;
}

constexpr uint32_t FORMAT_PCM = 1;
constexpr uint32_t FORMAT_FLOAT = 3;
constexpr uint32_t FORMAT_EXTENSIBLE = 0xFFFE; // the real format follows in the extension

std::string describe(uint32_t format, uint32_t channels, uint32_t bits) {
    std::string text = std::to_string(bits) + "-bit ";
    if (format == FORMAT_PCM) {
        text += "PCM";
    } else if (format == FORMAT_FLOAT) {
        text += "float";
    } else {
        text += "format " + std::to_string(format);
    }
    if (channels == 1) return text + " mono";
    if (channels == 2) return text + " stereo";
    return text + " with " + std::to_string(channels) + " channels";
}

} // namespace

std::optional<std::string> unsuitableWavFormat(const uint8_t* bytes, std::size_t size) {
    if (size < 12 || !tagIs(bytes, "RIFF") || !tagIs(bytes + 8, "WAVE")) return std::nullopt;
    for (std::size_t at = 12; at + 8 <= size;) {
        const uint32_t length = little32(bytes + at + 4);
        if (!tagIs(bytes + at, "fmt ")) {
            // A chunk of length 5 advances by 8 + 5 + 1 = 14. A length that points past the bytes
            // at hand ends the loop.
            at += 8 + std::size_t{length} + (length & 1); // chunks are padded to even lengths
            continue;
        }
        // Needs the 8-byte chunk head and the 16 bytes of fields read below.
        if (length < 16 || at + 24 > size) return std::nullopt;
        const uint8_t* format = bytes + at + 8;
        uint32_t tag = little16(format);
        const uint32_t channels = little16(format + 2);
        const uint32_t bits = little16(format + 14);
        // The real tag is at offset 24 of the chunk data, hence 8 + 24 + 2 = 34 bytes. If they are
        // cut off, the format is described as 65534.
        if (tag == FORMAT_EXTENSIBLE && length >= 40 && at + 34 <= size) tag = little16(format + 24);
        if (tag == FORMAT_PCM && channels == 1 && bits == 8) return std::nullopt;
        return describe(tag, channels, bits);
    }
    return std::nullopt;
}

std::optional<std::string> unsuitableWavFormatOf(int fd) {
    std::array<uint8_t, 4096> start{};
    // Only a format chunk within these 4096 bytes is found. Input that cannot seek, such as a
    // pipe, makes pread fail and gives no objection.
    ssize_t got = pread(fd, start.data(), start.size(), 0);
    if (got <= 0) return std::nullopt;
    return unsuitableWavFormat(start.data(), static_cast<std::size_t>(got));
}
