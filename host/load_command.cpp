/*
 * Lets the user pick a program file and loads it into the running session while frames are paused.
 * runLoadCommand wraps loadProgramFile, which asks the chooser held in desktop.window and passes
 * the path to loadProgramNamed.
 */
#include "host/load_command.h"

#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/input_recording.h"
#include "host/main_window.h"
#include "host/session_notices.h"
#include "host/settings_store.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>

QString chooseWithOpenDialog(QWidget* owner, const QString& previousChoice) {
    QFileDialog dialog(owner, QStringLiteral("Open VZ File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "*" is what "*.*" means on the system the program comes from: every file, with or
    // without a dot in its name.
    dialog.setNameFilters({QStringLiteral("VZ Files (*.vz)"), QStringLiteral("All Files (*)")});
    dialog.selectNameFilter(QStringLiteral("VZ Files (*.vz)"));
    dialog.setDefaultSuffix(QStringLiteral("vz"));
    if (!previousChoice.isEmpty()) dialog.selectFile(previousChoice);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setProgramFileChooser(ProgramFileChooser chooser) {
    desktop.window.programFileChooser = chooser;
}

// The name is stored before the load is tried, so after a failure the next dialog still starts
// from that file. Notices, the recording and the title follow only on success, which keeps failed
// loads out of a recording.
bool loadProgramNamed(const QString& name, std::string& error) {
    desktop.window.programFileName = name;
    const std::string path = QFile::encodeName(name).toStdString();
    std::vector<uint8_t> file;
    if (!readVzFile(path, file, error) || !loadSessionProgram(desktop.session, file, path, error))
        return false;
    showSessionNotices();
    recordInputEvent(InputKind::Load, path);
    showProgramInTitle(name);
    return true;
}

// The chooser is called without a null check, so one must be set beforehand.
LoadResult loadProgramFile(QWidget* owner, std::string& error) {
    QString chosen = desktop.window.programFileChooser(owner, desktop.window.programFileName);
    if (chosen.isEmpty()) return LoadResult::Cancelled;
    return loadProgramNamed(chosen, error) ? LoadResult::Loaded : LoadResult::Failed;
}

// Every result reaches resumeFrames, and only after the message box is closed. Only a loaded file
// joins the recent ones.
void runLoadCommand() {
    pauseFrames();
    std::string error;
    const LoadResult result = loadProgramFile(desktop.window.main, error);
    if (result == LoadResult::Failed) {
        QMessageBox::warning(desktop.window.main, QStringLiteral("Pelmo"), QString::fromStdString(error));
    } else if (result == LoadResult::Loaded) {
        rememberRecentFile(desktop.window.programFileName);
    }
    resumeFrames();
}
