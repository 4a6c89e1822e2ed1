#include "tape/reader.h"

#include "tape/byte_samples.h"
#include "tape/float_vectors.h"
#include "tape/record_repair.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tape {

namespace {

// The views work at this rate or up to twice it: a short half-cycle of the VZ ROM (277 us) keeps at
// least four samples, and a click of a few samples stays distinct from the signal.
constexpr double MIN_VIEW_RATE = 14500;
// A record read from another view counts as the same one when it starts this close (seconds).
constexpr double SAME_RECORD = 0.5;
// A leader broken by noise is read again from its rest, which this long a leader can hold.
constexpr double LONGEST_LEADER = 255 * 8 * BIT_CELL_US * 1e-6;

// How far a reading got: ok beats repaired, repaired suspect, suspect damaged; among suspect ones
// the one with fewer uncertain bits wins, among damaged ones the one that read more.
bool better(const DecodedRecord& a, const DecodedRecord& b) {
    const RecordStatus first = recordStatus(a), second = recordStatus(b);
    if (first != second) return first < second;
    if (first == RecordStatus::Suspect) return a.uncertainCount < b.uncertainCount;
    if (first != RecordStatus::Damaged) return a.repaired.size() < b.repaired.size();
    if (a.reached != b.reached) return a.reached > b.reached;
    return a.record.data.size() > b.record.data.size();
}

// Readings from different views lock onto a leader at different places, so they are matched by
// where their sync bytes are.
double placeOf(const DecodedRecord& r) {
    return r.syncAt > 0 ? r.syncAt : r.start;
}

float valueOf(float sample) {
    return sample;
}

float valueOf(uint8_t sample) {
    return unsignedSampleValue(sample);
}

// The fast ways to average whole steps: floats by two and by three, bytes by three. Each returns
// the frames it took, from the start.
std::size_t averageFast(const float* source, std::size_t count, std::size_t step, float* averaged) {
    const float scale = 1.0f / static_cast<float>(step);
    std::size_t i = 0, taken = 0;
    if (step == 2) {
        // Four pairs at a time: the even frames and the odd ones of eight, added.
        for (; i + 8 <= count; i += 8, taken += 4) {
            const Floats4 low = load4(source + i), high = load4(source + i + 4);
            store4(averaged + taken, (__builtin_shufflevector(low, high, 0, 2, 4, 6) +
                                      __builtin_shufflevector(low, high, 1, 3, 5, 7)) *
                                         scale);
        }
    } else if (step == 3) {
        // Four triples at a time: the first, second and third frames of twelve, each gathered by
        // shuffles that take two values from each of two vectors.
        for (; i + 12 <= count; i += 12, taken += 4) {
            const Floats4 a = load4(source + i), b = load4(source + i + 4), c = load4(source + i + 8);
            const Floats4 middle = __builtin_shufflevector(b, c, 2, 3, 4, 5);
            const Floats4 first = __builtin_shufflevector(a, middle, 0, 3, 4, 7);
            const Floats4 second =
                __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 1, 4, 4),
                                        __builtin_shufflevector(b, c, 3, 3, 6, 6), 0, 2, 4, 6);
            const Floats4 third =
                __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 2, 5, 5), c, 0, 2, 4, 7);
            store4(averaged + taken, (first + second + third) * scale);
        }
    }
    return i;
}

std::size_t averageFast(const uint8_t* source, std::size_t count, std::size_t step, float* averaged) {
    return step == 3 ? averageBytesByThree(source, count, averaged) : 0;
}

// Averages count frames by step into averaged, the step begun before (partFrames of it, adding up
// to partSum) first; leaves the step begun at the end in partFrames and partSum. The samples made.
template <typename Sample>
std::size_t averageDown(const Sample* source, std::size_t count, std::size_t step, std::size_t& partFrames,
                        float& partSum, float* averaged) {
    const float scale = 1.0f / static_cast<float>(step);
    std::size_t taken = 0, i = 0;
    float sum = partSum;
    // The step begun in the last piece, then whole steps with no test per frame.
    if (partFrames > 0) {
        for (; i < count && partFrames < step; ++i, ++partFrames)
            sum += valueOf(source[i]);
        if (partFrames == step) {
            averaged[taken++] = sum * scale;
            sum = 0;
            partFrames = 0;
        }
    }
    if (partFrames == 0) {
        const std::size_t fast = averageFast(source + i, count - i, step, averaged + taken);
        i += fast;
        taken += fast / step;
    }
    for (; i + step <= count; i += step) {
        float whole = 0;
        for (std::size_t k = 0; k < step; ++k)
            whole += valueOf(source[i + k]);
        averaged[taken++] = whole * scale;
    }
    for (; i < count; ++i, ++partFrames)
        sum += valueOf(source[i]);
    partSum = sum;
    return taken;
}

// The samples of a view so far: its edges, and the records they complete.
void takeViewSamples(const TapeReader& reader, TapeReader::View& view, const float* samples,
                     std::size_t count) {
    detectEdges(view.detector, samples, count, view.decoder.edges, view.history);
    const double settled = static_cast<double>(view.history.end) - 0.002 * viewRate(reader);
    if (reader.path == ReadPath::Shapes) {
        view.decoder.edges.clear();
        decodeSmooth(view.smooth, view.history, settled, false, view.records);
        return;
    }
    decodeEdges(view.decoder, view.history, settled, false, view.records);
}

template <typename Sample>
void feedFrames(TapeReader& reader, const Sample* interleaved, std::size_t frames) {
    // In pieces that the signal history holds with room for the cells still undecided.
    constexpr std::size_t PIECE = SignalHistory::SIZE / 8;
    const std::size_t channels = static_cast<std::size_t>(reader.channels);
    const std::size_t step = reader.step;
    for (std::size_t done = 0; done < frames; done += PIECE) {
        const std::size_t count = std::min(PIECE, frames - done);
        const Sample* piece = interleaved + done * channels;
        reader.mono.resize(count);
        reader.averaged.resize(count / step + 1);
        std::size_t partFrames = reader.partFrames;
        for (std::size_t v = 0; v < reader.views.size(); ++v) {
            TapeReader::View& view = reader.views[v];
            if (channels > 1) {
                for (std::size_t i = 0; i < count; ++i) {
                    const float left = valueOf(piece[i * channels]), right = valueOf(piece[i * channels + 1]);
                    reader.mono[i] = v == 0   ? left
                                     : v == 1 ? right
                                     : v == 2 ? 0.5f * (left + right)
                                              : 0.5f * (left - right);
                }
            }
            partFrames = reader.partFrames;
            if (step > 1) {
                const std::size_t taken =
                    channels > 1
                        ? averageDown(reader.mono.data(), count, step, partFrames, view.partSum,
                                      reader.averaged.data())
                        : averageDown(piece, count, step, partFrames, view.partSum, reader.averaged.data());
                takeViewSamples(reader, view, reader.averaged.data(), taken);
            } else if (channels > 1) {
                takeViewSamples(reader, view, reader.mono.data(), count);
            } else if constexpr (std::is_same_v<Sample, float>) {
                takeViewSamples(reader, view, piece, count);
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    reader.mono[i] = valueOf(piece[i]);
                takeViewSamples(reader, view, reader.mono.data(), count);
            }
        }
        reader.partFrames = partFrames;
        reader.frames += count;
    }
}

// The readings in order of place, each record once in its best reading.
std::vector<FoundRecord> sameRecordsOnce(std::vector<DecodedRecord> all, double rate) {
    std::stable_sort(all.begin(), all.end(),
                     [](const DecodedRecord& a, const DecodedRecord& b) { return placeOf(a) < placeOf(b); });
    std::vector<FoundRecord> found;
    const double window = SAME_RECORD * rate;
    for (DecodedRecord& r : all) {
        if (!found.empty() && placeOf(r) - placeOf(found.back().decoded) < window) {
            if (better(r, found.back().decoded)) found.back().decoded = std::move(r);
            continue;
        }
        found.push_back(FoundRecord{std::move(r), 0, 0, 0, rate});
    }
    for (FoundRecord& f : found) {
        f.seconds = f.decoded.start / rate;
        f.faultSeconds = f.decoded.faultAt / rate;
        f.placeSeconds = placeOf(f.decoded) / rate;
        f.rate = rate;
    }
    return found;
}

} // namespace

TapeReader newTapeReader(double sampleRate, int channels, ReadPath path) {
    TapeReader reader;
    reader.path = path;
    reader.sampleRate = sampleRate;
    reader.channels = std::max(1, channels);
    // The shapes of cells want finer parts than the edges do.
    const double lowest = path == ReadPath::Shapes ? 1.5 * MIN_VIEW_RATE : MIN_VIEW_RATE;
    reader.step = sampleRate >= 2 * lowest ? static_cast<std::size_t>(sampleRate / lowest) : 1;
    reader.views.resize(reader.channels == 1 ? 1 : 4);
    for (TapeReader::View& view : reader.views) {
        view.detector = newEdgeDetector(viewRate(reader));
        view.smooth = newSmoothDecoder(viewRate(reader));
    }
    return reader;
}

double viewRate(const TapeReader& reader) {
    return reader.sampleRate / static_cast<double>(reader.step);
}

void feedSamples(TapeReader& reader, const float* interleaved, std::size_t frames) {
    feedFrames(reader, interleaved, frames);
}

void feedUnsignedBytes(TapeReader& reader, const uint8_t* interleaved, std::size_t frames) {
    feedFrames(reader, interleaved, frames);
}

std::vector<FoundRecord> newGoodRecords(TapeReader& reader) {
    std::vector<FoundRecord> fresh;
    const double rate = viewRate(reader);
    for (TapeReader::View& view : reader.views) {
        for (; view.handedOut < view.records.size(); ++view.handedOut) {
            const DecodedRecord& r = view.records[view.handedOut];
            if (recordStatus(r) == RecordStatus::Ok)
                fresh.push_back(FoundRecord{r, r.start / rate, r.faultAt / rate, placeOf(r) / rate, rate});
        }
    }
    return fresh;
}

std::vector<FoundRecord> finishReading(TapeReader& reader) {
    std::vector<DecodedRecord> all;
    for (TapeReader::View& view : reader.views) {
        finishEdges(view.detector, view.decoder.edges, view.history);
        const double end = static_cast<double>(view.history.end);
        if (reader.path == ReadPath::Shapes)
            decodeSmooth(view.smooth, view.history, end, true, view.records);
        else
            decodeEdges(view.decoder, view.history, end, true, view.records);
        // A leader broken by noise or a click and read again from its rest is one record.
        std::vector<DecodedRecord>& records = view.records;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            if (records[i].fault != RecordFault::None && records[i].reached <= RecordPart::Sync &&
                records[i + 1].start - records[i].start < LONGEST_LEADER * viewRate(reader)) {
                records[i].fault = RecordFault::None;
                records[i].reached = RecordPart::Leader;
                records[i].start = -1; // marked for removal
            }
        }
        for (DecodedRecord& r : records) {
            if (r.start >= 0) all.push_back(std::move(r));
        }
        records.clear();
        view.handedOut = 0;
    }
    return sameRecordsOnce(std::move(all), viewRate(reader));
}

bool worthSecondLook(const std::vector<FoundRecord>& found) {
    return found.empty() || std::any_of(found.begin(), found.end(), [](const FoundRecord& f) {
               return recordStatus(f.decoded) != RecordStatus::Ok;
           });
}

std::vector<FoundRecord> mergeLooks(std::vector<FoundRecord> first, std::vector<FoundRecord> second) {
    // The second look adds a record the first did not see only when it reads it whole: a damaged
    // one there is most likely noise taken for a leader.
    const bool none = first.empty();
    for (FoundRecord& f : second) {
        const auto same = std::find_if(first.begin(), first.end(), [&](const FoundRecord& g) {
            return std::fabs(g.placeSeconds - f.placeSeconds) < SAME_RECORD;
        });
        if (same != first.end()) {
            if (better(f.decoded, same->decoded)) *same = std::move(f);
        } else if (none || f.decoded.fault == RecordFault::None) {
            first.push_back(std::move(f));
        }
    }
    std::stable_sort(first.begin(), first.end(), [](const FoundRecord& a, const FoundRecord& b) {
        return a.placeSeconds < b.placeSeconds;
    });
    return first;
}

std::vector<FoundRecord> readRecording(const std::vector<float>& interleaved, double sampleRate,
                                       int channels) {
    const auto look = [&](ReadPath path) {
        TapeReader reader = newTapeReader(sampleRate, channels, path);
        const std::size_t step = 65536 * static_cast<std::size_t>(reader.channels);
        for (std::size_t at = 0; at < interleaved.size(); at += step) {
            const std::size_t count = std::min(step, interleaved.size() - at);
            feedSamples(reader, interleaved.data() + at, count / static_cast<std::size_t>(reader.channels));
        }
        return finishReading(reader);
    };
    std::vector<FoundRecord> found = look(ReadPath::Edges);
    if (!worthSecondLook(found)) return found;
    return mergeLooks(std::move(found), look(ReadPath::Shapes));
}

} // namespace tape
