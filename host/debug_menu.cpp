// Debug: the debugger's window beside the screen (debugger_window.h).
#include "host/debugger_window.h"
#include "host/menus.h"

#include <QMenu>

void buildDebugMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("Debugger"), openDebuggerWindow);
}
