/*
 * Drives the window as a user would, by triggering menu items, sending key events and answering
 * dialogs, and then reads the result from the global desktop: the machine's memory and registers,
 * the keyboard rows, the frame count and the window itself. Most tests call frameStep() or
 * runScheduledFrame() themselves, so they depend on no clock; the one on pacing starts the real
 * frame timer. Modal dialogs block their caller, so a timer that inspects and closes them is set
 * before they open. The WindowRun tests go through runWindowed() instead, a whole run from options
 * to exit code.
 */
#include "child_process.h"
#include "fixture_files.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/input_recording.h"
#include "host/load_command.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/rewind.h"
#include "host/sound_and_tape.h"
#include "host/window_run.h"
#include "machine/address_space.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST_F(WindowTest, TitleMenusAndSize) {
    EXPECT_EQ(desktop.window.main->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator");
    // The items of menu 101 come first in their menus, with their texts and command ids.
    std::vector<std::string> first;
    std::vector<std::string> menus;
    for (QAction* menuAction : desktop.window.main->menuBar()->actions()) {
        menus.push_back(menuAction->text().toStdString());
        for (QAction* action : menuAction->menu()->actions()) {
            // An item without a command id has no data, which reads as 0. Stopping there keeps
            // just the leading items of each menu; Edit, Machine and Debug begin with an item
            // without an id and so add nothing to the list.
            if (action->data().toInt() == 0) break;
            first.push_back(menuAction->text().toStdString() + "/" + action->text().toStdString() + "/" +
                            std::to_string(action->data().toInt()));
        }
    }
    const std::vector<std::string> wanted = {
        "File/Load/40001",         "File/Save/40009",        "File/Exit/40004",
        "Options/Sound/40008",     "Options/Graphics/40003", "Options/Keyboard/40010",
        "Options/Joysticks/40006", "Options/Memory/40011",   "Help/About/40007",
    };
    EXPECT_EQ(first, wanted);
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "Machine", "Options", "Debug", "Help"}));

    QWidget* view = desktop.window.main->centralWidget();
    EXPECT_EQ(view->width(), 321);
    EXPECT_EQ(view->height(), 241);
    EXPECT_EQ(shownScale(), 1);
    EXPECT_TRUE(desktop.window.main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(desktop.window.main->windowIcon().isNull());
}

// At scale 1 every menu shows on the menu bar, none behind its overflow button or the corner,
// without a tape and with one, whose position then shows in the corner.
TEST_F(WindowTest, EveryMenuShowsAtScaleOne) {
    setWindowScale(1);
    QMenuBar* bar = desktop.window.main->menuBar();
    QWidget* corner = bar->cornerWidget();
    ASSERT_NE(corner, nullptr);
    // The order matters: the tape put in during the second round is not taken out again.
    for (const bool tape : {false, true}) {
        if (tape) {
            std::string error;
            ASSERT_TRUE(insertTape(writeProgram("tape.pcm", std::vector<uint8_t>(22050, 50)), 22050, error))
                << error;
            // The corner appears when the event loop gets to it, not within insertTape(), so the
            // test has to wait for it.
            EXPECT_TRUE(processEventsUntil([&] { return !corner->isHidden(); })) << "the tape's corner shows";
        }
        processEventsFor(20);
        ASSERT_EQ(corner->isVisible(), tape) << "the corner shows only while a tape is in";
        // The right-hand limit for the menus: the window's edge, or the left edge of the corner
        // once that takes up room.
        const int room = tape ? corner->geometry().left() : bar->width();
        for (QAction* menu : bar->actions()) {
            const QRect at = bar->actionGeometry(menu);
            EXPECT_FALSE(at.isEmpty()) << menu->text().toStdString();
            EXPECT_LE(at.right(), room) << menu->text().toStdString() << (tape ? " with a tape" : "");
        }
        // Qt's own name for the button that holds the menus that do not fit. If there is no such
        // button, nothing can be hidden behind it.
        if (auto* overflow = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"))) {
            EXPECT_FALSE(overflow->isVisible()) << (tape ? "with a tape" : "without a tape");
        }
    }
    EXPECT_EQ(desktop.window.main->centralWidget()->height(), 241) << "only wider, if at all";
}

TEST_F(WindowTest, ScaleFromTheScreen) {
    struct Case {
        int width, height, scale;
    };
    // The last two cases are the ends of the range: a screen smaller than the picture still gives
    // 1, and a huge one gives no more than 8.
    const Case cases[] = {{800, 600, 1},   {1366, 728, 2},  {1280, 990, 2}, {1920, 1050, 3},
                          {2560, 1400, 4}, {3840, 2100, 6}, {200, 100, 1},  {20000, 20000, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(scaleForScreen(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
    // --scale too large for the screen: the largest whole window, title and menu bar included.
    const Case fitting[] = {{1024, 768, 2}, {1366, 768, 2}, {1920, 1080, 4}, {3840, 2160, 8}, {300, 200, 1}};
    for (const Case& c : fitting)
        EXPECT_EQ(largestScaleThatFits(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST_F(WindowTest, AScaleTooLargeForTheScreenIsCutToTheLargestThatFits) {
    // SetUp() has already made a window at scale 1; it has to go before another is created.
    destroyMainWindow();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // On a screen with room for scale 8 nothing would be cut, and the check below would show
    // nothing.
    ASSERT_LT(largestScaleThatFits(screen.width(), screen.height()), 8) << "the test screen is too large";
    ASSERT_TRUE(createMainWindow(8));
    EXPECT_EQ(windowScale(), largestScaleThatFits(screen.width(), screen.height()));
}

// Made larger (maximised, full screen) the view shows the frame at the largest whole scale that
// fits, centred, every frame pixel a sharp square of that size.
TEST_F(WindowTest, ALargerWindowShowsTheFrameScaledUpAndCentred) {
    // The multiplier scatters the index over the 24 colour bits, so neighbouring pixels get
    // different colours and a shift by a single pixel is noticed. The alpha byte is set to FF
    // because QImage gives it back that way for an RGB32 image.
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i)
        desktop.session.machine.frameBitmap[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    showFrameInWindow(nullptr, desktop.session.machine.frameBitmap);
    QWidget* view = desktop.window.main->centralWidget();
    view->resize(1100, 800);
    // Scale 3 needs 963 x 723, scale 4 would need 1284 x 964, more than the 1100 x 800 of the
    // view.
    EXPECT_EQ(shownScale(), 3);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Half of what is left over, (1100 - 963) / 2 = 68 and (800 - 723) / 2 = 38, plus one frame
    // pixel of 3 for the black edge at the left and top. The picture therefore starts at 71, 41.
    const int left = (1100 - 321 * 3) / 2 + 3, top = (800 - 241 * 3) / 2 + 3;
    EXPECT_EQ(shown.pixel(left - 1, top - 1) & 0xFFFFFFu, 0u) << "black around the picture";
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const uint32_t wanted = desktop.session.machine.frameBitmap[y * FRAME_WIDTH + x];
            // Opposite corners of the 3 x 3 square. Smooth scaling would mix the neighbours'
            // colours into them, so both having the exact colour shows that the edges are sharp.
            for (int corner : {0, 2}) {
                ASSERT_EQ(shown.pixel(left + 3 * x + corner, top + 3 * y + corner), wanted)
                    << "frame pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(WindowTest, LoadRunsAMachineCodeFileFromTheChooser) {
    // DI, then JR $ at 0x8000: the next frame runs there and stays.
    chooserAnswer = QString::fromStdString(writeProgram("spin.vz", vzFile(0xF1, 0x8000, {0xF3, 0x18, 0xFE})));
    // The stub chooser returns at once, so the load is finished when trigger() returns.
    command(COMMAND_LOAD)->trigger();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0xF3);
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8001], 0x18);
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8002], 0xFE);
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8000);
    EXPECT_FALSE(framesPaused()) << "frames run again after the chooser";
    frameStep();
    // DI takes one byte, so the jump stands at 0x8001; its distance FE is -2, back to itself.
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8001) << "the frame ran the loaded program";

    // The second Load offers the first choice again; cancelling it changes nothing.
    chooserAnswer.clear();
    // Changes a byte of the loaded program, so that a second load in spite of the cancel would
    // show as F3 here.
    desktop.session.machine.memoryImage[0x8000] = 0x00;
    command(COMMAND_LOAD)->trigger();
    ASSERT_EQ(chooserOffered.size(), 2u);
    EXPECT_TRUE(chooserOffered[0].isEmpty());
    EXPECT_EQ(chooserOffered[1].toStdString(), scratch + "/spin.vz");
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0x00);
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8001);
}

TEST_F(WindowTest, FailedLoadShowsTheErrorAndChangesNothing) {
    // The whole memory is kept, not just the load address, so that a partial load to any place is
    // noticed.
    std::vector<uint8_t> memoryBefore(desktop.session.machine.memoryImage,
                                      desktop.session.machine.memoryImage +
                                          sizeof desktop.session.machine.memoryImage);
    uint16_t pcBefore = desktop.session.machine.cpu.PC;
    const std::string shortFile = writeProgram("short.vz", {0x56, 0x5A, 0x46, 0x4F, 0xF1});
    chooserAnswer = QString::fromStdString(shortFile);
    MessageBoxSeen box;
    // Must come before trigger(), which does not return until the box is closed.
    closeNextMessageBox(box);
    command(COMMAND_LOAD)->trigger();
    ASSERT_TRUE(box.seen) << "no message box for a file shorter than the header";
    EXPECT_EQ(box.title.toStdString(), "Pelmo");
    EXPECT_NE(box.text.toStdString().find("short.vz"), std::string::npos) << box.text.toStdString();
    EXPECT_EQ(box.parent, desktop.window.main);
    EXPECT_EQ(std::memcmp(memoryBefore.data(), desktop.session.machine.memoryImage,
                          sizeof desktop.session.machine.memoryImage),
              0);
    EXPECT_EQ(desktop.session.machine.cpu.PC, pcBefore);
    EXPECT_EQ(desktop.window.programFileName.toStdString(), shortFile)
        << "the failed choice is still offered next time";
}

TEST_F(WindowTest, KeyEventsReachTheKeyboardRows) {
    struct Step {
        QEvent::Type type;
        int key;
        bool autoRepeat;
        uint8_t row1, row4;
    };
    // Rows are active low with six keys each, so 3F is a row with nothing held. A clears bit 4 of
    // row 1 (2F). Left and Backspace are typed on a VZ with CTRL, bit 2 of row 1 (3B), together
    // with M, bit 5 of row 4 (1F), so one host key must change two rows and let go of both.
    const Step steps[] = {
        {QEvent::KeyPress, Qt::Key_A, false, 0x2F, 0x3F},
        {QEvent::KeyRelease, Qt::Key_A, true, 0x2F, 0x3F}, // auto-repeat: still held
        {QEvent::KeyRelease, Qt::Key_A, false, 0x3F, 0x3F},
        {QEvent::KeyPress, Qt::Key_Left, false, 0x3B, 0x1F}, // CTRL and M
        {QEvent::KeyRelease, Qt::Key_Left, false, 0x3F, 0x3F},
        {QEvent::KeyPress, Qt::Key_Backspace, false, 0x3B, 0x1F},
        {QEvent::KeyRelease, Qt::Key_Backspace, false, 0x3F, 0x3F},
    };
    int index = 0;
    for (const Step& step : steps) {
        sendKey(step.type, step.key, step.autoRepeat);
        // A tap is held for at least TAP_SCANS scans, so a release need not show in the very next
        // frame.
        for (int scan = 0; scan < TAP_SCANS; ++scan)
            frameStep(); // past the shortest tap
        EXPECT_EQ(desktop.session.machine.keyboardRows[1], step.row1) << "step " << index;
        EXPECT_EQ(desktop.session.machine.keyboardRows[4], step.row4) << "step " << index;
        ++index;
    }
}

TEST_F(WindowTest, KeysAreLetGoWhenTheViewLosesTheKeyboard) {
    sendKey(QEvent::KeyPress, Qt::Key_A);
    frameStep();
    ASSERT_EQ(desktop.session.machine.keyboardRows[1], 0x2F);
    // Sent in place of a key release, which a view without the focus would not get. One frame must
    // be enough to clear the row, with no wait for the shortest tap as in the test before.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(desktop.window.main->centralWidget(), &focusOut);
    frameStep();
    EXPECT_EQ(desktop.session.machine.keyboardRows[1], 0x3F);
}

TEST_F(WindowTest, InactiveApplicationKeepsTheLastRows) {
    desktop.appActive = false;
    // A frame with the application inactive from the start: the rows have no scan behind them yet
    // and must not read as keys held down.
    frameStep();
    EXPECT_EQ(readKeyboardMatrix(desktop.session.machine, 0x6800), 0x3F)
        << "never scanned, every key reads as up";
    desktop.appActive = true;
    sendKey(QEvent::KeyPress, Qt::Key_A);
    // The shortest tap is used up while the key is held, so that after the release a single scan
    // is enough to show it as up.
    for (int scan = 0; scan < TAP_SCANS; ++scan)
        frameStep();
    desktop.appActive = false;
    sendKey(QEvent::KeyRelease, Qt::Key_A);
    frameStep();
    EXPECT_EQ(desktop.session.machine.keyboardRows[1], 0x2F) << "no scan while another application is active";
    desktop.appActive = true;
    frameStep();
    EXPECT_EQ(desktop.session.machine.keyboardRows[1], 0x3F);
}

// A notice that goes to stderr shows in the status bar too; the first one makes the window grow by
// the bar, so that the picture keeps its scale.
TEST_F(WindowTest, NoticesShowInTheStatusBarToo) {
    auto* bar = desktop.window.main->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr) << "the fixture's power-on found no ROM file, which is a notice";
    // The notice came during SetUp(), so the window must already have kept it before any test code
    // ran.
    EXPECT_TRUE(bar->currentMessage().endsWith("using Pelmo's built-in open character set instead"))
        << bar->currentMessage().toStdString();
    // DI / LD A,1Ch / OUT (20h),A / JR $: extended graphics the run lacks.
    std::string error;
    ASSERT_TRUE(loadVzFile(
        desktop.session.machine,
        writeProgram("port.vz", vzFile(0xF1, 0x8000, {0xF3, 0x3E, 0x1C, 0xD3, 0x20, 0x18, 0xFE})), error))
        << error;
    // Capture begins after the load and covers just the one frame, so the text printed must be
    // exactly this notice.
    testing::internal::CaptureStderr();
    runScheduledFrame(error);
    const std::string printed = testing::internal::GetCapturedStderr();
    const QString wanted =
        "the program uses the extended graphics of port 0x20; run with --extended-graphics";
    EXPECT_EQ(printed, "pelmo: " + wanted.toStdString() + "\n");
    EXPECT_EQ(bar->currentMessage(), wanted);
    // If the bar had taken its height from the view, the picture would no longer fit at its scale.
    EXPECT_EQ(shownScale(), 1);
}

TEST_F(WindowTest, ActivationDecidesWhetherKeysAreScanned) {
    followApplicationActivation();
    sendKey(QEvent::KeyPress, Qt::Key_A);
    frameStep();
    ASSERT_EQ(desktop.session.machine.keyboardRows[1], 0x2F);
    // Emitting the signal by hand stands in for the desktop's change of application, which the
    // offscreen platform does not bring about by itself.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(desktop.appActive);
    frameStep();
    EXPECT_EQ(desktop.session.machine.keyboardRows[1], 0x2F) << "the rows keep the last scan while inactive";
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(desktop.appActive);
    // No release event was ever sent for A. Becoming active again must therefore let go of the
    // keys by itself, or the key would stay down.
    frameStep();
    EXPECT_EQ(desktop.session.machine.keyboardRows[1], 0x3F) << "A was let go in another application";
}

TEST_F(WindowTest, OpenDialogHasTheLoadSettings) {
    const std::string previous = writeProgram("previous.vz", vzFile(0xF0, 0x7AE9, {}));
    QString title, suffix, selected;
    QStringList filters;
    // Starts with a mode the dialog must not have, so a dialog that was never inspected fails the
    // check below.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        // The dialog is modal and runs an event loop of its own, in which this timer fires. Until
        // it is open there is no active modal widget and the timer just tries again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        suffix = dialog->defaultSuffix();
        mode = dialog->fileMode();
        const QStringList files = dialog->selectedFiles();
        EXPECT_EQ(files.value(0).toStdString(), previous) << "the previous choice is offered";
        // Rejecting is the user's cancel; it ends the blocked call below, which must then return
        // an empty name.
        dialog->reject();
        poll->deleteLater();
    });
    poll->start(10);
    EXPECT_TRUE(chooseWithOpenDialog(desktop.window.main, QString::fromStdString(previous)).isEmpty())
        << "cancelled";
    EXPECT_EQ(title.toStdString(), "Open VZ File");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toStdString(), "VZ Files (*.vz)");
    EXPECT_EQ(filters[1].toStdString(), "All Files (*)");
    EXPECT_EQ(selected.toStdString(), "VZ Files (*.vz)");
    EXPECT_EQ(suffix.toStdString(), "vz");
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

// A dialog with a file to offer (Save State: the program's name beside it) opens on that file in
// its folder rather than in the folder the last dialog was left in.
TEST_F(WindowTest, AFileDialogOffersItsFileInItsFolder) {
    std::filesystem::create_directory(scratch + "/games");
    const std::string offered = scratch + "/games/count.vzs";
    QString selected, folder;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        selected = dialog->selectedFiles().value(0);
        folder = dialog->directory().absolutePath();
        dialog->reject();
        poll->deleteLater();
    });
    poll->start(10);
    const FileRequest request{QStringLiteral("Save State"),
                              {QStringLiteral("VZ States (*.vzs)")},
                              true,
                              QStringLiteral("vzs"),
                              QString::fromStdString(offered)};
    // The folder passed here is scratch, while the offered file lies in scratch/games, so the two
    // checks below tell which of the two the dialog followed.
    EXPECT_TRUE(
        chooseWithFileDialog(desktop.window.main, request, QString::fromStdString(scratch)).isEmpty());
    EXPECT_EQ(selected.toStdString(), offered);
    EXPECT_EQ(folder.toStdString(), scratch + "/games");
}

TEST_F(WindowTest, FramesRunWhenIdleAndStandStillWhileAMenuIsOpen) {
    // Set up again with true, where SetUp() passed false: this is the test that lets the timer run
    // the frames.
    setUpFrameRun(options, true);
    QElapsedTimer running;
    running.start();
    startFrameTimer();
    EXPECT_TRUE(processEventsUntil([] { return desktop.frameRun.framesDone >= 3; }))
        << "frames run when idle";
    // A busy machine runs fewer frames, never more: the pacing's own tests show the rest.
    EXPECT_LE(desktop.frameRun.framesDone, running.elapsed() / 20 + 1)
        << "pacing holds the frames to 50 per second";

    QMenu* fileMenu = desktop.window.main->menuBar()->actions().first()->menu();
    fileMenu->popup(desktop.window.main->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(processEventsUntil([] { return framesPaused(); })) << "the open menu pauses the frames";
    int64_t atOpen = desktop.frameRun.framesDone;
    // At 50 frames per second 150 ms would be enough for seven, so a pause that does not hold is
    // noticed.
    processEventsFor(150);
    EXPECT_EQ(desktop.frameRun.framesDone, atOpen) << "no frame while the menu is open";
    fileMenu->hide();
    EXPECT_TRUE(processEventsUntil([&] { return desktop.frameRun.framesDone > atOpen; }))
        << "frames go on after the menu closed";
    EXPECT_FALSE(framesPaused());
}

TEST_F(WindowTest, ClosingTheWindowReleasesTheKeyboardOnce) {
    EXPECT_TRUE(desktop.session.keys.created);
    desktop.window.main->close();
    // Closing does not destroy the window at once; the event loop does it later, so the test waits
    // for the null pointer. TearDown() then finds no window left.
    EXPECT_TRUE(processEventsUntil([] { return desktop.window.main == nullptr; }))
        << "closing destroys the window";
    EXPECT_FALSE(desktop.session.keys.created);
    // The keyboard is already released here, so this call has to cope with nothing left to do.
    shutdownHost(); // the second call after the loop has ended
    EXPECT_FALSE(desktop.session.keys.created);
}

TEST(KeyboardError, BoxHasTheSystemTextAndNoOwner) {
    MessageBoxSeen box;
    // No fixture here: there is no main window, which is why the box must have no parent.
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
    // With a limit of 10 frames the run ends by itself, and the picture is written on the way out.
    // The program loads after frame 1, which leaves it the frames after that to set the latch
    // checked below.
    options.screenshotPath = scratch + "/last.png";
    options.noSettings = true;
    ASSERT_TRUE(writeBytes(options.programFile, keyMatrixProgram()));
    // 1 is the exit code of a windowed run that ended normally, not a sign of failure.
    EXPECT_EQ(runWindowed(options), 1);
    EXPECT_EQ(desktop.frameRun.framesDone, 10);
    EXPECT_EQ(desktop.window.main, nullptr);
    EXPECT_EQ(desktop.session.machine.outputLatch, 0x08) << "the program of the command line ran";
    EXPECT_EQ(desktop.window.programFileName.toStdString(),
              std::filesystem::absolute(options.programFile).string())
        << "the next File / Load offers the file of the command line";
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
    std::filesystem::remove_all(scratch);
}

// The settings file gives the run what the command line leaves open, and the run does not write
// it; --no-settings reads none of it.
TEST(WindowRun, SettingsAreReadAtTheStartAndNotWritten) {
    const std::string scratch = makeScratchDirectory("window-settings");
    const std::string file = scratch + "/pelmo/pelmo.conf";
    std::filesystem::create_directories(scratch + "/pelmo");
    const std::string kept = "[hardware]\nmemory=vz300\n\n[window]\nscale=2\n";
    ASSERT_TRUE(writeBytes(file, std::vector<uint8_t>(kept.begin(), kept.end())));
    // Points the settings lookup at the scratch folder and must be set before runWindowed() opens
    // the settings. It belongs to the whole process, so it is unset at the end for the tests that
    // follow.
    qputenv("XDG_CONFIG_HOME", scratch.c_str());
    // Both rounds find the same file: the first must take vz300 from it, the second must ignore it
    // and stay at full memory.
    for (bool noSettings : {false, true}) {
        HostOptions options;
        options.romPath = scratch + "/vzrom.v20";
        options.fontPath = scratch + "/vz200.fnt";
        options.frameLimit = 3;
        options.noSettings = noSettings;
        EXPECT_EQ(runWindowed(options), 1);
        EXPECT_EQ(desktop.session.machine.hardware.memory, noSettings ? MemorySize::Full : MemorySize::Vz300)
            << (noSettings ? "--no-settings" : "the settings file");
    }
    EXPECT_EQ(readWholeFile(file), kept) << "a run that chose nothing in the menus writes nothing";
    qunsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(scratch);
}

// F9 has no VZ key: it starts the tape from its beginning, before its scheduled start as well.
TEST_F(WindowTest, F9StartsTheTapeFromItsBeginning) {
    // 100 samples above the centre, then low: high for the first 16236 T-states of the tape.
    std::vector<uint8_t> tape(22050, 50);
    std::fill(tape.begin(), tape.begin() + 100, 200);
    options.tapePath = writeProgram("tape.pcm", tape);
    std::string error;
    // SetUp() started sound and tape without a tape; this starts them again with one.
    ASSERT_TRUE(startSoundAndTape(options, error)) << error;
    // The read at 0x68FE returns row 0 of the keyboard together with the cassette bit, so the row
    // is set to no key held.
    desktop.session.machine.keyboardRows[0] = 0x3F;
    auto cassetteBit = [] {
        // readMemory() takes no machine as an argument but works on this global, so it is set
        // before each read.
        runningMachine = &desktop.session.machine;
        return (readMemory(0x68FE) & 0x40) != 0;
    };
    frameStep();
    EXPECT_EQ(desktop.session.tape.cue, TapeCue::SCHEDULE) << "the schedule starts it only at --load-after";
    EXPECT_FALSE(cassetteBit());

    // The item is found by its path and triggered; that F9 belongs to it is checked by its
    // shortcut, not by a key event.
    QAction* f9 = item({"Machine", "Tape", "Play from the Beginning"});
    ASSERT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    f9->trigger();
    EXPECT_EQ(desktop.session.tape.cue, TapeCue::NONE);
    EXPECT_TRUE(cassetteBit()) << "the first samples play";
    // A frame of 1/50 s spans 22050 / 50 = 441 samples, well past the 100 high ones, so the bit is
    // low again.
    frameStep();
    EXPECT_FALSE(cassetteBit()) << "a frame later the tape is past them";
    f9->trigger();
    EXPECT_TRUE(cassetteBit()) << "F9 again: from the beginning";
    EXPECT_TRUE(finishSoundAndTape());
}

// Frames of a counting program with the history kept, then the rewind key held: every five
// frames' slots one kept state back, the picture shown; let go, the frames run on from there.
TEST_F(WindowTest, HoldingTheRewindKeyStepsBackAtRealSpeed) {
    // DI, then INC (HL) and a jump of -3 from 8004h back to 8001h: the program counts in the byte
    // that HL points to, without end.
    chooserAnswer =
        QString::fromStdString(writeProgram("count.vz", vzFile(0xF1, 0x8000, {0xF3, 0x34, 0x18, 0xFD})));
    command(COMMAND_LOAD)->trigger();
    // The program does not set HL itself. 0x9000 lies clear of its four bytes at 0x8000.
    desktop.session.machine.cpu.HL = 0x9000;
    setUpRewind(30);
    // The byte wraps at 256 within the counting, so later checks compare with the value noted for
    // a frame and not with larger or smaller.
    std::vector<uint8_t> countAt; // the count after each frame
    std::string error;
    for (int frame = 0; frame < 40; ++frame) {
        ASSERT_TRUE(runScheduledFrame(error)) << error;
        keepRewindState();
        countAt.push_back(desktop.session.machine.memoryImage[0x9000]);
    }
    // False tells the caller to run a normal frame in this slot.
    EXPECT_FALSE(rewindInsteadOfFrame()) << "no rewind without the key";
    sendKey(QEvent::KeyPress, REWIND_KEY);
    const int64_t framesBefore = desktop.frameRun.framesDone;
    // Fifteen slots at five to a step are three steps. Each slot must report true, also those
    // between the steps, or a frame would run in them and undo the rewind.
    for (int slot = 0; slot < 5 * 3; ++slot)
        EXPECT_TRUE(rewindInsteadOfFrame());
    EXPECT_EQ(desktop.frameRun.framesDone, framesBefore) << "no frame runs while rewinding";
    // Three steps: the states kept after frames 40, 35 and 30.
    EXPECT_EQ(desktop.session.machine.memoryImage[0x9000], countAt[29]);
    sendKey(QEvent::KeyRelease, REWIND_KEY);
    EXPECT_FALSE(rewindInsteadOfFrame());
    ASSERT_TRUE(runScheduledFrame(error));
    // The next frame is the 31st once more and must count exactly as it did the first time, which
    // shows that the whole machine was put back and not just this byte.
    EXPECT_EQ(desktop.session.machine.memoryImage[0x9000], countAt[30])
        << "runs on from the state stepped back to";
    // Turned off again, since the history is shared and would carry over into the next test.
    setUpRewind(0);
}

// A recording cannot replay a rewind: the first step back ends it at the frame it has reached,
// as a whole recording that replays, and says so.
TEST_F(WindowTest, ARewindEndsTheInputRecording) {
    options.recordInputPath = scratch + "/run.rec";
    std::string error;
    ASSERT_TRUE(startInputRecording(options, error)) << error;
    setUpRewind(30);
    for (int frame = 0; frame < 12; ++frame) {
        ASSERT_TRUE(runScheduledFrame(error)) << error;
        keepRewindState();
    }
    // The key alone does nothing to the recording; it ends with the step back that the next slot
    // makes.
    sendKey(QEvent::KeyPress, REWIND_KEY);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rewindInsteadOfFrame());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "pelmo: the rewind ended the input recording\n");
    EXPECT_FALSE(inputRecordingOn());
    sendKey(QEvent::KeyRelease, REWIND_KEY);
    // A frame run after the end must not get into the file: the recording still has 12 frames, not
    // 13.
    ASSERT_TRUE(runScheduledFrame(error)) << error;
    InputRecording recording;
    // The reader refuses a recording without its end line, so reading it back shows that the file
    // was finished properly.
    ASSERT_TRUE(readInputRecording(options.recordInputPath, recording, error)) << error;
    EXPECT_EQ(recording.frames, 12) << readWholeFile(options.recordInputPath);
    EXPECT_EQ(desktop.window.main->findChild<QStatusBar*>()->currentMessage(),
              "the rewind ended the input recording");
    setUpRewind(0);
}

} // namespace
