#include "child_process.h"
#include "fixture_files.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/keyboard_source.h"
#include "host/load_command.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/rewind.h"
#include "host/sound_and_tape.h"
#include "host/state_actions.h"
#include "host/window_run.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What the stubbed chooser returns and what it was offered.
QString chooserAnswer;
std::vector<QString> chooserOffered;

QString stubChooser(QWidget* owner, const QString& previousChoice) {
    EXPECT_EQ(owner, mainWindow) << "the main window owns the chooser";
    EXPECT_TRUE(framesPaused()) << "frames stand still while the chooser is open";
    chooserOffered.push_back(previousChoice);
    return chooserAnswer;
}

// The stubbed chooser of the state commands: what it returns, and what it was asked.
QString stateChooserAnswer;
std::vector<std::pair<bool, QString>> stateChooserAsked; // saving, suggestion

QString stubStateChooser(QWidget* owner, bool saving, const QString& suggestion) {
    EXPECT_EQ(owner, mainWindow);
    EXPECT_TRUE(framesPaused()) << "frames stand still while the chooser is open";
    stateChooserAsked.emplace_back(saving, suggestion);
    return stateChooserAnswer;
}

struct MessageBoxSeen {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

// Reads and closes the next message box once it is shown.
void closeNextMessageBox(MessageBoxSeen& seen) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        box->done(QMessageBox::Ok);
        poll->deleteLater();
    });
    poll->start(10);
}

void processEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("window");
        options.romPath = scratch + "/vzrom.v20";
        options.fontPath = scratch + "/vz200.fnt";
        ASSERT_TRUE(createMainWindow(1));
        initPacing(frameRun.pacing, steadyPacingClock());
        ASSERT_EQ(createKeyboardDevice(mainWindow), 0);
        powerOnWithFallbacks(options);
        setUpFrameRun(options, false);
        appActive = true;
        setProgramFileChooser(stubChooser);
        setStateFileChooser(stubStateChooser);
        stateChooserAnswer.clear();
        stateChooserAsked.clear();
        chooserOffered.clear();
        programFileName.clear();
    }

    void TearDown() override {
        stopFrameTimer();
        setProgramFileChooser(chooseWithOpenDialog);
        setStateFileChooser(chooseStateWithDialog);
        destroyMainWindow();
        std::filesystem::remove_all(scratch);
    }

    QAction* command(int id) {
        for (QAction* menuAction : mainWindow->menuBar()->actions()) {
            for (QAction* action : menuAction->menu()->actions()) {
                if (action->data().toInt() == id) return action;
            }
        }
        ADD_FAILURE() << "no menu item with command id " << id;
        return nullptr;
    }

    void sendKey(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(mainWindow->centralWidget(), &event);
    }

    std::string writeProgram(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = scratch + "/" + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    std::string scratch;
    HostOptions options;
};

TEST_F(WindowTest, TitleMenuAndFixedSize) {
    EXPECT_EQ(mainWindow->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator");
    std::vector<std::string> seen;
    for (QAction* menuAction : mainWindow->menuBar()->actions()) {
        for (QAction* action : menuAction->menu()->actions()) {
            EXPECT_FALSE(action->isSeparator());
            EXPECT_TRUE(action->isEnabled());
            seen.push_back(menuAction->text().toStdString() + "/" + action->text().toStdString() + "/" +
                           std::to_string(action->data().toInt()));
        }
    }
    const std::vector<std::string> wanted = {
        "File/Load/40001",        "File/Save/40009",         "File/Load state.../40012",
        "File/Exit/40004",        "Options/Sound/40008",     "Options/Graphics/40003",
        "Options/Keyboard/40010", "Options/Joysticks/40006", "Options/Memory/40011",
        "Help/About/40007",
    };
    EXPECT_EQ(seen, wanted);

    QWidget* view = mainWindow->centralWidget();
    EXPECT_EQ(view->width(), 321);
    EXPECT_EQ(view->height(), 241);
    EXPECT_EQ(mainWindow->minimumSize(), mainWindow->maximumSize()) << "the window is not resizable";
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(mainWindow->windowIcon().isNull());
}

TEST_F(WindowTest, ScaleFromTheScreen) {
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {{800, 600, 1},   {1366, 728, 2},  {1280, 990, 2}, {1920, 1050, 3},
                          {2560, 1400, 4}, {3840, 2100, 6}, {200, 100, 1},  {20000, 20000, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(scaleForScreen(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
}

TEST_F(WindowTest, ItemsOtherThanLoadAndTheStatesChangeNothing) {
    std::vector<uint8_t> memoryBefore(hostMachine.memoryImage,
                                      hostMachine.memoryImage + sizeof hostMachine.memoryImage);
    CpuState cpuBefore = hostMachine.cpu;
    for (int id : {40004, 40008, 40003, 40010, 40006, 40011, 40007}) {
        if (QAction* action = command(id)) action->trigger();
        processEventsFor(10);
        ASSERT_NE(mainWindow, nullptr) << "command " << id << " ended the program";
        EXPECT_TRUE(mainWindow->isVisible()) << "command " << id;
    }
    EXPECT_TRUE(chooserOffered.empty());
    EXPECT_EQ(std::memcmp(memoryBefore.data(), hostMachine.memoryImage, sizeof hostMachine.memoryImage), 0);
    EXPECT_EQ(hostMachine.cpu.PC, cpuBefore.PC);
}

TEST_F(WindowTest, LoadRunsAMachineCodeFileFromTheChooser) {
    // DI, then JR $ at 0x8000: the next frame runs there and stays.
    chooserAnswer = QString::fromStdString(writeProgram("spin.vz", vzFile(0xF1, 0x8000, {0xF3, 0x18, 0xFE})));
    command(COMMAND_LOAD)->trigger();
    EXPECT_EQ(hostMachine.memoryImage[0x8000], 0xF3);
    EXPECT_EQ(hostMachine.memoryImage[0x8001], 0x18);
    EXPECT_EQ(hostMachine.memoryImage[0x8002], 0xFE);
    EXPECT_EQ(hostMachine.cpu.PC, 0x8000);
    EXPECT_FALSE(framesPaused()) << "frames run again after the chooser";
    frameStep();
    EXPECT_EQ(hostMachine.cpu.PC, 0x8001) << "the frame ran the loaded program";

    // The second Load offers the first choice again; cancelling it changes nothing.
    chooserAnswer.clear();
    hostMachine.memoryImage[0x8000] = 0x00;
    command(COMMAND_LOAD)->trigger();
    ASSERT_EQ(chooserOffered.size(), 2u);
    EXPECT_TRUE(chooserOffered[0].isEmpty());
    EXPECT_EQ(chooserOffered[1].toStdString(), scratch + "/spin.vz");
    EXPECT_EQ(hostMachine.memoryImage[0x8000], 0x00);
    EXPECT_EQ(hostMachine.cpu.PC, 0x8001);
}

TEST_F(WindowTest, FailedLoadShowsTheErrorAndChangesNothing) {
    std::vector<uint8_t> memoryBefore(hostMachine.memoryImage,
                                      hostMachine.memoryImage + sizeof hostMachine.memoryImage);
    uint16_t pcBefore = hostMachine.cpu.PC;
    const std::string shortFile = writeProgram("short.vz", {0x56, 0x5A, 0x46, 0x4F, 0xF1});
    chooserAnswer = QString::fromStdString(shortFile);
    MessageBoxSeen box;
    closeNextMessageBox(box);
    command(COMMAND_LOAD)->trigger();
    ASSERT_TRUE(box.seen) << "no message box for a file shorter than the header";
    EXPECT_EQ(box.title.toStdString(), "Pelmo");
    EXPECT_NE(box.text.toStdString().find("short.vz"), std::string::npos) << box.text.toStdString();
    EXPECT_EQ(box.parent, mainWindow);
    EXPECT_EQ(std::memcmp(memoryBefore.data(), hostMachine.memoryImage, sizeof hostMachine.memoryImage), 0);
    EXPECT_EQ(hostMachine.cpu.PC, pcBefore);
    EXPECT_EQ(programFileName.toStdString(), shortFile) << "the failed choice is still offered next time";
}

TEST_F(WindowTest, KeyEventsReachTheKeyboardRows) {
    struct Step {
        QEvent::Type type;
        int key;
        bool autoRepeat;
        uint8_t row1, row4;
    };
    const Step steps[] = {
        {QEvent::KeyPress, Qt::Key_A, false, 0x2F, 0x3B},
        {QEvent::KeyRelease, Qt::Key_A, true, 0x2F, 0x3B}, // auto-repeat: still held
        {QEvent::KeyRelease, Qt::Key_A, false, 0x3F, 0x3B},
        {QEvent::KeyPress, Qt::Key_Left, false, 0x3B, 0x1B}, // CTRL and M
        {QEvent::KeyRelease, Qt::Key_Left, false, 0x3F, 0x3B},
        {QEvent::KeyPress, Qt::Key_Backspace, false, 0x3B, 0x1B},
        {QEvent::KeyRelease, Qt::Key_Backspace, false, 0x3F, 0x3B},
    };
    int index = 0;
    for (const Step& step : steps) {
        sendKey(step.type, step.key, step.autoRepeat);
        for (int scan = 0; scan < TAP_SCANS; ++scan)
            frameStep(); // past the shortest tap
        EXPECT_EQ(hostMachine.keyboardRows[1], step.row1) << "step " << index;
        EXPECT_EQ(hostMachine.keyboardRows[4], step.row4) << "step " << index;
        ++index;
    }
}

TEST_F(WindowTest, KeysAreLetGoWhenTheViewLosesTheKeyboard) {
    sendKey(QEvent::KeyPress, Qt::Key_A);
    frameStep();
    ASSERT_EQ(hostMachine.keyboardRows[1], 0x2F);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(mainWindow->centralWidget(), &focusOut);
    frameStep();
    EXPECT_EQ(hostMachine.keyboardRows[1], 0x3F);
}

TEST_F(WindowTest, InactiveApplicationKeepsTheLastRows) {
    sendKey(QEvent::KeyPress, Qt::Key_A);
    for (int scan = 0; scan < TAP_SCANS; ++scan)
        frameStep();
    appActive = false;
    sendKey(QEvent::KeyRelease, Qt::Key_A);
    frameStep();
    EXPECT_EQ(hostMachine.keyboardRows[1], 0x2F) << "no scan while another application is active";
    appActive = true;
    frameStep();
    EXPECT_EQ(hostMachine.keyboardRows[1], 0x3F);
}

TEST_F(WindowTest, ActivationDecidesWhetherKeysAreScanned) {
    followApplicationActivation();
    sendKey(QEvent::KeyPress, Qt::Key_A);
    frameStep();
    ASSERT_EQ(hostMachine.keyboardRows[1], 0x2F);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(appActive);
    frameStep();
    EXPECT_EQ(hostMachine.keyboardRows[1], 0x2F) << "the rows keep the last scan while inactive";
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(appActive);
    frameStep();
    EXPECT_EQ(hostMachine.keyboardRows[1], 0x3F) << "A was let go in another application";
}

TEST_F(WindowTest, OpenDialogHasTheLoadSettings) {
    const std::string previous = writeProgram("previous.vz", vzFile(0xF0, 0x7AE9, {}));
    QString title, suffix, selected;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        suffix = dialog->defaultSuffix();
        mode = dialog->fileMode();
        const QStringList files = dialog->selectedFiles();
        EXPECT_EQ(files.value(0).toStdString(), previous) << "the previous choice is offered";
        dialog->reject();
        poll->deleteLater();
    });
    poll->start(10);
    EXPECT_TRUE(chooseWithOpenDialog(mainWindow, QString::fromStdString(previous)).isEmpty()) << "cancelled";
    EXPECT_EQ(title.toStdString(), "Open VZ File");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toStdString(), "VZ Files (*.vz)");
    EXPECT_EQ(filters[1].toStdString(), "All Files (*)");
    EXPECT_EQ(selected.toStdString(), "VZ Files (*.vz)");
    EXPECT_EQ(suffix.toStdString(), "vz");
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

TEST_F(WindowTest, FramesRunWhenIdleAndStandStillWhileAMenuIsOpen) {
    setUpFrameRun(options, true);
    startFrameTimer();
    processEventsFor(150);
    int64_t running = frameRun.framesDone;
    EXPECT_GE(running, 1) << "about 7 frames in 150 ms at 50 per second";
    EXPECT_LE(running, 9) << "pacing holds the frames to 50 per second";

    QMenu* fileMenu = mainWindow->menuBar()->actions().first()->menu();
    fileMenu->popup(mainWindow->mapToGlobal(QPoint(10, 10)));
    processEventsFor(20);
    ASSERT_TRUE(framesPaused()) << "the open menu pauses the frames";
    int64_t atOpen = frameRun.framesDone;
    processEventsFor(150);
    EXPECT_EQ(frameRun.framesDone, atOpen) << "no frame while the menu is open";
    fileMenu->hide();
    processEventsFor(150);
    EXPECT_FALSE(framesPaused());
    EXPECT_GT(frameRun.framesDone, atOpen) << "frames go on after the menu closed";
}

TEST_F(WindowTest, ClosingTheWindowReleasesTheKeyboardOnce) {
    EXPECT_TRUE(keyboardSource.created);
    mainWindow->close();
    processEventsFor(20);
    EXPECT_EQ(mainWindow, nullptr) << "closing destroys the window";
    EXPECT_FALSE(keyboardSource.created);
    shutdownHost(); // the second call after the loop has ended
    EXPECT_FALSE(keyboardSource.created);
}

TEST(KeyboardError, BoxHasTheSystemTextAndNoOwner) {
    MessageBoxSeen box;
    closeNextMessageBox(box);
    showKeyboardError();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text.toStdString(), "Error Initializing DirectInput");
    EXPECT_EQ(box.title.toStdString(), "Pelmo");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.parent, nullptr);
}

TEST(WindowRun, EndsWithExitCodeOneAndTheLastFrame) {
    std::string scratch = makeScratchDirectory("window-run");
    HostOptions options;
    options.romPath = scratch + "/vzrom.v20";
    options.fontPath = scratch + "/vz200.fnt";
    options.programFile = scratch + "/keys.vz";
    options.loadAfterFrames = 1;
    options.frameLimit = 10;
    options.screenshotPath = scratch + "/last.png";
    ASSERT_TRUE(writeBytes(options.programFile, keyMatrixProgram()));
    EXPECT_EQ(runWindowed(options), 1);
    EXPECT_EQ(frameRun.framesDone, 10);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(hostMachine.outputLatch, 0x08) << "the program of the command line ran";
    EXPECT_EQ(programFileName.toStdString(), std::filesystem::absolute(options.programFile).string())
        << "the next File / Load offers the file of the command line";
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
    std::filesystem::remove_all(scratch);
}

// F9 has no VZ key: it starts the tape from its beginning, before its scheduled start as well.
TEST_F(WindowTest, F9StartsTheTapeFromItsBeginning) {
    // 100 samples above the centre, then low: high for the first 16236 T-states of the tape.
    std::vector<uint8_t> tape(22050, 50);
    std::fill(tape.begin(), tape.begin() + 100, 200);
    options.tapePath = writeProgram("tape.pcm", tape);
    std::string error;
    ASSERT_TRUE(startSoundAndTape(options, error)) << error;
    hostMachine.keyboardRows[0] = 0x3F;
    auto cassetteBit = [] {
        runningMachine = &hostMachine;
        return (readMemory(0x68FE) & 0x40) != 0;
    };
    frameStep();
    EXPECT_TRUE(tapeWaitingToStart()) << "the schedule starts it only at --load-after";
    EXPECT_FALSE(cassetteBit());

    sendKey(QEvent::KeyPress, Qt::Key_F9);
    sendKey(QEvent::KeyRelease, Qt::Key_F9);
    EXPECT_FALSE(tapeWaitingToStart());
    EXPECT_TRUE(cassetteBit()) << "the first samples play";
    frameStep();
    EXPECT_FALSE(cassetteBit()) << "a frame later the tape is past them";
    sendKey(QEvent::KeyPress, Qt::Key_F9);
    sendKey(QEvent::KeyRelease, Qt::Key_F9);
    EXPECT_TRUE(cassetteBit()) << "F9 again: from the beginning";
    EXPECT_TRUE(finishSoundAndTape());
}

} // namespace

// DI / loop: INC (HL) / JR loop, with HL at 0x9000 from power-on's 0: the byte at HL counts.
TEST_F(WindowTest, SaveAndLoadStateGoThroughTheChooserAndChangeNothingOnFailure) {
    chooserAnswer =
        QString::fromStdString(writeProgram("count.vz", vzFile(0xF1, 0x8000, {0xF3, 0x34, 0x18, 0xFD})));
    command(COMMAND_LOAD)->trigger();
    hostMachine.cpu.HL = 0x9000;
    for (int frame = 0; frame < 3; ++frame)
        frameStep();
    const uint8_t counted = hostMachine.memoryImage[0x9000];
    const CpuState cpuSaved = hostMachine.cpu;
    stateChooserAnswer = QString::fromStdString(scratch + "/count.vzs");
    command(COMMAND_SAVE)->trigger();
    ASSERT_EQ(stateChooserAsked.size(), 1u);
    EXPECT_TRUE(stateChooserAsked[0].first);
    EXPECT_EQ(stateChooserAsked[0].second.toStdString(), scratch + "/count.vzs") << "named after the program";
    ASSERT_TRUE(std::filesystem::exists(scratch + "/count.vzs"));

    frameStep();
    ASSERT_NE(hostMachine.memoryImage[0x9000], counted);
    command(COMMAND_LOAD_STATE)->trigger();
    ASSERT_EQ(stateChooserAsked.size(), 2u);
    EXPECT_FALSE(stateChooserAsked[1].first);
    EXPECT_EQ(hostMachine.memoryImage[0x9000], counted);
    EXPECT_EQ(hostMachine.cpu.PC, cpuSaved.PC);
    EXPECT_FALSE(framesPaused());

    // A damaged file: a message box, and the machine goes on as it was.
    std::string damaged = readWholeFile(scratch + "/count.vzs");
    damaged[20000] ^= 1;
    ASSERT_TRUE(writeBytes(scratch + "/damaged.vzs", std::vector<uint8_t>(damaged.begin(), damaged.end())));
    frameStep();
    const uint8_t before = hostMachine.memoryImage[0x9000];
    stateChooserAnswer = QString::fromStdString(scratch + "/damaged.vzs");
    MessageBoxSeen box;
    closeNextMessageBox(box);
    command(COMMAND_LOAD_STATE)->trigger();
    EXPECT_TRUE(box.seen);
    EXPECT_NE(box.text.toStdString().find("damaged.vzs: is damaged"), std::string::npos)
        << box.text.toStdString();
    EXPECT_EQ(hostMachine.memoryImage[0x9000], before);

    // Cancelling writes nothing.
    stateChooserAnswer.clear();
    std::filesystem::remove(scratch + "/count.vzs");
    command(COMMAND_SAVE)->trigger();
    EXPECT_FALSE(std::filesystem::exists(scratch + "/count.vzs"));
}

TEST_F(WindowTest, QuickSlotKeysSaveAndLoadTheProgramsSlot) {
    const std::string data = scratch + "/data";
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    chooserAnswer =
        QString::fromStdString(writeProgram("count.vz", vzFile(0xF1, 0x8000, {0xF3, 0x34, 0x18, 0xFD})));
    command(COMMAND_LOAD)->trigger();
    hostMachine.cpu.HL = 0x9000;
    frameStep();
    const uint8_t counted = hostMachine.memoryImage[0x9000];
    sendKey(QEvent::KeyPress, Qt::Key_F5);
    sendKey(QEvent::KeyRelease, Qt::Key_F5);
    EXPECT_EQ(quickSlotPath(), data + "/pelmo/states/count.vzs");
    EXPECT_TRUE(std::filesystem::exists(data + "/pelmo/states/count.vzs"));
    frameStep();
    ASSERT_NE(hostMachine.memoryImage[0x9000], counted);
    sendKey(QEvent::KeyPress, Qt::Key_F7);
    sendKey(QEvent::KeyRelease, Qt::Key_F7);
    EXPECT_EQ(hostMachine.memoryImage[0x9000], counted);
    unsetenv("XDG_DATA_HOME");
}

// Frames of a counting program with the history kept, then the rewind key held: every five
// frames' slots one kept state back, the picture shown; let go, the frames run on from there.
TEST_F(WindowTest, HoldingTheRewindKeyStepsBackAtRealSpeed) {
    chooserAnswer =
        QString::fromStdString(writeProgram("count.vz", vzFile(0xF1, 0x8000, {0xF3, 0x34, 0x18, 0xFD})));
    command(COMMAND_LOAD)->trigger();
    hostMachine.cpu.HL = 0x9000;
    setUpRewind(30);
    std::vector<uint8_t> countAt; // the count after each frame
    std::string error;
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_TRUE(runScheduledFrame(error)) << error;
        keepRewindState();
        countAt.push_back(hostMachine.memoryImage[0x9000]);
    }
    EXPECT_FALSE(rewindInsteadOfFrame()) << "no rewind without the key";
    sendKey(QEvent::KeyPress, REWIND_KEY);
    const int64_t framesBefore = frameRun.framesDone;
    for (int slot = 0; slot < 5 * 3; ++slot)
        EXPECT_TRUE(rewindInsteadOfFrame());
    EXPECT_EQ(frameRun.framesDone, framesBefore) << "no frame runs while rewinding";
    // Three steps: the states kept after frames 40, 35 and 30.
    EXPECT_EQ(hostMachine.memoryImage[0x9000], countAt[29]);
    sendKey(QEvent::KeyRelease, REWIND_KEY);
    EXPECT_FALSE(rewindInsteadOfFrame());
    ASSERT_TRUE(runScheduledFrame(error));
    EXPECT_EQ(hostMachine.memoryImage[0x9000], countAt[30]) << "runs on from the state stepped back to";
    setUpRewind(0);
}
