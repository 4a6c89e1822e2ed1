// Pelmo, the VZ200/VZ300 emulator: the command line picks the desktop window or the headless
// runner; everything else lives in the files named after it.
#include "host/headless_run.h"
#include "host/host_options.h"
#include "host/licence_text.h"
#include "host/output_guard.h"
#include "host/signal_finish.h"
#include "host/window_run.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// On Linux Qt ends the process itself when it finds no display server; say what to do instead
// and fail the way a window that cannot be created fails. Other systems always have their own
// window system, so the check applies on Linux only.
bool displayAvailable() {
#ifdef __linux__
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return true;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
#else
    return true;
#endif
}

// The handler Qt had before ours, which ours hands the other messages to: Qt's own, of the
// process rather than of a run, so it stays outside the desktop's record.
QtMessageHandler qtMessages = nullptr;

// Qt aborts the process when its platform plugin cannot connect to the display (a display
// that is named but not running, an unknown platform); that is a window that cannot be
// created, which ends with -1 like the missing display above.
void endWhenTheWindowCannotOpen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (qtMessages != nullptr) qtMessages(type, context, text);
        return;
    }
    std::fprintf(stderr,
                 "%s\npelmo: the window cannot be opened: Qt found no display to use; "
                 "--headless runs without one\n",
                 text.toLocal8Bit().constData());
    std::_Exit(EXIT_START_FAILED);
}

// Qt's PulseAudio backend reports a missing sound server in its own words; Pelmo says the same
// in one line of its own (audio_output.cpp), so those lines are not shown.
void hideAudioServiceNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("PulseAudioService: "))) return;
    if (qtMessages != nullptr) qtMessages(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string message;
    switch (parseHostOptions(argc, argv, options, message)) {
    case OptionsOutcome::Help: std::fputs(usageText(), stdout); return EXIT_DONE;
    case OptionsOutcome::Version:
        std::printf("pelmo %s\n%s: see LICENSE\n", PELMO_VERSION, LICENCE_LINE);
        return EXIT_DONE;
    case OptionsOutcome::Error:
        std::fprintf(stderr, "pelmo: %s\nTry 'pelmo --help' for more information.\n", message.c_str());
        return EXIT_USAGE;
    case OptionsOutcome::Run: break;
    }
    if (!checkCommandLineFiles(options, message)) {
        std::fprintf(stderr, "pelmo: %s\n", message.c_str());
        return EXIT_USAGE;
    }
    catchStopSignals();
    if (options.headless) {
        const int status = runHeadless(options);
        endByPendingSignal();
        return status;
    }
    if (!displayAvailable()) {
        std::fputs("pelmo: no display to open the window on (DISPLAY is not set); "
                   "--headless runs without one\n",
                   stderr);
        return EXIT_START_FAILED;
    }
    qtMessages = qInstallMessageHandler(endWhenTheWindowCannotOpen);
    QApplication application(argc, argv);
    qInstallMessageHandler(hideAudioServiceNoise);
    const int status = runWindowed(options);
    endByPendingSignal();
    return status;
}
