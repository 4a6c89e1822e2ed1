/*
 * Builds the byte sequence of one record and turns tape bytes into square-wave samples. Both steps
 * are separate: recordBytes knows nothing of the signal, and appendTapeBytes adds to what samples
 * already holds, so successive calls make one continuous recording.
 */
#include "fuzz/recording.h"

namespace {

void appendPeriod(std::vector<uint8_t>& samples, int length, const RecordingShape& shape) {
    // DATASIFT takes a stored byte v as the level 256 - v, or v itself with -inverse.
    const auto low = static_cast<uint8_t>(shape.inverted ? 128 - shape.amplitude : 128 + shape.amplitude);
    // With amplitude 100 and no inversion, the low half is stored as 228 and the high one as 28;
    // an amplitude of 128 would wrap 256 to 0.
    const auto high = static_cast<uint8_t>(shape.inverted ? 128 + shape.amplitude : 128 - shape.amplitude);
    // An odd length gives its extra sample to the low half: 9 becomes 5 low and 4 high.
    const int lowHalf = length - length / 2;
    samples.insert(samples.end(), static_cast<std::size_t>(lowHalf), low);
    samples.insert(samples.end(), static_cast<std::size_t>(length - lowHalf), high);
}

void appendWord(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

void appendTapeBytes(std::vector<uint8_t>& samples, const std::vector<uint8_t>& bytes, const RecordingShape& shape) {
    for (const uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            appendPeriod(samples, shape.shortPeriod, shape);
            // In the default shape both bit values last 24 samples, 8 + 8 + 8 or 8 + 16.
            if (byte >> bit & 1) {
                appendPeriod(samples, shape.shortPeriod, shape);
                appendPeriod(samples, shape.shortPeriod, shape);
            } else {
                appendPeriod(samples, shape.longPeriod, shape);
            }
        }
    }
}

std::vector<uint8_t> recordBytes(uint8_t type, const std::vector<uint8_t>& name, uint16_t start,
                                 const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes(5, 0xFE);
    bytes.push_back(type);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0x00);
    // The end wraps at 65536: start 0xFFFF with two data bytes gives 0x0001.
    const auto end = static_cast<uint16_t>(start + data.size());
    appendWord(bytes, start);
    appendWord(bytes, end);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Type and name stay out of the sum. Start 0x7AE9 with data 1 and 2 has end 0x7AEB, so 233 +
    // 122 + 235 + 122 + 3 = 715, stored as 0xCB 0x02.
    uint16_t sum = static_cast<uint16_t>((start & 0xFF) + (start >> 8) + (end & 0xFF) + (end >> 8));
    for (const uint8_t byte : data)
        sum = static_cast<uint16_t>(sum + byte);
    appendWord(bytes, sum);
    bytes.insert(bytes.end(), 20, 0x00);
    return bytes;
}
