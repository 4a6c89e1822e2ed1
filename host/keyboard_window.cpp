/*
 * Builds a dialog that draws the VZ keys as labels in a grid and lists the extra host keys below.
 * The keys come from VZ_KEY_MATRIX, are sorted into five rows by scan code and get their captions
 * from hostKeyName, vzKeyName and the key legend. showKeyboardWindow keeps the one open dialog in
 * desktop.window.keyboard and builds a new one after it has been closed.
 */
#include "host/keyboard_window.h"

#include "host/main_window.h"
#include "machine/key_legend.h"
#include "machine/keyboard.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

struct KeyName {
    uint8_t dik;
    const char* host;
    const char* vz; // nullptr: as the host key
};

// The keys whose names are not a letter or a digit.
constexpr KeyName NAMED_KEYS[] = {
    {DIK_MINUS, "-", nullptr},
    {DIK_SEMICOLON, ";", nullptr},
    {DIK_APOSTROPHE, "'", ":"},
    {DIK_COMMA, ",", nullptr},
    {DIK_PERIOD, ".", nullptr},
    {DIK_SPACE, "Space", "SPACE"},
    {DIK_RETURN, "Return", "RETURN"},
    {DIK_LCONTROL, "Left Ctrl", "CTRL"},
    {DIK_LSHIFT, "Left Shift", "SHIFT"},
    {DIK_LEFT, "Left", nullptr},
    {DIK_BACK, "Backspace", nullptr},
    {DIK_RIGHT, "Right", nullptr},
    {DIK_UP, "Up", nullptr},
    {DIK_DOWN, "Down", nullptr},
    {DIK_INSERT, "Insert", nullptr},
    {DIK_DELETE, "Delete", nullptr},
    {DIK_END, "End", nullptr},
};

constexpr uint8_t DIK_DIGITS[10] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};

// The rows of the host keyboard by scan code, which counts along them: the digits, Q to P, the
// home row, Z to the full stop, then Space. RETURN is counted with Q to P but sits at the end of
// the home row.
int keyboardRow(uint8_t dik) {
    // RETURN needs its own test ahead of the ranges, since its scan code would put it in row 1.
    if (dik == DIK_RETURN) return 2;
    if (dik <= DIK_BACK) return 0;
    if (dik < DIK_LCONTROL) return 1;
    if (dik < DIK_LSHIFT) return 2;
    if (dik <= DIK_RSHIFT) return 3;
    return 4;
}

// The symbols SHIFT types with a key, from the legend of the keys.
QString shiftedSymbols(uint8_t dik) {
    // Searches the legend backwards: each printable ASCII character from 0x21 to 0x7E is asked for
    // its key stroke, and those that need SHIFT with this key are collected in ASCII order.
    QString symbols;
    for (int c = 0x21; c < 0x7F; ++c) {
        KeyStroke stroke{};
        if (keyStrokeFor(static_cast<char>(c), stroke) && stroke.shift && stroke.key == dik)
            symbols += QLatin1Char(static_cast<char>(c));
    }
    return symbols;
}

// The caption is rich text, so names and symbols are escaped; a bare '<' or '&' could be taken for
// markup. All three go into one arg call, which keeps a '%' among the symbols from being read as a
// place marker.
QLabel* keyCap(uint8_t dik) {
    const QString shifted = shiftedSymbols(dik);
    auto* cap = new QLabel(
        QStringLiteral("<small>%1</small><br><b>%2</b><br><small>%3</small>")
            .arg(shifted.toHtmlEscaped(), vzKeyName(dik).toHtmlEscaped(), hostKeyName(dik).toHtmlEscaped()));
    cap->setObjectName(QStringLiteral("key%1").arg(dik));
    cap->setAlignment(Qt::AlignCenter);
    cap->setFrameShape(QFrame::Box);
    cap->setMinimumWidth(dik == DIK_SPACE ? 300 : 56);
    cap->setToolTip(QStringLiteral("VZ %1: host key %2").arg(vzKeyName(dik), hostKeyName(dik)));
    return cap;
}

QDialog* buildKeyboardWindow() {
    auto* window = new QDialog(desktop.window.main);
    window->setObjectName(QString::fromLatin1(KEYBOARD_WINDOW_NAME));
    window->setWindowTitle(QStringLiteral("VZ Keyboard"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("Each VZ key: the symbols SHIFT types above, the key in "
                                                "bold, the host key (US layout position) below.")));

    std::vector<uint8_t> rows[5];
    // A 0 in the matrix marks a position without a key. keyboardRow returns 0 to 4, which must
    // stay within the five rows here.
    for (const auto& row : VZ_KEY_MATRIX) {
        for (uint8_t dik : row) {
            if (dik != 0) rows[keyboardRow(dik)].push_back(dik);
        }
    }
    auto* keys = new QGridLayout;
    for (int row = 0; row < 5; ++row) {
        // Scan codes give the order from left to right. RETURN counts as 0x100, above any uint8_t,
        // and so ends up last in its row.
        std::sort(rows[row].begin(), rows[row].end(), [](uint8_t a, uint8_t b) {
            return (a == DIK_RETURN ? 0x100 : a) < (b == DIK_RETURN ? 0x100 : b);
        });
        // Each row a little further right, as on a keyboard; Space under the middle.
        int column = row == 4 ? 6 : row;
        for (uint8_t dik : rows[row]) {
            // An ordinary key covers two grid columns, so starting a row one column later shifts
            // it by half a key: row 1 has keys at columns 1, 3, 5, row 2 at 2, 4, 6. Space covers
            // ten columns, 6 to 15.
            keys->addWidget(keyCap(dik), row, column, 1, dik == DIK_SPACE ? 10 : 2);
            column += 2;
        }
    }
    layout->addLayout(keys);

    QString extras = QStringLiteral("<p>Host keys the VZ lacks press CTRL with a VZ key:</p><table>");
    for (const VzExtraKey& extra : VZ_EXTRA_KEYS) {
        // The matrix rows are stored with bit 5 first: bit 5 is column 0 and bit 0 is column 5.
        const uint8_t vzKey = VZ_KEY_MATRIX[extra.row][5 - extra.bit];
        extras += QStringLiteral("<tr><td>%1</td><td>CTRL + %2</td></tr>")
                      .arg(hostKeyName(extra.hostKey).toHtmlEscaped(), vzKeyName(vzKey).toHtmlEscaped());
    }
    auto* extraList = new QLabel(extras + QStringLiteral("</table>"));
    extraList->setObjectName(QStringLiteral("extraKeys"));
    layout->addWidget(extraList);
    return window;
}

} // namespace

QString hostKeyName(uint8_t dik) {
    for (int i = 0; i < 26; ++i) {
        if (DIK_LETTERS[i] == dik) return QString(QLatin1Char(static_cast<char>('A' + i)));
    }
    for (int i = 0; i < 10; ++i) {
        if (DIK_DIGITS[i] == dik) return QString(QLatin1Char(static_cast<char>('0' + i)));
    }
    for (const KeyName& key : NAMED_KEYS) {
        if (key.dik == dik) return QString::fromLatin1(key.host);
    }
    return {};
}

// Only keys with a VZ legend of their own are answered here, such as ":" for the apostrophe key.
// The semicolon has nullptr and falls through to hostKeyName, as letters and digits do.
QString vzKeyName(uint8_t dik) {
    for (const KeyName& key : NAMED_KEYS) {
        if (key.dik == dik && key.vz != nullptr) return QString::fromLatin1(key.vz);
    }
    return hostKeyName(dik);
}

void showKeyboardWindow() {
    // The dialog deletes itself on closing, and QPointer then turns null, so the next call builds
    // a new one. A plain pointer would be left dangling.
    QPointer<QDialog>& shown = desktop.window.keyboard;
    if (shown == nullptr) shown = buildKeyboardWindow();
    shown->show();
    shown->raise();
}
