// The run settings of one DATASIFT run, fixed by the command line before the first sample is read.
#pragma once

#include <cstdint>

struct RunSettings {
    int16_t trigamp = 10; // trigger band half-width around the centre value 128
    int16_t trigbit = 0;  // short/long period threshold; 0 = derive it from the leader
    int16_t skipnum = 11; // periods discarded before synchronising (noise, a WAV header)
    uint16_t readnum = 0; // data bytes to read after the name, with no address fields; 0 = read them
    bool inverse = false; // the recording has inverted phase
    bool content = false; // echo the data bytes as text
};
