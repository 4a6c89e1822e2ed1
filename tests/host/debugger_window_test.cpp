// The debugger's window in-process on Qt's offscreen platform: a breakpoint added in the window
// stops the machine inside the frame, the window shows where and why, the steps go one
// instruction, over a call and out of it, and edits of registers and memory reach the machine.
#include "child_process.h"
#include "host/debug_session.h"
#include "host/debugger_window.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/load_command.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/state_actions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

QString hex4(unsigned value) {
    return QString::number(value, 16).toUpper().rightJustified(4, '0');
}

class DebuggerWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        scratch = makeScratchDirectory("debugger-window");
        std::filesystem::copy_file(SCORES_VZ, scratch + "/scores.vz");
        std::filesystem::copy_file(SCORES_SYM, scratch + "/scores.sym");
        options.romPath = scratch + "/vzrom.v20";
        options.fontPath = scratch + "/vz200.fnt";
        ASSERT_TRUE(createMainWindow(1));
        ASSERT_EQ(createKeyboardDevice(desktop.session.keys, desktop.window.main != nullptr), 0);
        powerOnWithFallbacks(options);
        setUpFrameRun(options, false);
        desktop.appActive = true;
        desktop.debug = DebugSession{};
        installDebugger();
        // The test runs the frames itself: no timer, and no pause held.
        startFrameTimer();
        stopFrameTimer();
        std::string error;
        ASSERT_TRUE(loadVzFile(desktop.session.machine, scratch + "/scores.vz", error)) << error;
        desktop.window.programFileName = QString::fromStdString(scratch + "/scores.vz");
    }

    void TearDown() override {
        if (debuggerWindow() != nullptr) delete debuggerWindow();
        stopFrameTimer();
        destroyMainWindow();
        desktop.debug = DebugSession{};
        desktop.window.programFileName.clear();
        std::filesystem::remove_all(scratch);
    }

    template <class T> T* widget(const char* name) {
        T* found = debuggerWindow() != nullptr ? debuggerWindow()->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) {
        if (auto* button = widget<QPushButton>(name)) button->click();
    }
    std::string text(const char* name) {
        if (auto* label = widget<QLabel>(name)) return label->text().toStdString();
        return {};
    }
    std::string field(const char* name) {
        if (auto* line = widget<QLineEdit>(name)) return line->text().toStdString();
        return {};
    }
    // Frames as the timer would run them, until the machine stops; at most `frames` of them.
    void runUntilStopped(int frames = 5) {
        for (int i = 0; i < frames && !desktop.debug.paused; ++i)
            frameStep();
    }
    // The disassembly line PC is on.
    std::string currentLine() {
        auto* list = widget<QListWidget>("disassembly");
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            if (list->item(i)->text().startsWith(" >") || list->item(i)->text().startsWith("*>"))
                return list->item(i)->text().toStdString();
        return {};
    }

    std::string scratch;
    HostOptions options;
};

TEST_F(DebuggerWindowTest, WriteBreakpointStopsAndTheStepsGoOn) {
    // Debug / Debugger opens the window; the symbols beside the program come with it.
    QAction* open = nullptr;
    for (QAction* menu : desktop.window.main->menuBar()->actions())
        if (menu->text() == "Debug") open = menu->menu()->actions().value(0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text().toStdString(), "Debugger");
    open->trigger();
    ASSERT_NE(debuggerWindow(), nullptr);
    EXPECT_EQ(desktop.debug.symbolsFile, scratch + "/scores.sym");

    widget<QComboBox>("breakpointKind")->setCurrentText("Write");
    widget<QLineEdit>("breakpointText")->setText("lives=0");
    click("addBreakpoint");
    ASSERT_EQ(widget<QListWidget>("breakpoints")->count(), 1);
    EXPECT_EQ(widget<QListWidget>("breakpoints")->item(0)->text().toStdString(),
              "write to 0x8025 writing 0x00");

    runUntilStopped();
    ASSERT_TRUE(desktop.debug.paused);
    EXPECT_TRUE(desktop.debug.insideFrame) << "stopped between two instructions of the frame";
    EXPECT_TRUE(framesPaused());
    EXPECT_EQ(text("status"), "Stopped: break at 0x8018: write of 0x00 to 0x8025 (lives)");
    EXPECT_EQ(field("registerPC"), "8019");
    EXPECT_EQ(field("registerHL"), "8025");
    EXPECT_EQ(currentLine().substr(2), " 8019  23           INC HL");

    // Step into: one instruction; then DJNZ falls through to RET, and step out returns to the caller.
    click("stepInto");
    runUntilStopped();
    EXPECT_EQ(field("registerPC"), "801A");
    EXPECT_EQ(field("registerHL"), "8026");
    EXPECT_EQ(text("status"), "Stopped at 0x801A");
    click("stepOut");
    runUntilStopped();
    EXPECT_EQ(field("registerPC"), "8008") << "after the CALL clear_scores";

    // The registers and memory are edited in place: lives back to 3, and A to a chosen value.
    auto* memory = widget<QTableWidget>("memory");
    widget<QLineEdit>("follow")->setText("lives");
    emit widget<QLineEdit>("follow")->editingFinished();
    EXPECT_EQ(memory->verticalHeaderItem(0)->text().toStdString(), "8025");
    memory->item(0, 0)->setText("03");
    EXPECT_EQ(desktop.session.machine.memoryImage[0x8025], 3);
    auto* af = widget<QLineEdit>("registerAF");
    af->setText("1234");
    emit af->editingFinished();
    EXPECT_EQ(desktop.session.machine.cpu.AF, 0x1234);
    af->setText("12345");
    emit af->editingFinished();
    EXPECT_EQ(desktop.session.machine.cpu.AF, 0x1234) << "a bad value changes nothing";
    EXPECT_NE(text("status").find("AF: '12345' is not a hexadecimal number"), std::string::npos)
        << text("status");

    // Step over the LD A,(lives) and on: the program now shows 3 lives.
    click("stepOver");
    runUntilStopped();
    EXPECT_EQ(field("registerPC"), "800B");
    EXPECT_EQ(desktop.session.machine.cpu.AF >> 8, 3);

    // Run to cursor: to the line chosen in the disassembly, done's JR.
    auto* list = widget<QListWidget>("disassembly");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toUInt() == 0x8010) list->setCurrentRow(i);
    click("runToCursor");
    runUntilStopped();
    EXPECT_EQ(field("registerPC"), "8010");
    EXPECT_EQ(desktop.session.machine.memoryImage[0x7000], '3') << "the screen's corner shows the lives";

    // Run goes on until Break stops it between two frames.
    click("run");
    EXPECT_FALSE(desktop.debug.paused);
    EXPECT_FALSE(framesPaused());
    frameStep();
    EXPECT_EQ(text("status"), "Running");
    click("break");
    EXPECT_TRUE(desktop.debug.paused);
    EXPECT_TRUE(framesPaused());
    EXPECT_EQ(text("status"), "Stopped at 0x8010");
}

// A stop in the frame that loads the command line's program: whatever goes on from it, the load
// is not done again (the program would start over and stop at the same write once more).
TEST_F(DebuggerWindowTest, GoingOnFromAStopInTheFrameOfTheLoadDoesNotLoadAgain) {
    struct Case {
        BreakKind kind;
        const char* breakpoint;
        uint16_t stoppedAt;
    };
    const Case cases[] = {{BreakKind::Write, "8025=0", 0x8019}, {BreakKind::Execute, "8005", 0x8005}};
    for (const Case& c : cases) {
        for (const char* action : {"run", "stepInto", "stepOver", "stepOut"}) {
            const std::string name = std::string(c.breakpoint) + ", " + action;
            powerOnWithFallbacks(options);
            HostOptions scheduled = options;
            scheduled.programFile = scratch + "/scores.vz";
            scheduled.loadAfterFrames = 2;
            setUpFrameRun(scheduled, false);
            desktop.debug = DebugSession{};
            installDebugger();
            std::string error;
            std::optional<Breakpoint> breakpoint = parseBreakpoint(c.kind, c.breakpoint, nullptr, error);
            ASSERT_TRUE(breakpoint) << error;
            desktop.debug.breakpoints.add(std::move(*breakpoint));
            for (int i = 0; i < 5 && !desktop.debug.paused; ++i)
                ASSERT_TRUE(runScheduledFrame(error)) << error;
            ASSERT_TRUE(desktop.debug.paused) << name;
            ASSERT_EQ(desktop.frameRun.framesDone, 2) << name << ": stopped in the frame of the load";
            ASSERT_EQ(desktop.session.machine.cpu.PC, c.stoppedAt) << name;

            click(action);
            for (int i = 0; i < 3 && !desktop.debug.paused; ++i)
                ASSERT_TRUE(runScheduledFrame(error)) << error;
            if (desktop.debug.paused) click("run");
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(runScheduledFrame(error)) << error;
            EXPECT_FALSE(desktop.debug.paused) << name << ": " << text("status");
            EXPECT_GT(desktop.frameRun.framesDone, 5) << name;
            EXPECT_EQ(desktop.session.machine.cpu.PC, 0x8010) << name << ": the program's last loop";
            EXPECT_EQ(desktop.session.machine.memoryImage[0x7000], '0') << name;
        }
    }
}

// Short instructions before PC do not push its line out of the disassembly, which scrolls to it
// however small the view.
TEST_F(DebuggerWindowTest, TheDisassemblyAlwaysShowsPcsLine) {
    for (const int height : {400, 60}) {
        std::fill(desktop.session.machine.memoryImage + 0x9000, desktop.session.machine.memoryImage + 0x9100,
                  0);
        desktop.session.machine.cpu.PC = 0x9018; // after 24 NOPs
        pauseMachine();
        auto* list = widget<QListWidget>("disassembly");
        ASSERT_NE(list, nullptr);
        list->setFixedHeight(height);
        QApplication::processEvents(); // the new height laid out
        openDebuggerWindow();
        EXPECT_EQ(currentLine().substr(2), " 9018  00           NOP") << height;
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toUInt() == 0x9018) row = i;
        ASSERT_GE(row, 0) << height;
        EXPECT_LE(row, 8) << "at most eight lines before PC's";
        EXPECT_GE(list->count() - row, 40) << "lines after PC's to scroll to";
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row)).center()))
            << "PC's line is in view at height " << height;
    }
}

// A state loaded while the machine stands still (Quick Load, F7) shows at once: its registers, and
// no longer the break of the machine that was; Run then starts the state's frame afresh.
TEST_F(DebuggerWindowTest, ALoadedStateShowsAtOnce) {
    const std::string state = scratch + "/start.vzs";
    std::string error;
    ASSERT_TRUE(saveStateTo(state, error)) << error;
    const uint16_t savedPc = desktop.session.machine.cpu.PC;
    std::optional<Breakpoint> lives = parseBreakpoint(BreakKind::Write, "8025=0", nullptr, error);
    ASSERT_TRUE(lives) << error;
    desktop.debug.breakpoints.add(std::move(*lives));
    runUntilStopped();
    ASSERT_TRUE(desktop.debug.insideFrame);
    ASSERT_EQ(field("registerPC"), "8019");

    ASSERT_TRUE(loadStateFrom(state, error)) << error;
    EXPECT_EQ(field("registerPC"), hex4(savedPc).toStdString());
    EXPECT_EQ(text("status"), "Stopped at 0x" + hex4(savedPc).toStdString());
    EXPECT_TRUE(desktop.debug.paused) << "still stopped";
    EXPECT_FALSE(desktop.debug.insideFrame) << "the state starts a frame";
    click("run");
    runUntilStopped();
    EXPECT_EQ(text("status"), "Stopped: break at 0x8018: write of 0x00 to 0x8025 (lives)");
}

// The window at its default size shows the memory view's sixteen columns and its characters whole.
TEST_F(DebuggerWindowTest, TheMemoryViewShowsEveryColumnAtTheDefaultSize) {
    openDebuggerWindow();
    QApplication::processEvents();
    auto* memory = widget<QTableWidget>("memory");
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(memory->horizontalScrollBar()->isVisible());
    for (int column = 0; column < 17; ++column) {
        const int right = memory->columnViewportPosition(column) + memory->columnWidth(column);
        EXPECT_LE(right, memory->viewport()->width()) << "column " << column;
        EXPECT_GT(memory->columnWidth(column),
                  memory->fontMetrics().horizontalAdvance(memory->item(0, column)->text()))
            << "column " << column;
    }
}

// Beside the main window on its screen: right of it, else left, below or above it, as large as
// the room there allows down to the least size; over it only when no side has room; never off
// the screen.
TEST(DebuggerPlace, BesideTheWindowAndOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QSize least(900, 400), wanted(1050, 600);
    struct Case {
        const char* name;
        QRect beside;
        QRect at;
        QRect room;
    };
    const Case cases[] = {
        {"right of it, as wanted", {10, 20, 330, 280}, {348, 20, 1050, 600}, screen},
        {"right of it, narrower", {10, 20, 600, 280}, {618, 20, 982, 600}, screen},
        {"left of it", {1200, 20, 330, 280}, {142, 20, 1050, 600}, screen},
        {"right of it, low on the screen", {10, 900, 330, 100}, {348, 400, 1050, 600}, screen},
        {"below it", {300, 20, 1000, 280}, {300, 308, 1050, 600}, screen},
        {"below it, lower", {300, 20, 1000, 500}, {300, 528, 1050, 472}, screen},
        {"above it, at the screen's edge", {600, 520, 1000, 480}, {550, 0, 1050, 512}, screen},
        {"no room on any side", {300, 200, 1000, 600}, {550, 200, 1050, 600}, screen},
        {"a screen smaller than the least", {0, 0, 330, 280}, {0, 0, 900, 400}, {0, 0, 800, 300}},
    };
    for (const Case& c : cases) {
        const QRect at = placeBeside(c.beside, least, wanted, c.room);
        EXPECT_EQ(at, c.at) << c.name << ": " << at.x() << "," << at.y() << " " << at.width() << "x"
                            << at.height();
    }
}

TEST_F(DebuggerWindowTest, BadInputIsShownAndTheWindowGoesOn) {
    std::filesystem::remove(scratch + "/scores.sym");
    {
        std::ofstream bad(scratch + "/scores.sym");
        bad << "start = 0x8000\nlives EQU\n";
    }
    openDebuggerWindow();
    EXPECT_EQ(text("status").rfind("Symbols: " + scratch + "/scores.sym:2: ", 0), 0u) << text("status");
    EXPECT_EQ(desktop.debug.symbolsFile, "");

    widget<QLineEdit>("breakpointText")->setText("8000 if (HL");
    click("addBreakpoint");
    EXPECT_EQ(text("status").rfind("Breakpoint '8000 if (HL': column ", 0), 0u) << text("status");
    EXPECT_EQ(widget<QListWidget>("breakpoints")->count(), 0);
    widget<QLineEdit>("follow")->setText("HL +");
    emit widget<QLineEdit>("follow")->editingFinished();
    EXPECT_EQ(text("status").rfind("Follow: column ", 0), 0u) << text("status");
    // The machine runs on.
    const uint16_t pc = desktop.session.machine.cpu.PC;
    frameStep();
    EXPECT_FALSE(desktop.debug.paused);
    EXPECT_NE(desktop.session.machine.cpu.PC, pc);
}

} // namespace
