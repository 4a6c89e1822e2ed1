#include "host/headless_run.h"

#include "host/frame_loop.h"
#include "host/keyboard_source.h"
#include "host/machine_start.h"
#include "host/screenshot.h"

#include <cstdio>

int runHeadless(const HostOptions& options) {
    createHeadlessKeyboard();
    powerOnWithFallbacks(options);
    setUpFrameRun(options, false);
    while (!frameLimitReached()) {
        std::string error;
        if (!runScheduledFrame(error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_LOAD_FAILED;
        }
    }
    if (options.frameLimit != 0) reportFrameRate();
    if (!options.screenshotPath.empty()) {
        std::string error;
        if (!writeScreenshot(options.screenshotPath, error)) {
            std::fprintf(stderr, "pelmo: %s\n", error.c_str());
            return EXIT_SCREENSHOT_FAILED;
        }
    }
    releaseKeyboardDevice();
    return EXIT_DONE;
}
