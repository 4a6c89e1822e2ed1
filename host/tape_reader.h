// The recording of --tape as the cassette player's source of levels: any format libsndfile reads
// (8/16/24-bit, float, any channels, any rate), or raw 8-bit unsigned samples for a .pcm file,
// read in blocks as the tape plays. A first pass measures every channel; the strongest (the
// largest variance) carries the signal, and its centre is its mean, so a recording with a DC
// offset still crosses it. A FIFO or standard input cannot be read twice and is refused.
#pragma once

#include "machine/cassette_player.h"
#include "tape/recording_source.h"

#include <cstdint>
#include <string>

struct TapeLevels {
    tape::Recording recording;
    std::string path;
    int channel = 0;      // of the channels read, the one that carries the signal
    double centre = 0;    // its mean: the level is 1 above it
    std::size_t used = 0; // samples of recording.samples handed out so far
    long block = 0;       // frames in recording.samples
    bool failed = false;  // a read failed while playing (reported on stderr)
};

// rawRate is the sample rate of a raw .pcm file. False with error naming the file and the reason.
bool openTape(const std::string& path, int32_t rawRate, TapeLevels& tape, std::string& error);

// The player's source reading tape, which must stay where it is while the player uses it.
CassetteSource tapeSource(TapeLevels& tape);

void closeTape(TapeLevels& tape);
