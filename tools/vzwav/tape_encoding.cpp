/*
 * Turns a VZ program file into sound in two steps: tapeBytesForVzFile builds the record's bytes,
 * and samplesForTapeBytes turns each bit of them into square-wave periods. The steps share no
 * state, so the caller carries the bytes from one to the other. The leader's length is an argument
 * of the first step; the second reads only the periods and the amplitude from its timing.
 */
#include "tape_encoding.h"

#include "machine/vz_format.h"

namespace {

// An odd length gives its extra sample to the low half: 9 becomes 4 high and 5 low. The amplitude
// must stay within 0 to 127 for both levels to fit a byte.
void appendPeriod(std::vector<uint8_t>& samples, int length, int amplitude) {
    // High half-wave first, then the low one, so that each period ends where the signal rises.
    const uint8_t high = static_cast<uint8_t>(128 + amplitude);
    const uint8_t low = static_cast<uint8_t>(128 - amplitude);
    samples.insert(samples.end(), static_cast<std::size_t>(length / 2), high);
    samples.insert(samples.end(), static_cast<std::size_t>(length - length / 2), low);
}

}  // namespace

bool tapeBytesForVzFile(const std::vector<uint8_t>& vzFile, int leaderBytes, std::vector<uint8_t>& bytes, std::string& error) {
    if (vzFile.size() < VZ_HEADER_SIZE) {
        error = "shorter than the " + std::to_string(VZ_HEADER_SIZE) + "-byte VZ header";
        return false;
    }
    const std::size_t bodySize = vzFile.size() - VZ_HEADER_SIZE;
    if (bodySize > 65535) {
        error = "the program body is longer than 65535 bytes";
        return false;
    }
    const VzHeader header = parseVzHeader(vzFile.data());
    const uint16_t start = header.startAddress;
    // The address just past the last body byte: 0x0100 bytes from 0x7AE9 end at 0x7BE9.
    const uint16_t end = static_cast<uint16_t>(start + bodySize);

    bytes.assign(static_cast<std::size_t>(leaderBytes), 0x80);
    bytes.insert(bytes.end(), 5, 0xFE);
    bytes.push_back(header.type);
    for (uint8_t c : header.name) {
        if (c == 0) break;
        bytes.push_back(c);
    }
    bytes.push_back(0);
    // 32 bits hold the sum of the largest body without overflow; only the low 16 go on tape, so
    // 0x12345 is written as 0x45, 0x23.
    uint32_t sum = 0;
    for (uint8_t b : {static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8)}) {
        bytes.push_back(b);
        sum += b;
    }
    for (std::size_t i = VZ_HEADER_SIZE; i < vzFile.size(); ++i) {
        bytes.push_back(vzFile[i]);
        sum += vzFile[i];
    }
    bytes.push_back(static_cast<uint8_t>(sum));
    bytes.push_back(static_cast<uint8_t>(sum >> 8));
    bytes.insert(bytes.end(), 16, 0);
    return true;
}

std::vector<uint8_t> samplesForTapeBytes(const std::vector<uint8_t>& bytes, const TapeTiming& timing) {
    std::vector<uint8_t> samples;
    // Room for three long periods a bit, plus both silences. With periods of 8 and 16 samples
    // either bit value takes 24, so half of it stays unused.
    samples.reserve(bytes.size() * 8 * 3 * static_cast<std::size_t>(timing.longPeriod) + 2000);
    samples.insert(samples.end(), 1000, 128);
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            appendPeriod(samples, timing.shortPeriod, timing.amplitude);
            if (byte & (1 << bit)) {
                appendPeriod(samples, timing.shortPeriod, timing.amplitude);
                appendPeriod(samples, timing.shortPeriod, timing.amplitude);
            } else {
                appendPeriod(samples, timing.longPeriod, timing.amplitude);
            }
        }
    }
    // The rising edge that ends the last period.
    samples.insert(samples.end(), static_cast<std::size_t>(timing.shortPeriod / 2), static_cast<uint8_t>(128 + timing.amplitude));
    samples.insert(samples.end(), 1000, 128);
    return samples;
}
