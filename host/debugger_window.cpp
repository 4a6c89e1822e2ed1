/*
 * Runs the debugger window: it builds the controls and panes, keeps them in step with the machine,
 * and opens, places and closes the window. A pause reaches showStop through the hook set by
 * installDebugger, which holds the frame timer and brings the window up. Run and the step controls
 * set the machine going first and then release that hold. Panes call back into the window through
 * a DebuggerTarget, and what they ask for ends in refresh, which rereads everything. The open
 * window is found through desktop.window.debugger, which is null again once the window is
 * destroyed.
 */
#include "host/debugger_window.h"

#include "debug/stepping.h"
#include "host/debug_session.h"
#include "host/debugger_panes.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/load_command.h"
#include "host/main_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int REFRESH_MS = 200; // while the machine runs
constexpr int WINDOW_GAP = 8;   // between the debugger and the main window beside it

// Whether the frame timer is held by the debugger, which holds one pause of it while the machine
// stands still.
void holdFrames() {
    // The flag lets repeated stops add no second pause, so one releaseFrames undoes however many
    // calls came before it.
    if (!desktop.window.debuggerHoldsFrames) pauseFrames();
    desktop.window.debuggerHoldsFrames = true;
}
// Does nothing when the debugger holds no pause, so Run on a machine that already runs leaves a
// pause taken by someone else in place.
void releaseFrames() {
    if (desktop.window.debuggerHoldsFrames) resumeFrames();
    desktop.window.debuggerHoldsFrames = false;
}

} // namespace

// Lives from openDebuggerWindow until it is closed, as closing deletes it. Apart from the last
// message it keeps no state of the session: the panes read that again on each refresh.
class DebuggerWindow final : public QWidget {
  public:
    DebuggerWindow() : QWidget(nullptr, Qt::Window) {
        setWindowTitle(QStringLiteral("Pelmo - Debugger"));
        setAttribute(Qt::WA_DeleteOnClose);
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        setFont(fixed);

        auto* controls = new QHBoxLayout;
        addControl(controls, "run", "Run", Qt::Key_F5, [] { run(); });
        addControl(controls, "break", "Break", Qt::Key_F6, [] { pauseMachine(); });
        addControl(controls, "stepInto", "Step into", Qt::Key_F7, [] { step(stepOneCondition()); });
        addControl(controls, "stepOver", "Step over", Qt::Key_F8, [] {
            step(stepOverCondition(desktop.session.machine.cpu, machinePeek(desktop.session.machine)));
        });
        addControl(controls, "stepOut", "Step out", Qt::SHIFT | Qt::Key_F8,
                   [] { step(stepOutCondition(desktop.session.machine.cpu)); });
        addControl(controls, "runToCursor", "Run to cursor", Qt::Key_F4, [this] { runToCursor(); });
        controls->addStretch();

        status = new QLabel;
        status->setObjectName("status");
        // A long error wraps onto further lines instead of forcing the window wider.
        status->setWordWrap(true);

        // The references and the callbacks holding this stay valid because the session is global
        // and the panes are children of the window. The last callback only stores the text: a pane
        // can use it during its own refresh, where tell would start another refresh inside the
        // running one.
        const DebuggerTarget target{desktop.debug,
                                    desktop.session.machine,
                                    [this](const QString& text) { tell(text); },
                                    [this] {
                                        message.clear();
                                        refresh();
                                    },
                                    [this] { refresh(); },
                                    [this](const QString& text) { message = text; }};
        auto* left = new QVBoxLayout;
        registers = new RegistersPane(target, this);
        left->addWidget(registers);
        disassembly = new DisassemblyPane(target, this);
        left->addWidget(disassembly, 1);

        auto* right = new QVBoxLayout;
        memory = new MemoryPane(target, this);
        right->addWidget(memory);
        auto* lower = new QHBoxLayout;
        stack = new StackPane(target, this);
        lower->addWidget(stack);
        breakpoints = new BreakpointsPane(target, this);
        lower->addWidget(breakpoints, 2);
        right->addLayout(lower);

        auto* panes = new QHBoxLayout;
        panes->addLayout(left);
        panes->addLayout(right, 1);
        auto* all = new QVBoxLayout(this);
        all->addLayout(controls);
        all->addWidget(status);
        all->addLayout(panes, 1);

        auto* timer = new QTimer(this);
        // While the machine stands still, whatever changes something asks for its own refresh, so
        // the timer leaves the panes alone then.
        connect(timer, &QTimer::timeout, [this] {
            if (!desktop.debug.paused) refresh();
        });
        timer->start(REFRESH_MS);
        // refresh uses all five panes and the status label without a null check, so the first call
        // has to wait until they are all made.
        refresh();
        memory->fitColumns();
    }

    // A field that loses the focus while the window goes would refresh a window half destroyed.
    ~DebuggerWindow() override {
        // The children are deleted by the base class, after members such as message and
        // stepButtons are gone, so a late signal would reach them through the callbacks. The
        // window's own signals are not blocked: openDebuggerWindow needs destroyed to clear its
        // pointer.
        for (QWidget* child : findChildren<QWidget*>())
            child->blockSignals(true);
    }

    // Everything read afresh from the machine and the session.
    void refresh() {
        const bool paused = desktop.debug.paused;
        const CpuState& cpu = desktop.session.machine.cpu;
        registers->refresh(paused);
        for (QPushButton* button : stepButtons)
            button->setEnabled(paused);
        disassembly->refresh();
        memory->refresh(paused);
        stack->refresh();
        breakpoints->refresh();
        // Set after the panes, so a message one of them left during this refresh shows at once. A
        // message outranks the machine's state, and a recorded break outranks the bare PC. The
        // break text loses its first seven characters to "Stopped: "; substr throws if breakLine
        // returns fewer than seven.
        if (!message.isEmpty())
            status->setText(message);
        else if (!paused)
            status->setText(QStringLiteral("Running"));
        else if (desktop.debug.lastBreak)
            status->setText(QString::fromStdString(
                "Stopped: " + breakLine(*desktop.debug.lastBreak, sessionSymbols()).substr(7)));
        else
            status->setText(QStringLiteral("Stopped at 0x") + hex4(cpu.PC));
    }

    // A message in the status line until the next action.
    void tell(const QString& text) {
        message = text;
        refresh();
    }

  protected:
    // Run also gives back the frame pause held for the debugger, which would otherwise outlast the
    // window.
    void closeEvent(QCloseEvent* event) override {
        // Nobody could go on from a stop once the window is gone.
        if (desktop.debug.paused) run();
        QWidget::closeEvent(event);
    }

  private:
    static void run() {
        resumeMachine();
        releaseFrames();
    }
    // The caller has already worked out the stop condition from the registers as they stand, so
    // nothing may run in between. The condition is handed over before the frames are released.
    static void step(const StopCondition& stop) {
        if (!desktop.debug.paused) return;
        stepMachine(stop);
        releaseFrames();
    }

    // Makes a button and its key as one control: the key clicks the button, so a disabled button
    // disables its key too. The name is more than a label for lookup, since it decides whether the
    // control works only while paused.
    template <class Action>
    void addControl(QHBoxLayout* row, const char* name, const char* text, QKeyCombination key,
                    Action action) {
        auto* button = new QPushButton(QString::fromLatin1(text) + " (" + QKeySequence(key).toString() + ")");
        button->setObjectName(name);
        // Clicking the button leaves the focus in the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, [this, action] {
            // Cleared before the action, so that a message the action itself sets survives the
            // refresh after it.
            message.clear();
            action();
            refresh();
        });
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        row->addWidget(button);
        // Matches stepInto, stepOver and stepOut by their prefix, and runToCursor by its full
        // name; run and break stay enabled in either state.
        if (std::string_view(name).rfind("step", 0) == 0 || std::string_view(name) == "runToCursor")
            stepButtons.push_back(button);
    }

    void runToCursor() {
        const std::optional<uint16_t> address = disassembly->chosenAddress();
        if (!address) {
            tell(QStringLiteral("Run to cursor: choose an instruction in the disassembly first"));
            return;
        }
        step(runToCondition(*address));
    }

    QLabel* status = nullptr;
    QString message; // an error of the last action, shown until the next
    std::vector<QPushButton*> stepButtons;
    RegistersPane* registers = nullptr;
    DisassemblyPane* disassembly = nullptr;
    MemoryPane* memory = nullptr;
    StackPane* stack = nullptr;
    BreakpointsPane* breakpoints = nullptr;
};

namespace {

// The symbol file beside the program the user loaded, when none was given: read when the window
// opens; a bad one is told in the window, which goes on without it.
void loadSymbolsBesideProgram() {
    // Symbols already in the session are kept, and without a program file name there is nowhere to
    // look.
    if (sessionSymbols() != nullptr || desktop.window.programFileName.isEmpty()) return;
    const std::optional<std::string> path =
        findSymbolFileBeside(desktop.window.programFileName.toStdString());
    if (!path) return;
    // Read into a local table first, so a file that fails to load leaves the session's symbols as
    // they were.
    SymbolTable table;
    SymbolFileError error;
    if (!loadSymbolFile(*path, table, error)) {
        desktop.window.debugger->tell(
            QString::fromStdString("Symbols: " + describeSymbolFileError(*path, error)));
        return;
    }
    desktop.debug.symbols = std::move(table);
    desktop.debug.symbolsFile = *path;
    desktop.window.debugger->refresh();
}

// Beside the main window on its screen, at the size its layout asks for or as much of it as the
// room there allows, never smaller than the least that shows everything.
void placeBesideMainWindow() {
    const QMainWindow* main = desktop.window.main;
    DebuggerWindow* window = desktop.window.debugger;
    if (main == nullptr || main->screen() == nullptr) return;
    // What the window manager adds around the window, as it stands now.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    // placeBeside counts in outer sizes, so the frame is added to both hints here and taken off
    // again for resize, which sets the inner size. move takes the outer corner, so it needs no
    // correction.
    const QRect at = placeBeside(main->frameGeometry(), window->minimumSizeHint() + frame,
                                 window->sizeHint() + frame, main->screen()->availableGeometry());
    window->resize(at.size() - frame);
    window->move(at.topLeft());
}

// Called on a pause; the window may be closed or already open, and openDebuggerWindow handles
// both.
void showStop() {
    if (desktop.debug.lastBreak)
        std::fprintf(stderr, "%s\n", breakLine(*desktop.debug.lastBreak, sessionSymbols()).c_str());
    holdFrames();
    openDebuggerWindow();
}

} // namespace

QRect placeBeside(const QRect& beside, const QSize& least, const QSize& wanted, const QRect& room) {
    // QRect's right() and bottom() are the last pixel inside, not one past it. With a room 1920
    // wide from 0 and the main window at x 100, 800 wide, right() is 899, so the right has 1919 -
    // 899 - 8 = 1012 and the left 100 - 0 - 8 = 92.
    const int rightRoom = room.right() - beside.right() - WINDOW_GAP;
    const int leftRoom = beside.left() - room.left() - WINDOW_GAP;
    const int belowRoom = room.bottom() - beside.bottom() - WINDOW_GAP;
    const int aboveRoom = beside.top() - room.top() - WINDOW_GAP;
    // The least size is applied last, so it wins even over a room smaller than itself.
    QSize size = wanted.boundedTo(room.size()).expandedTo(least);
    QPoint at;
    if (std::max(rightRoom, leftRoom) >= least.width()) {
        // Cut to the wider side, then put on the right if it fits there. With 1012 on the right, a
        // least width of 900 and 1100 wanted, the width becomes 1012 and x is 899 + 1 + 8 = 908,
        // ending exactly at 1919.
        size.setWidth(std::min(size.width(), std::max(rightRoom, leftRoom)));
        at.setX(rightRoom >= size.width() ? beside.right() + 1 + WINDOW_GAP
                                          : beside.left() - WINDOW_GAP - size.width());
        at.setY(beside.top());
    } else if (std::max(belowRoom, aboveRoom) >= least.height()) {
        size.setHeight(std::min(size.height(), std::max(belowRoom, aboveRoom)));
        at.setY(belowRoom >= size.height() ? beside.bottom() + 1 + WINDOW_GAP
                                           : beside.top() - WINDOW_GAP - size.height());
        at.setX(beside.left());
    } else { // no room on any side: over it, as far to the side with more room as fits
        at.setX(rightRoom >= leftRoom ? room.right() + 1 - size.width() : room.left());
        at.setY(beside.top());
    }
    // On the screen, as far as the window fits on it.
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
    return {at, size};
}

void installDebugger() {
    desktop.debug.onPause = showStop;
    // The state can be replaced while no window is open, hence the null check.
    desktop.debug.onStateReplaced = [] {
        if (desktop.window.debugger != nullptr) desktop.window.debugger->refresh();
    };
}

void openDebuggerWindow() {
    if (desktop.window.debugger == nullptr) {
        desktop.window.debugger = new DebuggerWindow;
        QObject::connect(desktop.window.debugger, &QObject::destroyed,
                         [] { desktop.window.debugger = nullptr; });
        // Shown before it is placed, because the frame's size is known only once the window is on
        // the screen. The pointer is already set, as placing and symbol loading both go through
        // it.
        desktop.window.debugger->show();
        placeBesideMainWindow();
        loadSymbolsBesideProgram();
    }
    // Also serves a window that was open before, as on each further stop. A symbol error told just
    // above stays visible, since refresh does not clear the message.
    desktop.window.debugger->refresh();
    desktop.window.debugger->raise();
    desktop.window.debugger->activateWindow();
}

QWidget* debuggerWindow() {
    return desktop.window.debugger;
}
