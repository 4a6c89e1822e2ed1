// What the menus' files share: the warning box, and opening a file of the user's by its kind.
#include "host/file_choice.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/host_options.h"
#include "host/load_command.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

// The box runs its own event loop until it is closed, so without the pause the machine's frames
// could go on behind it.
void showWarning(const QString& text) {
    pauseFrames();
    QMessageBox::warning(desktop.window.main, QStringLiteral("Pelmo"), text);
    resumeFrames();
}

bool loadProgramPath(const QString& path) {
    std::string error;
    if (!loadProgramNamed(path, error)) {
        showWarning(QString::fromStdString(error));
        return false;
    }
    // Reached on success only, so a path that failed to load does not enter the recent files.
    rememberRecentFile(path);
    return true;
}

bool insertTapePath(const QString& path) {
    std::string error;
    if (!insertTape(QFile::encodeName(path).toStdString(), DEFAULT_TAPE_RATE, error)) {
        showWarning(QString::fromStdString(error));
        return false;
    }
    rememberRecentFile(path);
    return true;
}

// True when at least one file was opened. The |= does not short-circuit, so files after a success
// are still opened, and a failed one shows its warning before the loop goes on.
bool openDroppedFiles(const QMimeData& data) {
    bool opened = false;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        opened |= looksLikeVzFile(path) ? loadProgramPath(path) : insertTapePath(path);
    }
    return opened;
}
