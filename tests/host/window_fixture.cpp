/*
 * Builds and takes down the window that the window tests share, in the global desktop, with stub
 * choosers in place of the blocking file dialogs. The stubs answer from chooserAnswer and note
 * what they were offered, and they check that frames are paused at that moment. The event helpers
 * let a test wait for work that Qt does later, and closeNextMessageBox() answers a modal box from
 * a timer, so it has to be called before the action that opens the box.
 */
#include "window_fixture.h"

#include "child_process.h"
#include "fixture_files.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/load_command.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>

// These outlive a single test, so SetUp() clears them. An empty answer is a cancelled dialog.
QString chooserAnswer;
std::vector<QString> chooserOffered;
std::vector<FileRequest> fileRequests;

namespace {

QString stubChooser(QWidget* owner, const QString& previousChoice) {
    EXPECT_EQ(owner, desktop.window.main) << "the main window owns the chooser";
    EXPECT_TRUE(framesPaused()) << "frames stand still while the chooser is open";
    chooserOffered.push_back(previousChoice);
    return chooserAnswer;
}

QString stubFileChooser(QWidget* owner, const FileRequest& request, const QString&) {
    EXPECT_EQ(owner, desktop.window.main) << "the main window owns the chooser";
    EXPECT_TRUE(framesPaused()) << "frames stand still while the chooser is open";
    fileRequests.push_back(request);
    return chooserAnswer;
}

// Compares one level of the path with the item texts and goes down into the matching submenu. The
// first match that has a submenu decides, with no return to later items of the same name. The path
// must not be empty.
QAction* findItem(const QList<QAction*>& actions, const std::vector<QString>& path, std::size_t depth) {
    for (QAction* action : actions) {
        if (action->text() != path[depth]) continue;
        if (depth + 1 == path.size()) return action;
        if (action->menu() != nullptr) return findItem(action->menu()->actions(), path, depth + 1);
    }
    return nullptr;
}

} // namespace

// The box blocks its caller in an event loop of its own, and the timer fires inside that loop.
// Since seen is held by reference, it must live until a box has been closed.
void closeNextMessageBox(MessageBoxSeen& seen) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Everything is copied before done(), which lets the caller go on and destroy the box.
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->parentWidget(), box->detailedText()};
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

bool processEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once.
    while (!done()) {
        if (timer.elapsed() > 20'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void WindowTest::SetUp() {
    scratch = makeScratchDirectory("window");
    // Neither file exists in the fresh folder, which makes powerOnWithFallbacks() use the built-in
    // ROM and font.
    options.romPath = scratch + "/vzrom.v20";
    options.fontPath = scratch + "/vz200.fnt";
    openSettings(true);
    std::string error;
    ASSERT_TRUE(startSoundAndTape(options, error)) << error;
    ASSERT_TRUE(createMainWindow(1));
    initPacing(desktop.frameRun.pacing, steadyPacingClock());
    ASSERT_EQ(createKeyboardDevice(desktop.session.keys, desktop.window.main != nullptr), 0);
    powerOnWithFallbacks(options);
    setUpFrameRun(options, false);
    // Set by hand because followApplicationActivation() is not called here; without it no frame
    // would scan the keys.
    desktop.appActive = true;
    setProgramFileChooser(stubChooser);
    setFileChooser(stubFileChooser);
    chooserOffered.clear();
    fileRequests.clear();
    chooserAnswer.clear();
    desktop.window.programFileName.clear();
}

void WindowTest::TearDown() {
    // First of all, so that no frame runs while the window and the sound are taken down.
    stopFrameTimer();
    setProgramFileChooser(chooseWithOpenDialog);
    setFileChooser(chooseWithFileDialog);
    destroyMainWindow();
    finishSoundAndTape();
    std::filesystem::remove_all(scratch);
}

QAction* WindowTest::command(int id) {
    QAction* action = menuCommand(id);
    // Records the failure without ending the test; the caller gets the null pointer.
    if (action == nullptr) ADD_FAILURE() << "no menu item with command id " << id;
    return action;
}

QAction* WindowTest::item(const std::vector<QString>& path) {
    QAction* action = findItem(desktop.window.main->menuBar()->actions(), path, 0);
    if (action == nullptr) ADD_FAILURE() << "no menu item " << path.back().toStdString();
    return action;
}

void WindowTest::sendKey(QEvent::Type type, int key, bool autoRepeat) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(desktop.window.main->centralWidget(), &event);
}

std::string WindowTest::writeProgram(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = scratch + "/" + name;
    EXPECT_TRUE(writeBytes(path, bytes));
    return path;
}
