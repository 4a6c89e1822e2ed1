// A tape recording read in blocks: any sound file libsndfile reads (WAV, FLAC, AIFF and the like,
// any sample format, rate and channel count), or raw 8-bit unsigned samples. A regular file can be
// read again from its start; a FIFO or standard input ("-") is a stream, read once from start to
// end. Opening never waits for a writer: a FIFO nobody writes to reads as empty. vztape and
// pelmo's --tape both read through here.
#pragma once

#include "tape/channel_levels.h"

#include <cstddef>
#include <cstdint>
#include <sndfile.h>
#include <string>
#include <vector>

namespace tape {

struct TapeReader;

// How a recording's samples are to be taken.
enum class RawSamples {
    Never,       // a sound file, or an error
    Always,      // raw 8-bit unsigned samples, whatever the file holds
    WhenUnknown, // a sound file, or raw samples when libsndfile knows no format in it
};

struct Recording {
    SNDFILE* sound = nullptr;
    int rawFile = -1;    // the descriptor the recording is read from
    bool raw = false;    // raw 8-bit unsigned samples
    bool stream = false; // a FIFO or standard input: no second pass
    double sampleRate = 0;
    int fileChannels = 1;       // the channels of the file
    int channels = 1;           // the channels read: the file's, or the two strongest of more than two
    std::vector<int> picked;    // the file's channels read, in order
    int64_t frames = 0;         // frames in the recording, 0 when unknown
    bool unsignedBytes = false; // 8-bit unsigned samples, which readBytes hands over as they are
    std::string description;    // "16-bit, stereo, 44100 Hz"
    std::vector<uint8_t> bytes; // the last block readBytes read
    std::vector<float> samples; // the last block readFloats read
    std::vector<float> fileFrames;
    std::vector<uint8_t> fileBytes;
};

// Opens the recording at path ("-" standard input). False with error, in plain words, when it is
// missing, a directory, not a sound file, has no sample rate or holds no samples; notice says
// when a file was taken as raw samples because libsndfile knows no format in it. With mostChannels
// above 0, a file of more channels is read as its mostChannels strongest ones (by variance, in a
// first pass; a stream of more channels is refused).
bool openRecording(const std::string& path, RawSamples raw, int rawRate, int mostChannels,
                   Recording& recording, std::string& notice, std::string& error);
// vztape's reading: raw samples when asked, or when libsndfile knows no format in the file; of
// more than two channels the two strongest, which the reader reads as it reads a stereo recording.
inline bool openRecording(const std::string& path, bool raw, int rawRate, Recording& recording,
                          std::string& notice, std::string& error) {
    return openRecording(path, raw ? RawSamples::Always : RawSamples::WhenUnknown, rawRate, 2, recording,
                         notice, error);
}

// Reads up to frames frames of the channels read into recording.samples, interleaved, as values
// in [-1, 1). The count read, 0 at the end, -1 on a read error.
long readFloats(Recording& recording, std::size_t frames);
// The same into recording.bytes, for a recording of unsignedBytes.
long readBytes(Recording& recording, std::size_t frames);

// Back to the first frame; false for a stream or when the seek fails.
bool rewindRecording(Recording& recording);

// Each channel's mean and variance over the whole recording, gathered in a pass that keeps no
// samples, after which the recording is read again from its start. False with error for a stream
// (it cannot be read twice) or on a read error.
bool measureChannels(Recording& recording, std::vector<ChannelLevel>& levels, std::string& error);

// Reads up to frames frames and feeds them to the reader; the count read, 0 at the end, -1 on a
// read error.
long readInto(Recording& recording, TapeReader& reader, std::size_t frames);

void closeRecording(Recording& recording);

} // namespace tape
