// The file dialogs of the menus other than Load: one request per dialog, the frames standing
// still while it is open, and the folder it was left in offered again the next time.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

struct FileRequest {
    QString title;
    QStringList filters; // the first one is selected
    bool save = false;   // a new or existing file to write, else an existing file to read
    QString defaultSuffix;
    QString offeredPath =
        {}; // a file offered in its folder; when empty, the folder the last dialog was left in
};

// Returns the chosen path, or an empty string when the user cancelled.
using FileChooser = QString (*)(QWidget* owner, const FileRequest& request, const QString& folder);

QString chooseWithFileDialog(QWidget* owner, const FileRequest& request, const QString& folder);
// The chooser the menus use; chooseWithFileDialog unless replaced (the tests replace it).
void setFileChooser(FileChooser chooser);

// Asks the chooser, owned by the main window, with the frames paused; remembers the folder.
QString chooseFile(const FileRequest& request);

// The recordings a tape can be read from, for the dialogs and for dropped files.
extern const QStringList TAPE_FILTERS;
bool looksLikeVzFile(const QString& path);
