/*
 * Keeps the front end's callbacks and sends text out through them. connectFrontEnd asks which log
 * and message services exist and stores the answers in frontEnd, by which logLine and showMessage
 * choose their route. It calls the environment without a null check, so that must be set first.
 */
#include "libretro/front_end.h"

#include <cstdio>

FrontEnd frontEnd;

namespace {

// How long a message stays on the screen: long enough to read a sentence.
constexpr unsigned MESSAGE_MILLISECONDS = 4000;
// 4000 / 20 = 200 frames, four seconds at 50 frames a second.
constexpr unsigned MESSAGE_FRAMES = MESSAGE_MILLISECONDS / 20;

} // namespace

void connectFrontEnd() {
    retro::LogCallback logging{nullptr};
    frontEnd.log = frontEnd.environment(retro::ENV_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
    unsigned version = 0;
    frontEnd.messageVersion =
        frontEnd.environment(retro::ENV_GET_MESSAGE_INTERFACE_VERSION, &version) ? version : 0;
}

void logLine(const std::string& text, retro::LogLevel level) {
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    if (frontEnd.log != nullptr)
        frontEnd.log(level, "[Pelmo] %s\n", text.c_str());
    else
        std::fprintf(stderr, "pelmo_libretro: %s\n", text.c_str());
}

void showMessage(const std::string& text, retro::LogLevel level) {
    if (frontEnd.environment != nullptr) {
        if (frontEnd.messageVersion >= 1) {
            const retro::MessageExt message{text.c_str(),
                                            MESSAGE_MILLISECONDS,
                                            1,
                                            level,
                                            retro::MessageTarget::OSD,
                                            retro::MessageType::NOTIFICATION,
                                            -1};
            frontEnd.environment(retro::ENV_SET_MESSAGE_EXT, const_cast<retro::MessageExt*>(&message));
        } else {
            const retro::Message message{text.c_str(), MESSAGE_FRAMES};
            frontEnd.environment(retro::ENV_SET_MESSAGE, const_cast<retro::Message*>(&message));
        }
    }
    // The newer message is aimed at the screen alone, so the log gets its line here.
    logLine(text, level);
}
