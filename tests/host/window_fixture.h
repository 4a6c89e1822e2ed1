// The window on Qt's offscreen platform, with the machine powered on from a scratch folder (no
// ROM there: the open ROM runs), file choosers stubbed and no settings file, for the tests of
// the window and of its menus.
#pragma once

#include "host/file_choice.h"
#include "host/host_options.h"

#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class QAction;

struct MessageBoxSeen {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QString detailedText;
};

// Reads and closes the next message box once it is shown.
void closeNextMessageBox(MessageBoxSeen& seen);
void processEventsFor(int milliseconds);
// Processes events until done() is true (true) or 20 s have passed (false): for what the event
// loop gets to when it gets to it (a frame, a deferred delete), whatever the machine's load.
bool processEventsUntil(const std::function<bool()>& done);

// What the stubbed Load chooser and the other file choosers return, and what they were offered.
extern QString chooserAnswer;
extern std::vector<QString> chooserOffered;
extern std::vector<FileRequest> fileRequests;

class WindowTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QAction* command(int id);
    // The menu item by its menu path, e.g. {"Options", "Graphics", "Scale 3"}.
    QAction* item(const std::vector<QString>& path);
    void sendKey(QEvent::Type type, int key, bool autoRepeat = false);
    std::string writeProgram(const std::string& name, const std::vector<uint8_t>& bytes);

    std::string scratch;
    HostOptions options;
};
