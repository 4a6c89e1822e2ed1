/*
 * Turns a FileRequest into a path picked by the user, or an empty string when the user cancels.
 * Callers go through chooseFile, which hands the request and the last folder from the settings to
 * whichever function setFileChooser stored. A choice moves that folder and saves the settings at
 * once; a cancel changes neither.
 */
#include "host/file_choice.h"

#include "host/desktop_host.h"
#include "host/frame_timer.h"
#include "host/main_window.h"
#include "host/settings_store.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

const QStringList TAPE_FILTERS = {
    QStringLiteral("Recordings (*.wav *.flac *.aiff *.aif *.ogg *.pcm)"),
    QStringLiteral("All Files (*)"),
};

QString chooseWithFileDialog(QWidget* owner, const FileRequest& request, const QString& folder) {
    QFileDialog dialog(owner, request.title, folder);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.first());
    dialog.setDefaultSuffix(request.defaultSuffix);
    // An offered path overrides the folder given to the constructor: /a/b.txt opens the dialog in
    // /a with b.txt already selected.
    if (!request.offeredPath.isEmpty()) {
        dialog.setDirectory(QFileInfo(request.offeredPath).absolutePath());
        dialog.selectFile(QFileInfo(request.offeredPath).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setFileChooser(FileChooser chooser) {
    desktop.window.fileChooser = chooser;
}

QString chooseFile(const FileRequest& request) {
    // The dialog runs an event loop of its own, in which the frame timer would go on firing.
    pauseFrames();
    const QString chosen =
        desktop.window.fileChooser(desktop.window.main, request, desktop.settings.window.lastFolder);
    resumeFrames();
    if (!chosen.isEmpty()) {
        desktop.settings.window.lastFolder = QFileInfo(chosen).absolutePath();
        saveSettings();
    }
    return chosen;
}

bool looksLikeVzFile(const QString& path) {
    return path.endsWith(QStringLiteral(".vz"), Qt::CaseInsensitive);
}
