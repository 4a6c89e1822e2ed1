// Each menu item triggered as choosing it does, and its effect seen on the machine, the window
// or in the files it writes.
#include "child_process.h"
#include "fixture_files.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/joystick_input.h"
#include "host/keyboard_window.h"
#include "host/load_command.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/printer_output.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"
#include "host/window_run.h"
#include "machine/joysticks.h"
#include "machine/keyboard.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <filesystem>

namespace {

// Every action of the menus, submenus included.
void collectActions(QMenu* menu, std::vector<QAction*>& actions) {
    // Each entry is pushed before the entries of its submenu, so the list runs depth first in the
    // order the menus show. Any separators come along too, as Qt makes them actions.
    for (QAction* action : menu->actions()) {
        actions.push_back(action);
        if (action->menu() != nullptr) collectActions(action->menu(), actions);
    }
}

// The entries of the menu bar itself are left out and only what hangs below them is gathered. The
// pointers stay owned by the menus, so the list is good only as long as those menus are.
std::vector<QAction*> allActions() {
    std::vector<QAction*> actions;
    for (QAction* menuAction : desktop.window.main->menuBar()->actions())
        collectActions(menuAction->menu(), actions);
    return actions;
}

// Reads the tape input as a program would, through readMemory, which works on runningMachine; that
// is why the pointer is set first. Bit 6 is the tape level: in the tape test a sample of 200 gives
// true and one of 50 gives false.
bool cassetteBit() {
    runningMachine = &desktop.session.machine;
    return (readMemory(0x68FE) & 0x40) != 0;
}

// Shortcuts sit on keys the VZ keyboard never takes, so typing into the machine is never
// swallowed; F9 still starts the tape from its beginning.
TEST_F(WindowTest, ShortcutsAreFunctionKeysAndPauseOnly) {
    // Counted so that the loop cannot pass merely because no action has a shortcut.
    int shortcuts = 0;
    for (QAction* action : allActions()) {
        if (action->shortcut().isEmpty()) continue;
        ++shortcuts;
        // Index 0 is the first key combination of the sequence; it exists because empty sequences
        // were skipped above.
        const QKeyCombination key = action->shortcut()[0];
        EXPECT_EQ(key.keyboardModifiers(), Qt::NoModifier) << action->text().toStdString();
        // Qt numbers F1 to F12 consecutively, so a range check covers them.
        const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12;
        EXPECT_TRUE(functionKey || key.key() == Qt::Key_Pause) << action->text().toStdString();
    }
    EXPECT_GE(shortcuts, 8);
    MessageBoxSeen box;
    // Set up before the trigger, because trigger() does not return while the modal box is open;
    // what the box said is read from the struct afterwards.
    closeNextMessageBox(box);
    item({"Help", "Keys"})->trigger();
    ASSERT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains("F9")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Machine / Tape / Play from the Beginning")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Options / Graphics / Full Screen")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("<b>F6</b></td><td>Rewind, while held")) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("Every other key")) << "keys the VZ lacks do nothing";
}

// DI / loop: INC (HL) / JR loop, with HL at 0x9000: the byte at HL counts. Save, run on, load the
// state: the count is back; a damaged state is shown in a message box and changes nothing.
TEST_F(WindowTest, SaveAndLoadStateGoThroughTheChooser) {
    chooserAnswer =
        QString::fromStdString(writeProgram("count.vz", vzFile(0xF1, 0x8000, {0xF3, 0x34, 0x18, 0xFD})));
    // The JR's 0xFD is -3, counted from the address after the instruction: 0x8004 - 3 = 0x8001,
    // the INC. The DI at 0x8000 thus runs once.
    command(COMMAND_LOAD)->trigger();
    // The program never sets HL itself, so the test points it at the counter after loading and
    // before the first frame.
    desktop.session.machine.cpu.HL = 0x9000;
    frameStep();
    // The count at the moment of saving: no frame runs between this line and the save, so the
    // state file must hold the same value.
    const uint8_t counted = desktop.session.machine.memoryImage[0x9000];
    chooserAnswer = QString::fromStdString(scratch + "/count.vzs");
    command(COMMAND_SAVE)->trigger();
    ASSERT_TRUE(std::filesystem::exists(scratch + "/count.vzs"));
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].offeredPath.toStdString(), scratch + "/count.vzs") << "beside the program";
    frameStep();
    // Makes sure the load below has something to undo. The counter is one byte and wraps at 256,
    // so a frame that added an exact multiple of 256 would be caught here.
    ASSERT_NE(desktop.session.machine.memoryImage[0x9000], counted);
    item({"File", "Load State..."})->trigger();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x9000], counted);

    std::string damaged = readWholeFile(scratch + "/count.vzs");
    // One flipped bit leaves the file's length as it was, so the damage can be noticed only from
    // the contents.
    damaged[20000] ^= 1;
    ASSERT_TRUE(writeBytes(scratch + "/damaged.vzs", std::vector<uint8_t>(damaged.begin(), damaged.end())));
    frameStep();
    // Taken after another frame, so it differs from the count in the state file if that frame
    // moved the counter; a damaged state that was loaded all the same would then show.
    const uint8_t before = desktop.session.machine.memoryImage[0x9000];
    chooserAnswer = QString::fromStdString(scratch + "/damaged.vzs");
    MessageBoxSeen box;
    closeNextMessageBox(box);
    item({"File", "Load State..."})->trigger();
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains("is damaged")) << box.text.toStdString();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x9000], before);

    // The quick slot, named after the program.
    const std::string data = scratch + "/data";
    // Sends the quick slot into the scratch folder. It has to be set before Quick Save, which
    // needs no chooser and finds its own path.
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    const uint8_t quick = desktop.session.machine.memoryImage[0x9000];
    item({"File", "Quick Save"})->trigger();
    EXPECT_TRUE(std::filesystem::exists(data + "/pelmo/states/count.vzs"));
    // Moves the counter on, so that Quick Load has to bring the old value back.
    frameStep();
    item({"File", "Quick Load"})->trigger();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x9000], quick);
    // The environment belongs to the whole process, so the variable is taken out again for the
    // tests that follow.
    unsetenv("XDG_DATA_HOME");
}

TEST_F(WindowTest, HardwareItemsChangeTheMachine) {
    // The same action switches both ways: the first trigger turns the option on, the second turns
    // it off.
    QAction* extended = item({"Options", "Graphics", "Extended Graphics"});
    extended->trigger();
    EXPECT_TRUE(desktop.session.machine.hardware.extendedGraphics);
    extended->trigger();
    EXPECT_FALSE(desktop.session.machine.hardware.extendedGraphics);

    // Joystick 1 on the keypad: keypad 8 is up.
    item({"Options", "Joysticks", "Joystick 1", "Keypad (8 4 6 2, 0 Fire, 5 Arm)"})->trigger();
    // The menu counts joysticks from 1 and the code from 0, so "Joystick 1" is index 0 and the
    // untouched second one is index 1.
    EXPECT_EQ(joystickSource(0).kind, JoystickSourceKind::Keys);
    EXPECT_EQ(joystickSource(1).kind, JoystickSourceKind::None);
    constexpr uint8_t KEYPAD_8 = 0x48; // the keypad's 8 by its scan code
    // The top bit, 0x80, marks a key as held down.
    desktop.session.machine.keyState[KEYPAD_8] = 0x80;
    // joysticksHeld is brought up to date by this call, so it follows the change of the key state
    // here and is repeated after the change of source below.
    holdJoysticks(0, true);
    EXPECT_EQ(desktop.session.machine.joysticksHeld[0], JOY_UP);
    item({"Options", "Joysticks", "Joystick 1", "None"})->trigger();
    holdJoysticks(1, true);
    // The keypad's 8 is still down at this point, so the zero comes from the source being None and
    // not from a released key.
    EXPECT_EQ(desktop.session.machine.joysticksHeld[0], 0);
    desktop.session.machine.keyState[KEYPAD_8] = 0;

    // The memory is fitted with a reset, once the user agrees.
    frameStep();
    // A value other than zero, which a power-on clears. It tells whether a reset took place: still
    // 0x5A after Cancel, 0x00 after agreeing.
    desktop.session.machine.memoryImage[0x8000] = 0x5A;
    QAction* vz200 = item({"Options", "Memory", "vz200 (RAM to 0x8FFF)"});
    MessageBoxSeen cancelled;
    // This box must be answered with Cancel, so the test polls for it itself. The timer fires
    // inside the box's own event loop while trigger() is waiting, and it does nothing on a tick
    // that finds no message box. It holds a reference to cancelled, which therefore has to outlive
    // it.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &cancelled] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        cancelled.seen = true;
        // Ends the modal loop with Cancel as its result, which lets trigger() return.
        box->done(QMessageBox::Cancel);
        // The timer is still sending its signal here, so it is deleted later from the event loop
        // and not on the spot.
        poll->deleteLater();
    });
    poll->start(10);
    vz200->trigger();
    ASSERT_TRUE(cancelled.seen);
    EXPECT_EQ(desktop.session.machine.hardware.memory, MemorySize::Full) << "cancelled: nothing changes";
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0x5A);
    MessageBoxSeen agreed;
    closeNextMessageBox(agreed);
    vz200->trigger();
    ASSERT_TRUE(agreed.seen);
    EXPECT_TRUE(agreed.text.contains("vz200")) << agreed.text.toStdString();
    EXPECT_EQ(desktop.session.machine.hardware.memory, MemorySize::Vz200);
    // No frame has run since the reset, so the program counter still stands at the start address.
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x0000) << "the machine started again";
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0x00);
    // readMemory goes by the memory map of runningMachine, unlike the direct look into memoryImage
    // above. 0x9000 is the first address past 0x8FFF.
    runningMachine = &desktop.session.machine;
    EXPECT_EQ(readMemory(0x9000), 0xFF) << "no RAM past the VZ200's";
    item({"Machine", "Reset"})->trigger();
    EXPECT_EQ(desktop.session.machine.hardware.memory, MemorySize::Vz200)
        << "a reset keeps the memory fitted";
    // The choice is also kept in the settings, apart from the machine that uses it now.
    EXPECT_EQ(desktop.settings.window.memory, MemorySize::Vz200);
}

TEST_F(WindowTest, ExitClosesTheWindowAsTheCloseButtonDoes) {
    command(COMMAND_EXIT)->trigger();
    // The window goes away through the event loop, so events are processed until the pointer reads
    // null.
    EXPECT_TRUE(processEventsUntil([] { return desktop.window.main == nullptr; }));
}

TEST_F(WindowTest, ResetPowersTheMachineOnAgain) {
    frameStep();
    // Written after a frame has run, so both the byte and the program counter have a value that
    // the reset must change.
    desktop.session.machine.memoryImage[0x8000] = 0x5A;
    item({"Machine", "Reset"})->trigger();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0x00);
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x0000);
}

TEST_F(WindowTest, PauseAndSpeedChangeTheFramesPace) {
    QAction* pause = item({"Machine", "Pause"});
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::Key_Pause));
    pause->trigger();
    EXPECT_TRUE(framesPaused());
    EXPECT_EQ(desktop.window.main->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator - Paused");
    pause->trigger();
    EXPECT_FALSE(framesPaused());
    EXPECT_EQ(desktop.window.main->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator");

    // The pacing has to be set up before its ticks can be compared; the value read next is the
    // yardstick for every speed below.
    setUpFrameRun(options, true);
    const uint32_t fullSpeed = desktop.frameRun.pacing.ticksPerFrame;
    item({"Machine", "Speed", "200 %"})->trigger();
    // Faster running means fewer ticks for each frame: if 100 % took 20000 ticks, 200 % would take
    // 10000 and 400 % 5000.
    EXPECT_EQ(desktop.frameRun.pacing.ticksPerFrame, fullSpeed / 2);
    item({"Machine", "Speed", "400 %"})->trigger();
    EXPECT_EQ(desktop.frameRun.pacing.ticksPerFrame, fullSpeed / 4);
    item({"Machine", "Speed", "As Fast as Possible"})->trigger();
    // Full speed takes the waiting callback away altogether instead of shortening the frame;
    // choosing 100 % must put back both the callback and the old pace.
    EXPECT_EQ(desktop.session.machine.host.waitForFrameSlot, nullptr);
    item({"Machine", "Speed", "100 %"})->trigger();
    EXPECT_NE(desktop.session.machine.host.waitForFrameSlot, nullptr);
    EXPECT_EQ(desktop.frameRun.pacing.ticksPerFrame, fullSpeed);
}

TEST_F(WindowTest, TapeIsInsertedPlayedStoppedRewoundAndEjected) {
    // High for the first 100 samples of a 22050 Hz tape, then low.
    std::vector<uint8_t> tape(22050, 50);
    // 100 samples last about 4.5 ms, while one frame of 20 ms covers 441. The tape starts high,
    // and a single frame is enough to carry it into the low part.
    std::fill(tape.begin(), tape.begin() + 100, 200);
    chooserAnswer = QString::fromStdString(writeProgram("tape.pcm", tape));
    item({"File", "Insert Tape..."})->trigger();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_FALSE(fileRequests[0].save);
    ASSERT_TRUE(desktop.session.tape.inserted);
    // The first sample is high, so a low bit here shows that the tape is not being read yet.
    EXPECT_FALSE(cassetteBit()) << "an inserted tape stands until Play";
    EXPECT_EQ(desktop.settings.window.recentFiles.value(0), chooserAnswer);

    item({"Machine", "Tape", "Play"})->trigger();
    EXPECT_TRUE(cassetteBit());
    frameStep();
    EXPECT_FALSE(cassetteBit()) << "a frame later the tape is past its first samples";
    item({"Machine", "Tape", "Stop"})->trigger();
    // Taken once, so that the place after another frame can be compared with it.
    const TapePlace stopped = sessionTapePlace(desktop.session);
    EXPECT_FALSE(stopped.playing);
    // One frame was played: 441 / 22050 = 0.02 s. The whole tape is 22050 samples, hence 1.0 s.
    EXPECT_NEAR(stopped.seconds, 0.02, 0.001);
    EXPECT_NEAR(stopped.length, 1.0, 1e-9);
    frameStep();
    EXPECT_EQ(sessionTapePlace(desktop.session).seconds, stopped.seconds) << "a stopped tape stands";
    item({"Machine", "Tape", "Play"})->trigger();
    frameStep();
    // Two played frames make 0.04 s; the frame that ran while the tape was stopped adds nothing.
    EXPECT_NEAR(sessionTapePlace(desktop.session).seconds, 0.04, 0.001) << "played on from where it stopped";
    item({"Machine", "Tape", "Rewind"})->trigger();
    // The tape was playing when it was rewound and goes on playing, so the high first samples are
    // heard again.
    EXPECT_TRUE(cassetteBit()) << "rewound, it plays from the beginning";
    command(COMMAND_LOAD); // the menus are still there
    item({"File", "Eject Tape"})->trigger();
    EXPECT_FALSE(desktop.session.tape.inserted);
    EXPECT_FALSE(cassetteBit());

    MessageBoxSeen box;
    closeNextMessageBox(box);
    chooserAnswer = QString::fromStdString(scratch + "/missing.wav");
    item({"File", "Insert Tape..."})->trigger();
    // The message must name the file, and after the failure the tape drive is as empty as before.
    EXPECT_TRUE(box.seen && box.text.contains("missing.wav")) << box.text.toStdString();
    EXPECT_FALSE(desktop.session.tape.inserted);
}

TEST_F(WindowTest, RecordingWritesTheCassetteOutputUntilStopped) {
    // LD A,2 / LD (0x6800),A / JR $: the cassette output at its second level from then on.
    const std::string program =
        writeProgram("out.vz", vzFile(0xF1, 0x8000, {0x3E, 0x02, 0x32, 0x00, 0x68, 0x18, 0xFE}));
    std::string error;
    // Loaded directly and not through the menu, which leaves the chooser's answer to the
    // recording.
    ASSERT_TRUE(loadVzFile(desktop.session.machine, program, error)) << error;
    chooserAnswer = QString::fromStdString(scratch + "/tape.wav");
    item({"File", "Record Tape To..."})->trigger();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].save);
    ASSERT_TRUE(recordingTape());
    // Ten frames give about 4410 samples, and the program reaches its endless jump within the
    // first of them.
    for (int frame = 0; frame < 10; ++frame)
        frameStep();
    // Stopped before the file is read, so that the recording is complete on disk.
    item({"File", "Stop Recording"})->trigger();
    EXPECT_FALSE(recordingTape());
    const std::string wav = readWholeFile(scratch + "/tape.wav");
    // 44 bytes of WAV header and one byte for each sample: 44 + 9 * 441 = 4013. Asking for nine
    // frames out of ten leaves room at the ends of the recording.
    ASSERT_GT(wav.size(), 44u + 9u * 441u) << "nine frames and more of 441 samples";
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // char may be signed, so the cast keeps the byte as 0 to 255. The last sample lies well after
    // the program set its level.
    EXPECT_EQ(static_cast<uint8_t>(wav.back()), 88) << "the second of the four levels";

    MessageBoxSeen box;
    closeNextMessageBox(box);
    // The folder does not exist, so the file cannot be created and no recording may start.
    chooserAnswer = QString::fromStdString(scratch + "/no-such-folder/tape.wav");
    item({"File", "Record Tape To..."})->trigger();
    EXPECT_TRUE(box.seen && box.text.contains("no-such-folder")) << box.text.toStdString();
    EXPECT_FALSE(recordingTape());
}

TEST_F(WindowTest, PrintToWritesThePrintersOutputUntilDetached) {
    // LD A,'P' / OUT (0Eh),A / LD A,13 / OUT (0Eh),A / JR $: a line to the printer.
    const std::string program = writeProgram(
        "print.vz", vzFile(0xF1, 0x8000, {0x3E, 'P', 0xD3, 0x0E, 0x3E, 0x0D, 0xD3, 0x0E, 0x18, 0xFE}));
    chooserAnswer = QString::fromStdString(scratch + "/printed.txt");
    // The printer is attached before the program is loaded, as the program prints at once when it
    // runs.
    item({"File", "Print To..."})->trigger();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].save);
    ASSERT_TRUE(printerAttached());
    std::string error;
    ASSERT_TRUE(loadVzFile(desktop.session.machine, program, error)) << error;
    frameStep();
    // The program sends 13 as the end of the line and the file gets "\n". It is read while the
    // printer is still attached, so the line must have been written out by then.
    EXPECT_EQ(readWholeFile(scratch + "/printed.txt"), "P\n") << "a line is in the file once it ends";
    item({"File", "Detach Printer"})->trigger();
    EXPECT_FALSE(printerAttached());
    // Loading again starts the program from 0x8000, so both OUT instructions run a second time.
    // The file must neither grow nor be emptied.
    ASSERT_TRUE(loadVzFile(desktop.session.machine, program, error)) << error;
    frameStep();
    EXPECT_EQ(readWholeFile(scratch + "/printed.txt"), "P\n") << "nothing is printed without a printer";
}

TEST_F(WindowTest, ScreenshotWritesTheFrameAsItIs) {
    frameStep();
    chooserAnswer = QString::fromStdString(scratch + "/shot.png");
    item({"File", "Screenshot..."})->trigger();
    QImage shot(chooserAnswer);
    // An image that failed to load has size 0 x 0, so this also catches a missing or unreadable
    // file.
    ASSERT_EQ(shot.size(), QSize(320, 240));
    // A PNG may be decoded into another layout; RGB32 gives four bytes a pixel, the same as the
    // frame bitmap.
    shot = shot.convertToFormat(QImage::Format_RGB32);
    // Compared row by row, because QImage has its own row spacing while the frame's rows lie
    // exactly 320 pixels apart.
    for (int y = 0; y < 240; ++y)
        ASSERT_EQ(std::memcmp(shot.constScanLine(y), desktop.session.machine.frameBitmap + y * 320, 320 * 4),
                  0)
            << "row " << y;
}

TEST_F(WindowTest, RecentFilesLoadAgain) {
    chooserAnswer = QString::fromStdString(writeProgram("spin.vz", vzFile(0xF1, 0x8000, {0xF3, 0x18, 0xFE})));
    command(COMMAND_LOAD)->trigger();
    ASSERT_EQ(desktop.settings.window.recentFiles, QStringList{chooserAnswer});
    QMenu* file = desktop.window.main->menuBar()->actions().first()->menu();
    // The two signals of a real opening and closing, sent by hand because the menu is never opened
    // here. Whatever File does on being shown is done before the item is looked up, and the items
    // must outlast the hiding.
    emit file->aboutToShow();
    emit file->aboutToHide();
    // Clears what the first load left, so that 0xF3 and 0x8000 can only come from the second one.
    desktop.session.machine.memoryImage[0x8000] = 0;
    desktop.session.machine.cpu.PC = 0;
    item({"File", "Recent Files", chooserAnswer})->trigger();
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0xF3);
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8000);
    EXPECT_EQ(desktop.window.main->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator - spin.vz")
        << "the title names the program";

    // A recent file that no longer loads (or inserts) is told and leaves the list.
    const QString tape = QString::fromStdString(writeProgram("gone.pcm", std::vector<uint8_t>(2205, 200)));
    ASSERT_TRUE(insertTapePath(tape));
    // The newest file stands first.
    ASSERT_EQ(desktop.settings.window.recentFiles, (QStringList{tape, chooserAnswer}));
    // Both files vanish from the disk while the list still names them.
    std::filesystem::remove(tape.toStdString());
    std::filesystem::remove(chooserAnswer.toStdString());
    // The menu is shown anew in each round, since the round before has changed the list.
    for (const QString& gone : {chooserAnswer, tape}) {
        emit file->aboutToShow();
        emit file->aboutToHide();
        MessageBoxSeen box;
        closeNextMessageBox(box);
        item({"File", "Recent Files", gone})->trigger();
        EXPECT_TRUE(box.seen) << gone.toStdString();
        EXPECT_FALSE(desktop.settings.window.recentFiles.contains(gone)) << gone.toStdString();
    }
    EXPECT_EQ(desktop.window.main->windowTitle().toStdString(), "Pelmo - VZ200/300 Emulator - spin.vz")
        << "a failed load leaves the title as it was";
}

// The tape's place in the menu bar's corner: the ">" only while it plays, not past its end.
TEST(TapePositionText, ShowsPlayingOnlyWhileTheTapeMoves) {
    struct Case {
        TapePlace position;
        const char* text;
    };
    // 185 s is 3 * 60 + 5, hence 3:05, and 12.5 s is cut to 0:12. In the third case the tape is
    // playing but its place equals its length, so there is no ">". Spaces take the mark's place,
    // which keeps the text equally long.
    const Case cases[] = {
        {{true, 12.5, 185.0}, "Tape 0:12/3:05 > "},
        {{false, 12.5, 185.0}, "Tape 0:12/3:05   "},
        {{true, 185.0, 185.0}, "Tape 3:05/3:05   "},
        {{false, 0.0, 0.0}, "Tape 0:00/0:00   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tapePositionText(c.position).toStdString(), c.text) << c.text;
}

TEST_F(WindowTest, DroppedFilesAreLoadedOrInsertedByTheirKind) {
    const QString program =
        QString::fromStdString(writeProgram("drop.VZ", vzFile(0xF1, 0x8000, {0xF3, 0x18, 0xFE})));
    // 2205 samples are a tenth of a second. The program's ending is in capitals, so the kind must
    // be told without regard to case.
    const QString tape = QString::fromStdString(writeProgram("drop.pcm", std::vector<uint8_t>(2205, 200)));
    // The events keep only a pointer to this data, so it has to live until both have been
    // delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(program), QUrl::fromLocalFile(tape)});
    // A drag enters before it drops, and the window has to accept this first event. sendEvent
    // delivers at once, so the result can be checked on the next line.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desktop.window.main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desktop.window.main, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8000], 0xF3);
    EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8000);
    EXPECT_TRUE(desktop.session.tape.inserted);
    // The files are taken in the order they were dropped, so the tape, handled last, heads the
    // list.
    EXPECT_EQ(desktop.settings.window.recentFiles, (QStringList{tape, program}));
}

TEST_F(WindowTest, PasteTypesTheClipboardsTextThatHasKeys) {
    QGuiApplication::clipboard()->setText(QStringLiteral("print \"hi\"\r\n10 goto 10{}\u00e9\n"));
    item({"Edit", "Paste"})->trigger();
    // "\r\n" becomes a single "\n", while the braces and the accented letter have no key and are
    // dropped. No frame has run yet, so the text is still waiting to be typed.
    EXPECT_EQ(desktop.session.typing.text, "print \"hi\"\n10 goto 10\n");
    EXPECT_FALSE(typingFinished(desktop.session.typing));
}

TEST_F(WindowTest, GraphicsScaleAndFullScreen) {
    item({"Options", "Graphics", "Scale 3"})->trigger();
    EXPECT_EQ(windowScale(), 3);
    // The view is one pixel larger each way than the 320 x 240 frame before scaling: 3 * 321 = 963
    // and 3 * 241 = 723.
    EXPECT_EQ(desktop.window.main->centralWidget()->size(), QSize(963, 723));
    item({"Options", "Graphics", "Scale 1"})->trigger();
    EXPECT_EQ(desktop.window.main->centralWidget()->size(), QSize(321, 241));
    QAction* fullScreen = item({"Options", "Graphics", "Full Screen"});
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    fullScreen->trigger();
    EXPECT_TRUE(desktop.window.main->windowState() & Qt::WindowFullScreen);
    fullScreen->trigger();
    EXPECT_FALSE(desktop.window.main->windowState() & Qt::WindowFullScreen);
}

// Without an audio output (none runs for these tests) Sound says why and stays off.
TEST_F(WindowTest, SoundWithoutAnOutputSaysSoAndStaysOff) {
    QAction* sound = command(COMMAND_SOUND);
    ASSERT_TRUE(sound->isCheckable());
    MessageBoxSeen box;
    closeNextMessageBox(box);
    // Triggering a checkable action flips its tick before the handler runs, so the handler has to
    // take the tick back when sound cannot start.
    sound->trigger();
    EXPECT_TRUE(box.seen && box.text.contains("no audio output")) << box.text.toStdString();
    EXPECT_FALSE(sound->isChecked());
    EXPECT_FALSE(soundPlaying());
    // The machine must not be left with a receiver for its speaker samples.
    EXPECT_EQ(desktop.session.machine.host.speakerSamples, nullptr);
}

TEST_F(WindowTest, KeyboardWindowIsDrawnFromTheKeyTable) {
    command(COMMAND_KEYBOARD)->trigger();
    auto* window = desktop.window.main->findChild<QDialog*>(KEYBOARD_WINDOW_NAME);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Counts the keys met in the table, so that an empty or shortened table does not pass
    // unnoticed.
    int caps = 0;
    for (const auto& row : VZ_KEY_MATRIX) {
        for (uint8_t dik : row) {
            // 0 marks a matrix position without a key, and such a position gets no cap.
            if (dik == 0) continue;
            ++caps;
            // The caps are found by object name, "key" and the key's code in decimal.
            auto* cap = window->findChild<QLabel*>(QStringLiteral("key%1").arg(dik));
            ASSERT_NE(cap, nullptr) << "no cap for key " << int(dik);
        }
    }
    EXPECT_EQ(caps, 45);
    const QString colon = window->findChild<QLabel*>(QStringLiteral("key%1").arg(DIK_APOSTROPHE))->text();
    EXPECT_TRUE(colon.contains("<b>:</b>") && colon.contains("'") && colon.contains("*"))
        << colon.toStdString();
    const QString extras = window->findChild<QLabel*>(QStringLiteral("extraKeys"))->text();
    EXPECT_TRUE(extras.contains("<td>Backspace</td><td>CTRL + M</td>")) << extras.toStdString();
    command(COMMAND_KEYBOARD)->trigger();
    // findChildren also counts hidden windows, so a second one cannot go unseen.
    EXPECT_EQ(desktop.window.main->findChildren<QDialog*>(KEYBOARD_WINDOW_NAME).size(), 1)
        << "one window at a time";
}

TEST_F(WindowTest, AboutNamesTheVersionTheLicenceAndTheImagesInUse) {
    MessageBoxSeen box;
    closeNextMessageBox(box);
    command(COMMAND_ABOUT)->trigger();
    ASSERT_TRUE(box.seen);
    EXPECT_TRUE(box.text.contains(PELMO_VERSION)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("built-in open ROM")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("built-in open character set")) << box.text.toStdString();
    EXPECT_TRUE(
        box.text.contains("Licence: MIT licence, for the code, the built-in open ROM and the built-in open "
                          "character set"))
        << box.text.toStdString();
    // The expected text is read from the source tree when the test runs, so the box has to match
    // the licence file byte for byte.
    EXPECT_EQ(box.detailedText.toStdString(), readWholeFile(PELMO_SOURCE_DIR "/LICENSE"))
        << "the whole licence";
}

// The settings file keeps what is chosen in the menus; --no-settings keeps nothing.
TEST_F(WindowTest, MenuChoicesLastInTheSettingsFile) {
    const std::string config = scratch + "/config";
    // Set before openSettings, so that the settings file is opened in the scratch folder.
    qputenv("XDG_CONFIG_HOME", config.c_str());
    openSettings(false);
    item({"Options", "Graphics", "Scale 2"})->trigger();
    item({"Options", "Volume", "50 %"})->trigger();
    // Read straight after the choices with nothing closed in between, so each choice has to reach
    // the disk at once.
    const std::string text = readWholeFile(config + "/pelmo/pelmo.conf");
    EXPECT_NE(text.find("scale=2"), std::string::npos) << text;
    EXPECT_NE(text.find("volume=50"), std::string::npos) << text;
    item({"Options", "Graphics", "Extended Graphics"})->trigger();
    item({"Options", "Joysticks", "Joystick 2", "Game Controller"})->trigger();
    // Opening again makes the values below come from the file.
    openSettings(false);
    EXPECT_EQ(desktop.settings.window.scale, 2);
    EXPECT_EQ(desktop.settings.window.volumePercent, 50);

    // The hardware of the settings goes where the command line leaves it open.
    HardwareChoice plain;
    // Nothing was given on this command line, so both the graphics and the joystick come from the
    // settings.
    applyHardwareSettings(plain);
    EXPECT_TRUE(plain.machine.extendedGraphics);
    EXPECT_EQ(plain.joysticks[1].kind, JoystickSourceKind::Pad);
    // The controller number counts from 1, while the joystick's index counts from 0.
    EXPECT_EQ(plain.joysticks[1].padNumber, 2);
    HardwareChoice given;
    std::string message;
    ASSERT_TRUE(applyHardwareOption("--joystick2", "keys", given, message)) << message;
    // The options are finished first and the settings applied after, which lets the settings see
    // what is still open.
    finishHardwareChoice(given);
    applyHardwareSettings(given);
    EXPECT_EQ(given.joysticks[1].kind, JoystickSourceKind::Keys) << "the command line wins";
    // A joystick option settles only that joystick; the graphics option still comes from the
    // settings.
    EXPECT_TRUE(given.machine.extendedGraphics);
    HardwareChoice profile;
    ASSERT_TRUE(applyHardwareOption("--machine", "vz200", profile, message)) << message;
    finishHardwareChoice(profile);
    applyHardwareSettings(profile);
    EXPECT_FALSE(profile.machine.extendedGraphics) << "a --machine profile sets the whole machine";

    // Removed first, so that finding the folder afterwards would prove that something was written.
    std::filesystem::remove_all(config);
    openSettings(true);
    item({"Options", "Graphics", "Scale 3"})->trigger();
    EXPECT_FALSE(std::filesystem::exists(config)) << "--no-settings writes nothing";
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
