// The front end as the core reaches it: the callbacks it handed over, its log, and messages on
// its screen.
#pragma once

#include "libretro/libretro_api.h"

#include <string>

struct FrontEnd {
    retro::EnvironmentFunction environment = nullptr;
    retro::VideoRefreshFunction videoRefresh = nullptr;
    retro::AudioSampleFunction audioSample = nullptr;
    retro::AudioSampleBatchFunction audioSampleBatch = nullptr;
    retro::InputPollFunction inputPoll = nullptr;
    retro::InputStateFunction inputState = nullptr;
    retro::LogPrintf log = nullptr; // null: messages go to stderr
    unsigned messageVersion = 0;    // 1 and up: messages with a duration and a level
};

extern FrontEnd frontEnd;

// Asks for the log and the message interface; called once the environment is known.
void connectFrontEnd();

// A message on the front end's screen and in its log.
void showMessage(const std::string& text, retro::LogLevel level = retro::LogLevel::INFO);
// A line in the log only.
void logLine(const std::string& text, retro::LogLevel level = retro::LogLevel::INFO);
