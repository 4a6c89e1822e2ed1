// Sound files the host tests read back: whatever pelmo, vzwav or a test wrote, through libsndfile.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

struct Sound {
    SF_INFO info{};
    std::vector<short> samples; // as 16-bit values, whatever the file holds
};

bool readSound(const std::string& path, Sound& sound, std::string& error);
