// File: Load, Save, Exit, then the saved states (state_actions.h), the recent files, the tape's insert and
// eject, recording the cassette output, the printer's file and a screenshot of the frame.
#include "host/file_choice.h"
#include "host/frame_loop.h"
#include "host/load_command.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/printer_output.h"
#include "host/screenshot.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"
#include "host/state_actions.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

namespace {

// One that fails (moved, deleted, damaged) leaves the list; the warning says why.
void openRecentFile(const QString& path) {
    // The ending alone picks the loader: GAME.VZ goes to loadProgramPath, game.wav to
    // insertTapePath.
    const bool opened = looksLikeVzFile(path) ? loadProgramPath(path) : insertTapePath(path);
    // removeAll returns how many entries it took out, so the settings are written only when the
    // failed path really was in the list.
    if (opened || !desktop.settings.window.recentFiles.removeAll(path)) return;
    saveSettings();
}

void fillRecentFiles(QMenu* recent) {
    // Clearing also deletes the actions this menu owns, and their connections with them, so
    // refilling does not pile up old entries.
    recent->clear();
    // Each action keeps its own copy of the path. A reference into recentFiles would dangle as
    // soon as openRecentFile removed that entry or the list changed in some other way.
    for (const QString& path : desktop.settings.window.recentFiles)
        QObject::connect(recent->addAction(path), &QAction::triggered, [path] { openRecentFile(path); });
    recent->setEnabled(!desktop.settings.window.recentFiles.isEmpty());
}

void chooseTape() {
    const QString path = chooseFile({QStringLiteral("Insert Tape"), TAPE_FILTERS, false, QString()});
    if (!path.isEmpty()) insertTapePath(path);
}

void chooseRecording() {
    const QString path = chooseFile({QStringLiteral("Record Tape To"),
                                     {QStringLiteral("WAV Files (*.wav)"), QStringLiteral("All Files (*)")},
                                     true,
                                     QStringLiteral("wav")});
    // An empty path means the dialog was cancelled; nothing is started and no warning appears.
    if (path.isEmpty()) return;
    // encodeName turns the path into the bytes the local file system expects, which is the form
    // the std::string has to carry for names outside ASCII.
    std::string error;
    if (!startRecording(QFile::encodeName(path).toStdString(), error))
        showWarning(QString::fromStdString(error));
}

void endRecording() {
    std::string error;
    if (!stopRecording(error)) showWarning(QString::fromStdString(error));
}

void choosePrinterFile() {
    const QString path = chooseFile({QStringLiteral("Print To"),
                                     {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")},
                                     true,
                                     QStringLiteral("txt")});
    if (path.isEmpty()) return;
    std::string error;
    if (!startPrinter(QFile::encodeName(path).toStdString(), error))
        showWarning(QString::fromStdString(error));
}

void detachPrinter() {
    std::string error;
    // Unlike endRecording, this stays quiet when stopPrinter returns false without giving a text,
    // so no empty warning box appears.
    if (!stopPrinter(error) && !error.empty()) showWarning(QString::fromStdString(error));
}

void chooseScreenshot() {
    const QString path = chooseFile({QStringLiteral("Save Screenshot"),
                                     {QStringLiteral("PNG Images (*.png)"), QStringLiteral("All Files (*)")},
                                     true,
                                     QStringLiteral("png")});
    if (path.isEmpty()) return;
    std::string error;
    // The picture is taken from frameBitmap after the dialog has closed. Frames stood still in the
    // meantime, so it is still the frame the user saw when choosing the command.
    if (!writeScreenshot(desktop.session.machine.frameBitmap, QFile::encodeName(path).toStdString(), error))
        showWarning(QString::fromStdString(error));
}

} // namespace

// Load, Save and Exit are actions fetched through menuCommand and only connected here; the entries
// below them are created in this function and belong to the menu. What can change while the
// program runs is brought up to date each time the menu is about to show.
void buildFileMenu(QMenu* menu) {
    QAction* load = menuCommand(COMMAND_LOAD);
    load->setShortcut(Qt::Key_F3);
    QObject::connect(load, &QAction::triggered, runLoadCommand);
    // Save writes the machine's state (state_actions.h).
    QObject::connect(menuCommand(COMMAND_SAVE), &QAction::triggered, runSaveStateCommand);
    // Exit closes the main window and does not quit the application directly, so it takes the same
    // path as the window's own close button.
    QObject::connect(menuCommand(COMMAND_EXIT), &QAction::triggered, [] { desktop.window.main->close(); });

    menu->addSeparator();
    menu->addAction(QStringLiteral("Load State..."), runLoadStateCommand);
    menu->addAction(QStringLiteral("Quick Save"), runQuickSave)->setShortcut(Qt::Key_F5);
    menu->addAction(QStringLiteral("Quick Load"), runQuickLoad)->setShortcut(Qt::Key_F7);

    menu->addSeparator();
    QMenu* recent = menu->addMenu(QStringLiteral("Recent Files"));
    fillRecentFiles(recent);
    // The refresh hangs on the File menu's signal, not on the submenu's own: an empty list
    // disables the submenu, and a disabled submenu cannot be opened to enable itself again.
    QObject::connect(menu, &QMenu::aboutToShow, [recent] { fillRecentFiles(recent); });
    menu->addSeparator();
    QAction* insert = menu->addAction(QStringLiteral("Insert Tape..."), chooseTape);
    insert->setShortcut(Qt::Key_F4);
    QAction* eject = menu->addAction(QStringLiteral("Eject Tape"), ejectTape);
    QAction* record = menu->addAction(QStringLiteral("Record Tape To..."), chooseRecording);
    QAction* stop = menu->addAction(QStringLiteral("Stop Recording"), endRecording);
    QAction* print = menu->addAction(QStringLiteral("Print To..."), choosePrinterFile);
    QAction* detach = menu->addAction(QStringLiteral("Detach Printer"), detachPrinter);
    // The lambda holds plain pointers, which stay valid because the actions live as long as the
    // menu that sends the signal. Record and Stop are enabled in turn, as are Print To and Detach,
    // so a second recording or printer file cannot be started from here while one is open.
    QObject::connect(menu, &QMenu::aboutToShow, [eject, record, stop, print, detach] {
        eject->setEnabled(desktop.session.tape.inserted);
        record->setEnabled(!recordingTape());
        stop->setEnabled(recordingTape());
        print->setEnabled(!printerAttached());
        detach->setEnabled(printerAttached());
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Screenshot..."), chooseScreenshot)->setShortcut(Qt::Key_F12);
}
