// DATASIFT's period reader, with each period scanner this machine runs, against a plain loop over
// the samples written here from the reader's own definition: a period runs until the signal has
// been at or above the upper level 128 + trigamp and then first reaches the lower level
// 128 - trigamp, and its length is the number of samples it spans (capped at LONGEST_PERIOD).
// Whole bytes read within a chunk must give what reading their cells period by period gives.
//
// Input: trigamp (two bytes), flags (bit 0 inverse, bit 1 a trigamp past every level, bit 2 the
// payload is tape bytes to record), trigbit, the recording's length in units of 8 samples (two
// bytes, 0 for the payload's own length), a seed for the order of the calls, the distances of the
// short and the long period below and above trigbit (a nibble each), then the payload. The
// samples are repeated to the recording's length so that short inputs still reach the chunk
// boundaries.
#include "samples.h"
#include "settings.h"

#include "tape/encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t HEAD_SIZE = 8;
constexpr std::size_t LONGEST_RECORDING = 3 * SAMPLE_CHUNK_SIZE + 1000;

int fileFd = -1;
SampleSource source;

[[noreturn]] void fail(const char* what, int scanner, int64_t position, long long got, long long wanted) {
    std::fprintf(stderr, "scanner %d at sample %lld: %s: got %lld, wanted %lld\n", scanner,
                 static_cast<long long>(position), what, got, wanted);
    std::abort();
}

// The reference: the sample positions just past each period end, from the plain definition.
std::vector<int64_t> periodEndsOf(const std::vector<uint8_t>& samples, const RunSettings& settings) {
    const int upper = 128 + settings.trigamp;
    const int lower = 128 - settings.trigamp;
    std::vector<int64_t> ends;
    bool upperReached = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int s = settings.inverse ? samples[i] : 256 - samples[i];
        if (s >= upper) upperReached = true;
        if (upperReached && s <= lower) {
            ends.push_back(static_cast<int64_t>(i) + 1);
            upperReached = false;
        }
    }
    return ends;
}

struct Reference {
    const std::vector<int64_t>* ends;
    int64_t total; // samples in the recording
    std::size_t next = 0;
    int64_t position = 0;

    // Past the last period end the recording has been read to its end.
    int32_t measure() {
        if (next == ends->size()) {
            position = total;
            return -1;
        }
        const int64_t length = (*ends)[next] - position;
        position = (*ends)[next++];
        return static_cast<int32_t>(length < LONGEST_PERIOD ? length : LONGEST_PERIOD);
    }
};

// Reads one byte cell by cell on a copy of the reference. Returns the byte when every cell starts
// with a short period and all its periods end before chunkEnd, else -1.
int byteWithinChunk(Reference reference, int32_t trigbit, int64_t chunkEnd, Reference& after) {
    int value = 0;
    for (int cell = 0; cell < 8; ++cell) {
        const int32_t start = reference.measure();
        const int32_t bit = reference.measure();
        if (start < 0 || bit < 0 || start > trigbit) return -1;
        value = value << 1 | (bit <= trigbit ? 1 : 0);
        if (bit <= trigbit && reference.measure() < 0) return -1;
    }
    if (reference.position > chunkEnd) return -1;
    after = reference;
    return value;
}

void run(PeriodScanner scanner, const RunSettings& settings, const std::vector<int64_t>& ends, int64_t total,
         uint32_t seed) {
    const int id = static_cast<int>(scanner);
    if (lseek(fileFd, 0, SEEK_SET) != 0) std::abort();
    startSampleSource(source, fileFd, settings);
    source.scanner = scanner;
    Reference reference{&ends, total};
    for (;;) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) % 4 == 0) {
            const int64_t chunkEnd = source.chunkStart + static_cast<int64_t>(source.count);
            const bool fromChunk = source.nextPeriodEnd < source.periodEndCount;
            // With fewer ends left in the chunk than the longest byte has periods, the reader may
            // leave a byte to the period by period path even though its own periods all fit.
            const bool mustTake = source.periodEndCount - source.nextPeriodEnd >= 24;
            Reference after = reference;
            const int wanted = fromChunk ? byteWithinChunk(reference, source.trigbit, chunkEnd, after) : -1;
            const int64_t before = samplePosition(source);
            const int got = readByteWithinChunk(source);
            if (got != wanted && (got >= 0 || mustTake))
                fail("byte within the chunk", id, before, got, wanted);
            if (got >= 0) reference = after;
            if (samplePosition(source) != reference.position)
                fail("position after a byte", id, before, samplePosition(source), reference.position);
            continue;
        }
        const int64_t before = samplePosition(source);
        const int32_t got = measurePeriod(source);
        const int32_t wanted = reference.measure();
        if (got != wanted) fail("period length", id, before, got, wanted);
        if (got < 0) break;
        if (samplePosition(source) != reference.position)
            fail("position after a period", id, before, samplePosition(source), reference.position);
    }
    if (source.state != SourceState::EndOfInput)
        fail("state at the end", id, samplePosition(source), static_cast<int>(source.state),
             static_cast<int>(SourceState::EndOfInput));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fileFd = memfd_create("recording", 0);
    if (fileFd < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size <= HEAD_SIZE) return -1;
    RunSettings settings;
    const int trigamp = data[0] | data[1] << 8;
    settings.trigamp = static_cast<int16_t>(data[2] & 0x02 ? 1 + trigamp % 32767 : 1 + trigamp % 140);
    settings.inverse = data[2] & 0x01;
    settings.trigbit = data[3];
    const std::size_t wantedLength = static_cast<std::size_t>(data[4] | data[5] << 8) * 8;
    const uint32_t seed = data[6];
    const uint8_t* payload = data + HEAD_SIZE;
    const std::size_t payloadSize = size - HEAD_SIZE;

    std::vector<uint8_t> recorded(payload, payload + payloadSize);
    if (data[2] & 0x04) {
        tape::SignalTiming timing;
        timing.shortCycle = std::max(2, settings.trigbit - (data[7] & 0x0F));
        timing.longCycle = settings.trigbit + 1 + (data[7] >> 4);
        tape::Signal signal;
        tape::appendBytes(signal, payload, payloadSize, timing);
        if (settings.inverse) {
            for (float& sample : signal.samples)
                sample = -sample;
        }
        recorded = tape::unsignedSamples(signal.samples, 100);
    }
    std::vector<uint8_t> samples(wantedLength == 0 ? recorded.size()
                                                   : std::min(wantedLength, LONGEST_RECORDING));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = recorded[i % recorded.size()];
    if (ftruncate(fileFd, 0) != 0 ||
        pwrite(fileFd, samples.data(), samples.size(), 0) != static_cast<ssize_t>(samples.size())) {
        std::perror("writing the recording");
        std::abort();
    }

    const std::vector<int64_t> ends = periodEndsOf(samples, settings);
    const int fastest = static_cast<int>(fastestPeriodScanner());
    for (int scanner = 0; scanner <= fastest; ++scanner)
        run(static_cast<PeriodScanner>(scanner), settings, ends, static_cast<int64_t>(samples.size()), seed);
    return 0;
}
