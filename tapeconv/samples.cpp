#include "samples.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "terminal.h"

namespace {

// Reads the next chunk. The stop signal is looked at here, once per chunk, which is often enough
// to stop promptly and costs nothing per sample.
bool refill(SampleSource& source) {
    if (source.state != SourceState::Reading) return false;
    for (;;) {
        if (stopSignal() != 0) {
            source.state = SourceState::Interrupted;
            return false;
        }
        ssize_t got = read(source.fd, source.buffer.data(), source.buffer.size());
        if (got > 0) {
            source.chunkStart += static_cast<int64_t>(source.count);
            source.count = static_cast<std::size_t>(got);
            source.index = 0;
            return true;
        }
        if (got == 0) {
            source.state = SourceState::EndOfInput;
            return false;
        }
        if (errno != EINTR) {
            source.readError = errno;
            source.state = SourceState::ReadFailed;
            return false;
        }
    }
}

inline int sampleValue(const SampleSource& source, uint8_t stored) { return (stored ^ source.flipMask) + source.flipAdd; }

}  // namespace

void startSampleSource(SampleSource& source, int fd, const RunSettings& settings) {
    source.fd = fd;
    source.index = 0;
    source.count = 0;
    source.chunkStart = 0;
    source.lastSample = 0;
    source.flipMask = settings.inverse ? 0x00 : 0xFF;
    source.flipAdd = settings.inverse ? 0 : 1;
    source.upperLevel = 128 + settings.trigamp;
    source.lowerLevel = 128 - settings.trigamp;
    source.trigbit = settings.trigbit;
    source.state = SourceState::Reading;
    source.readError = 0;
}

int readSample(SampleSource& source) {
    if (source.index == source.count && !refill(source)) return -1;
    return sampleValue(source, source.buffer[source.index++]);
}

int32_t measurePeriod(SampleSource& source) {
    const int64_t start = samplePosition(source);
    int last = source.lastSample;
    const uint8_t* bytes = source.buffer.data();
    // Up to the upper level, then down to the lower level; each scan runs inside the chunk and
    // only leaves it to fetch the next one.
    while (last < source.upperLevel) {
        std::size_t i = source.index;
        const std::size_t n = source.count;
        while (i < n) {
            last = sampleValue(source, bytes[i++]);
            if (last >= source.upperLevel) break;
        }
        source.index = i;
        if (last >= source.upperLevel) break;
        if (!refill(source)) return -1;
    }
    while (last > source.lowerLevel) {
        std::size_t i = source.index;
        const std::size_t n = source.count;
        while (i < n) {
            last = sampleValue(source, bytes[i++]);
            if (last <= source.lowerLevel) break;
        }
        source.index = i;
        if (last <= source.lowerLevel) break;
        if (!refill(source)) return -1;
    }
    source.lastSample = last;
    return static_cast<int32_t>(std::min<int64_t>(samplePosition(source) - start, LONGEST_PERIOD));
}
