/*
 * Carries out the window's commands for saving and loading machine states. The menu commands pick
 * a path, from a file dialog or from the quick slot, and pass it to saveStateTo or loadStateFrom,
 * which call the host's state functions. Errors come back as text and are shown by the command, so
 * those two functions show nothing themselves.
 */
#include "host/state_actions.h"

#include "host/data_files.h"
#include "host/debug_session.h"
#include "host/file_choice.h"
#include "host/input_recording.h"
#include "host/load_command.h"
#include "host/menus.h"
#include "host/notices.h"
#include "host/state_files.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

namespace {

const QStringList STATE_FILTERS = {QStringLiteral("VZ States (*.vzs)"), QStringLiteral("All Files (*)")};

// Goes to stderr as well as to the message box.
void showFailure(const std::string& error) {
    std::fprintf(stderr, "pelmo: %s\n", error.c_str());
    showWarning(QString::fromStdString(error));
}

// The program's name with .vzs, beside the program loaded last; nothing before any.
QString stateBesideProgram() {
    if (desktop.window.programFileName.isEmpty()) return {};
    const QFileInfo program(desktop.window.programFileName);
    // Only the last suffix is replaced: "game.v2.vz" suggests "game.v2.vzs".
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".vzs"));
}

} // namespace

// Only the program's base name counts, not its folder. Without a user data folder the slot is a
// bare file name, relative to the working directory.
std::string quickSlotPath() {
    QString program = QFileInfo(desktop.window.programFileName).completeBaseName();
    if (program.isEmpty()) program = QStringLiteral("pelmo");
    const std::string name = QFile::encodeName(program).toStdString() + ".vzs";
    const std::string folder = userDataFolder(processEnvironment);
    if (folder.empty()) return name;
    return (std::filesystem::path(folder) / "pelmo" / "states" / name).string();
}

bool saveStateTo(const std::string& path, std::string& error) {
    return saveHostState(path, error);
}

bool loadStateFrom(const std::string& path, std::string& error) {
    if (!loadHostState(path, error)) return false;
    // Both calls are for a load that succeeded; after a failure nothing was replaced and no event
    // is recorded.
    machineStateReplaced();
    recordInputEvent(InputKind::State, path);
    return true;
}

void runSaveStateCommand() {
    const QString chosen = chooseFile(
        {QStringLiteral("Save State"), STATE_FILTERS, true, QStringLiteral("vzs"), stateBesideProgram()});
    // An empty choice ends the command without a message.
    if (chosen.isEmpty()) return;
    std::string error;
    if (!saveStateTo(QFile::encodeName(chosen).toStdString(), error)) showFailure(error);
}

void runLoadStateCommand() {
    const QString chosen = chooseFile({QStringLiteral("Load State"), STATE_FILTERS, false, QString()});
    if (chosen.isEmpty()) return;
    std::string error;
    if (!loadStateFrom(QFile::encodeName(chosen).toStdString(), error)) showFailure(error);
}

void runQuickSave() {
    const std::string slot = quickSlotPath();
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as saveStateTo's
    // failure, with its reason. This also covers a bare file name, whose parent path is empty.
    std::filesystem::create_directories(std::filesystem::path(slot).parent_path(), ignored);
    std::string error;
    if (!saveStateTo(slot, error)) {
        showFailure(error);
        return;
    }
    showNotice("saved the state to " + slot);
}

void runQuickLoad() {
    const std::string slot = quickSlotPath();
    std::string error;
    if (!loadStateFrom(slot, error)) {
        showFailure(error);
        return;
    }
    showNotice("loaded the state from " + slot);
}
