/*
 * Runs the windowed program from its settings to its exit code. runWindowed works on its own copy
 * of the options, fills the gaps from the settings, then starts one part after another; a step
 * that fails reports its reason and returns an exit code for that kind of failure. The parts share
 * the global desktop record, through which the activation handler also reaches the key state. Once
 * the event loop ends, the window goes first, then the timer and the host, and the outputs are
 * finished last.
 */
#include "host/window_run.h"

#include "host/audio_output.h"
#include "host/debug_session.h"
#include "host/debugger_window.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/input_recording.h"
#include "host/joystick_input.h"
#include "host/load_command.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/output_guard.h"
#include "host/rewind.h"
#include "host/settings_store.h"
#include "host/signal_finish.h"
#include "host/sound_and_tape.h"
#include "host/state_files.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>

void showKeyboardError() {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(KEYBOARD_ERROR_CAPTION),
                    QString::fromLatin1(KEYBOARD_ERROR_TEXT), QMessageBox::Ok);
    box.exec();
}

void followApplicationActivation() {
    // Set before the guard, so a repeated call marks the application active again but does not
    // connect a second handler, which would update the keyboard twice for one change.
    desktop.appActive = true;
    if (desktop.window.followsActivation) return;
    desktop.window.followsActivation = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        desktop.appActive = state == Qt::ApplicationActive;
        updateKeyboardAcquisition(desktop.session.keys, desktop.appActive);
    });
}

int runWindowed(const HostOptions& options) {
    // The settings give what the command line leaves open; the command line's values are not saved.
    openSettings(options.noSettings);
    HostOptions run = options;
    // Scale 0 stands for "not given": a 3 from the command line stays 3, while 0 takes the saved
    // scale.
    if (run.scale == 0) run.scale = desktop.settings.window.scale;
    // Either side can turn sound on; a command line without it does not silence a saved setting.
    run.sound |= desktop.settings.window.sound;
    applyHardwareSettings(run.hardware);
    setAudioVolume(desktop.settings.window.volumePercent);
    std::string error;
    if (int exitCode = 0; !checkEndOutputs(run, exitCode, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return exitCode;
    }
    if (!startJoysticks(run.hardware, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    std::unique_ptr<MachineState> startState;
    // The state is read only if the replay started. startState stays null when there is nothing to
    // restore, which is tested after power-on.
    if (!startReplay(run, error) || !readStartState(run, startState, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_LOAD_FAILED;
    }
    if (!startSoundAndTape(run, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_SOUND_FILE_FAILED;
    }
    // From here on the sound and tape files are open, so a failing start-up step has to finish
    // them before it returns.
    if (!startDebugSession(run.debug, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        finishSoundAndTape();
        return EXIT_SOUND_FILE_FAILED;
    }
    installDebugger();
    if (!createMainWindow(run.scale, desktop.settings.window.fullScreen)) {
        finishSoundAndTape();
        return EXIT_START_FAILED;
    }
    initPacing(desktop.frameRun.pacing, steadyPacingClock());
    desktop.frameRun.pacing.rest = !options.pacingSpin;
    if (createKeyboardDevice(desktop.session.keys, desktop.window.main != nullptr) < 0) {
        showKeyboardError();
        destroyMainWindow();
        finishSoundAndTape();
        return EXIT_START_FAILED;
    }
    powerOnWithFallbacks(run);
    // Applied after power-on, so that the first frame starts from the restored state and not from
    // the power-on one.
    if (startState) applyHostState(*startState);
    if (!startInputRecording(run, error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        destroyMainWindow();
        finishSoundAndTape();
        return EXIT_STATE_FAILED;
    }
    setUpFrameRun(run, true);
    setUpRewind(run.rewindSeconds);
    startSoundPlayback(run);
    // A file named on the command line is loaded as if chosen with File / Load, so the next Load
    // offers it again.
    if (!options.programFile.empty()) {
        // decodeName reads the bytes in the system's file name encoding. The absolute path keeps
        // naming the same file if the working directory changes.
        desktop.window.programFileName =
            QFileInfo(QFile::decodeName(options.programFile.c_str())).absoluteFilePath();
        showProgramInTitle(desktop.window.programFileName);
    }
    followApplicationActivation();
    quitEventLoopOnStopSignal();
    startFrameTimer();
    QApplication::exec();
    // A stop signal ends the event loop with the window still open (a modal dialog's loop
    // included); it closes now as the close button would have closed it.
    destroyMainWindow();
    stopFrameTimer();
    shutdownHost();
    // The run's own exit code is taken first, but a debug session that fails to finish replaces
    // it.
    const int exitCode = finishFrameRun(run, EXIT_WINDOW_CLOSED);
    if (!finishDebugSession(error)) {
        std::fprintf(stderr, "pelmo: %s\n", error.c_str());
        return EXIT_SOUND_FILE_FAILED;
    }
    return exitCode;
}
