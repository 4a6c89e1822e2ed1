// Edit: Paste types the clipboard's text into the machine, as --type does.
#include "host/frame_loop.h"
#include "host/menus.h"
#include "machine/key_legend.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

// The characters the VZ keyboard has; line ends of any system become RETURN, and what has no
// key is left out, as the machine could not have typed it.
std::string typableText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::string typable;
    for (QChar c : lines) {
        KeyStroke stroke{};
        const char latin = c.toLatin1();
        if (c.unicode() < 0x80 && keyStrokeFor(latin, stroke)) typable += latin;
    }
    return typable;
}

void pasteClipboard() {
    const std::string text = typableText(QGuiApplication::clipboard()->text());
    if (!text.empty()) typeTextNow(desktop.session, text);
}

} // namespace

void buildEditMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("Paste"), pasteClipboard);
}
