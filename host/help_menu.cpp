// Help: About (the version, the licence, the ROM and character set in use) and Keys (the
// shortcuts, gathered from the menus themselves so that the list is always the one in force).
#include "host/frame_timer.h"
#include "host/licence_text.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/rewind.h"
#include "session/session.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// An empty file name stands for the built-in image. A path is escaped because it goes into rich
// text, where a folder named a<b would otherwise be read as markup.
QString imageInUse(const std::string& file, const char* builtIn) {
    return file.empty() ? QString::fromLatin1(builtIn) : QString::fromStdString(file).toHtmlEscaped();
}

void showAbout() {
    const MachineImagesInUse& images = machineImagesInUse();
    const QString text =
        QStringLiteral("<p><b>Pelmo %1</b><br>A VZ200/VZ300 emulator.</p><p>%2</p>"
                       "<p>System ROM: %3<br>Character set: %4</p>")
            .arg(QStringLiteral(PELMO_VERSION),
                 QStringLiteral("Licence: ") + QString::fromLatin1(LICENCE_LINE) +
                     QStringLiteral(" (the whole text under Show Details)"),
                 imageInUse(images.romFile, OPEN_ROM_NAME), imageInUse(images.fontFile, OPEN_FONT_NAME));
    pauseFrames();
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Pelmo"), text, QMessageBox::Ok,
                    desktop.window.main);
    // Set explicitly, so that the text is not left to Qt's guess between plain and rich.
    box.setTextFormat(Qt::RichText);
    box.setDetailedText(QString::fromUtf8(LICENCE_TEXT));
    box.exec();
    resumeFrames();
}

// Walks a menu depth first and appends a table row for each action with a shortcut. The path grows
// with every level, so Quick Save in a menu titled File is listed as "File / Quick Save".
// Separators and submenu entries have no shortcut and add no row of their own.
void listShortcuts(QMenu* menu, const QString& path, QString& rows) {
    for (QAction* action : menu->actions()) {
        // The ampersand marks the mnemonic letter in a menu text and would show up as a stray
        // character in the table.
        const QString name = path + QStringLiteral(" / ") + action->text().remove(QLatin1Char('&'));
        if (action->menu() != nullptr) listShortcuts(action->menu(), name, rows);
        if (action->shortcut().isEmpty()) continue;
        // The name is escaped only here, while the recursion gets it raw; escaping at each level
        // would turn & into &amp;amp;. Both values go in with one arg call, so a %2 inside the
        // first is not taken for a placeholder.
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(action->shortcut().toString(QKeySequence::NativeText), name.toHtmlEscaped());
    }
}

// Keys the window takes while they are held, which no menu item carries.
struct HeldKey {
    int key;
    const char* what;
};
// A key handled outside the menus has to be entered here by hand, as listShortcuts cannot find it.
constexpr HeldKey HELD_KEYS[] = {{REWIND_KEY, "Rewind, while held"}};

} // namespace

// Needs the main window with its menus built, and expects each entry of the menu bar to open a
// menu, because listShortcuts uses the pointer without a test.
QString shortcutTable() {
    QString rows;
    for (QAction* menuAction : desktop.window.main->menuBar()->actions())
        listShortcuts(menuAction->menu(), menuAction->text(), rows);
    for (const HeldKey& held : HELD_KEYS)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QKeySequence(held.key).toString(QKeySequence::NativeText),
                         QString::fromLatin1(held.what));
    return QStringLiteral("<table cellspacing=4>") + rows + QStringLiteral("</table>");
}

void buildHelpMenu(QMenu* menu) {
    QObject::connect(menuCommand(COMMAND_ABOUT), &QAction::triggered, showAbout);
    QAction* keys = menu->addAction(QStringLiteral("Keys"));
    keys->setShortcut(Qt::Key_F1);
    // The table is put together when Keys is chosen, not when the menu is built, so menus filled
    // later are included as well.
    QObject::connect(keys, &QAction::triggered, [] {
        pauseFrames();
        QMessageBox box(
            QMessageBox::Information, QStringLiteral("Pelmo Keys"),
            QStringLiteral("<p>The window's keys; the keys of the VZ's own keyboard type into the "
                           "machine, and the others do nothing.</p>") +
                shortcutTable(),
            QMessageBox::Ok, desktop.window.main);
        box.setTextFormat(Qt::RichText);
        box.setDetailedText(QString::fromUtf8(LICENCE_TEXT));
        box.exec();
        resumeFrames();
    });
}
