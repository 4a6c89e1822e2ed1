#include "host/frame_loop.h"

#include "host/keyboard_source.h"
#include "host/rom_trap_notice.h"
#include "host/screenshot.h"
#include "machine/address_space.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "machine/loader.h"

#include <cstdio>
#include <ctime>

FrameRun frameRun;
bool appActive = true;

namespace {

void formatUtcTime(std::chrono::system_clock::time_point when, char* text, std::size_t size) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    auto sinceEpoch = when.time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::snprintf(text, size, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(milliseconds));
}

} // namespace

void setUpFrameRun(const HostOptions& options, bool paced) {
    frameRun.paced = paced;
    frameRun.framesDone = 0;
    frameRun.frameLimit = options.frameLimit;
    frameRun.loadAfterFrames = options.loadAfterFrames;
    frameRun.programFile = options.programFile;
    frameRun.typedText = options.typedText;
    startTyping(frameRun.typing, "");
}

void frameStep() {
    if (appActive) {
        advanceTyping(frameRun.typing);
        scanKeyboard();
        finishKeyboardScan();
    }
    runFrame(cpu);
    composeFrame();
    if (frameRun.paced) waitForFrameSlot(frameRun.pacing, steadyPacingClock());
    presentFrame();
}

bool runScheduledFrame(std::string& error) {
    bool loaded = true;
    if (frameRun.framesDone == 0) {
        frameRun.firstFrameStart = std::chrono::steady_clock::now();
        frameRun.firstFrameWallClock = std::chrono::system_clock::now();
    }
    if (frameRun.framesDone == frameRun.loadAfterFrames) {
        if (!frameRun.programFile.empty()) loaded = loadVzFile(frameRun.programFile, error);
        startTyping(frameRun.typing, frameRun.typedText);
    }
    frameStep();
    noticeRomTrap();
    ++frameRun.framesDone;
    return loaded;
}

bool frameLimitReached() {
    return frameRun.frameLimit != 0 && frameRun.framesDone >= frameRun.frameLimit;
}

void reportFrameRate() {
    auto elapsed = std::chrono::steady_clock::now() - frameRun.firstFrameStart;
    double seconds = std::chrono::duration<double>(elapsed).count();
    auto endWallClock = frameRun.firstFrameWallClock +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    char from[16];
    char to[16];
    formatUtcTime(frameRun.firstFrameWallClock, from, sizeof from);
    formatUtcTime(endWallClock, to, sizeof to);
    double rate = seconds > 0 ? static_cast<double>(frameRun.framesDone) / seconds : 0.0;
    std::fprintf(stderr, "pelmo: %lld frames from %s to %s UTC, %.3f s, %.2f frames per second\n",
                 static_cast<long long>(frameRun.framesDone), from, to, seconds, rate);
}

int finishFrameRun(const HostOptions& options, int exitCode) {
    if (options.frameLimit != 0) reportFrameRate();
    if (!options.screenshotPath.empty()) {
        std::string error;
        if (!writeScreenshot(options.screenshotPath, error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_SCREENSHOT_FAILED;
        }
    }
    return exitCode;
}
