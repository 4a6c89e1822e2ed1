#include "host/state_actions.h"

#include "host/data_files.h"
#include "host/frame_timer.h"
#include "host/input_recording.h"
#include "host/load_command.h"
#include "host/main_window.h"
#include "host/state_files.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

namespace {

StateFileChooser stateFileChooser = chooseStateWithDialog;
QString lastStateFile; // offered again by the next Save or Load state...

void showFailure(const std::string& error) {
    std::fprintf(stderr, "pelmo: %s\n", error.c_str());
    pauseFrames();
    QMessageBox::warning(mainWindow, QStringLiteral("Pelmo"), QString::fromStdString(error));
    resumeFrames();
}

// The program's name without folder and extension: jumpcar for /games/jumpcar.vz.
QString programName() {
    const QString name = QFileInfo(programFileName).completeBaseName();
    return name.isEmpty() ? QStringLiteral("pelmo") : name;
}

} // namespace

QString chooseStateWithDialog(QWidget* owner, bool saving, const QString& suggestion) {
    QFileDialog dialog(owner, saving ? QStringLiteral("Save State") : QStringLiteral("Load State"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("VZ States (*.vzs)"), QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("vzs"));
    if (!suggestion.isEmpty()) dialog.selectFile(suggestion);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setStateFileChooser(StateFileChooser chooser) {
    stateFileChooser = chooser;
}

std::string quickSlotPath() {
    const std::string folder = userDataFolder(processEnvironment);
    const std::string name = QFile::encodeName(programName()).toStdString() + ".vzs";
    if (folder.empty()) return name;
    return (std::filesystem::path(folder) / "pelmo" / "states" / name).string();
}

bool saveStateTo(const std::string& path, std::string& error) {
    return saveHostState(path, error);
}

bool loadStateFrom(const std::string& path, std::string& error) {
    if (!loadHostState(path, error)) return false;
    recordInputEvent(InputKind::State, path);
    return true;
}

void runSaveStateCommand() {
    pauseFrames();
    QString suggestion = lastStateFile;
    if (suggestion.isEmpty()) {
        const QFileInfo program(programFileName);
        suggestion = programFileName.isEmpty() ? programName() + ".vzs"
                                               : program.dir().filePath(programName() + ".vzs");
    }
    const QString chosen = stateFileChooser(mainWindow, true, suggestion);
    resumeFrames();
    if (chosen.isEmpty()) return;
    lastStateFile = chosen;
    std::string error;
    if (!saveStateTo(QFile::encodeName(chosen).toStdString(), error)) showFailure(error);
}

void runLoadStateCommand() {
    pauseFrames();
    const QString chosen = stateFileChooser(mainWindow, false, lastStateFile);
    resumeFrames();
    if (chosen.isEmpty()) return;
    lastStateFile = chosen;
    std::string error;
    if (!loadStateFrom(QFile::encodeName(chosen).toStdString(), error)) showFailure(error);
}

bool handleStateKey(int key, bool autoRepeat) {
    if (key != QUICK_SAVE_KEY && key != QUICK_LOAD_KEY) return false;
    if (autoRepeat) return true;
    const std::string slot = quickSlotPath();
    std::string error;
    if (key == QUICK_SAVE_KEY) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(slot).parent_path(), ignored);
        if (!saveStateTo(slot, error)) {
            showFailure(error);
            return true;
        }
        std::fprintf(stderr, "pelmo: saved the state to %s\n", slot.c_str());
    } else {
        if (!loadStateFrom(slot, error)) {
            showFailure(error);
            return true;
        }
        std::fprintf(stderr, "pelmo: loaded the state from %s\n", slot.c_str());
    }
    return true;
}
