/*
 * Takes the record's fields off the input through one shared cursor that stops at the end, so even
 * empty input gives a record.
 */
#include "fuzz/record_input.h"

#include <algorithm>

tape::TapeRecord recordFromInput(const uint8_t* bytes, std::size_t size, std::size_t longestData) {
    tape::TapeRecord record;
    std::size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? bytes[at++] : 0; };
    record.type = next();
    const std::size_t nameLength = next() % (tape::NAME_LIMIT + 1);
    for (std::size_t i = 0; i < nameLength; ++i) {
        const uint8_t c = next();
        record.name.push_back(static_cast<char>(c == 0 ? ' ' : c));
    }
    record.start = static_cast<uint16_t>(next() | next() << 8);
    // With size 600, at 5 and longestData 512, bytes 5 to 516 are kept.
    if (at < size) record.data.assign(bytes + at, bytes + std::min(size, at + longestData));
    return record;
}
