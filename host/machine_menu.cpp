// Machine: reset, pause, the speed, and the tape's controls, with the tape's position shown in
// the menu bar's corner while a tape is in.
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/sound_and_tape.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

struct Speed {
    const char* text;
    int percent; // 0: as fast as possible
};
constexpr Speed SPEEDS[] = {{"100 %", 100}, {"200 %", 200}, {"400 %", 400}, {"As Fast as Possible", 0}};

QString minutesAndSeconds(double seconds) {
    const int whole = static_cast<int>(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Shown only while a tape is in, so that at scale 1 the corner leaves the menus their room; the
// window widens to the menus and the corner together while it shows.
void showTapePosition(QLabel* label) {
    const bool inserted = desktop.session.tape.inserted;
    if (inserted == label->isHidden()) {
        label->setHidden(!inserted);
        fitWindowToMenuBar();
    }
    if (inserted) label->setText(tapePositionText(sessionTapePlace(desktop.session)));
}

void togglePause(bool paused) {
    if (paused) {
        pauseFrames();
    } else {
        resumeFrames();
    }
    showPausedInTitle(paused);
}

} // namespace

QString tapePositionText(const TapePlace& position) {
    const bool moving = position.playing && position.seconds < position.length;
    return QStringLiteral("Tape %1/%2 %3 ")
        .arg(minutesAndSeconds(position.seconds), minutesAndSeconds(position.length),
             moving ? QStringLiteral(">") : QStringLiteral(" "));
}

void buildMachineMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("Reset"), resetMachine)->setShortcut(Qt::Key_F10);
    QAction* pause = menu->addAction(QStringLiteral("Pause"));
    pause->setCheckable(true);
    pause->setShortcut(Qt::Key_Pause);
    QObject::connect(pause, &QAction::toggled, togglePause);

    QMenu* speed = menu->addMenu(QStringLiteral("Speed"));
    auto* speeds = new QActionGroup(speed);
    for (const Speed& choice : SPEEDS) {
        QAction* action = speed->addAction(QString::fromLatin1(choice.text));
        action->setCheckable(true);
        action->setChecked(choice.percent == 100);
        action->setActionGroup(speeds);
        const int percent = choice.percent;
        QObject::connect(action, &QAction::triggered, [percent] { setFrameSpeed(percent); });
    }

    QMenu* tape = menu->addMenu(QStringLiteral("Tape"));
    tape->addAction(QStringLiteral("Play"), [] { playSessionTape(desktop.session); });
    // F9 has no VZ key; it has always started the tape again from its beginning.
    tape->addAction(QStringLiteral("Play from the Beginning"), restartTape)->setShortcut(Qt::Key_F9);
    tape->addAction(QStringLiteral("Stop"), [] { stopSessionTape(desktop.session); });
    tape->addAction(QStringLiteral("Rewind"), [] { rewindSessionTape(desktop.session); });
    QObject::connect(tape, &QMenu::aboutToShow, [tape] {
        for (QAction* action : tape->actions())
            action->setEnabled(desktop.session.tape.inserted);
    });

    // The menu bar lays its corner out once: the label is as wide as its longest text from the start.
    auto* position = new QLabel(desktop.window.main->menuBar());
    position->setMinimumWidth(
        position->fontMetrics().horizontalAdvance(QStringLiteral("Tape 00:00/00:00 >  ")));
    desktop.window.main->menuBar()->setCornerWidget(position);
    position->hide();
    auto* timer = new QTimer(position);
    QObject::connect(timer, &QTimer::timeout, [position] { showTapePosition(position); });
    timer->start(250);
}
