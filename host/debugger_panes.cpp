/*
 * Shows and edits the machine's state in the debugger's window: registers, disassembly, memory,
 * stack and breakpoints. Each pane holds a DebuggerTarget, reads the machine and the debug session
 * through it in refresh, and writes edits straight back to them. Registers, flags and memory are
 * changed only while the session is paused. Filling a widget can emit the same signals as a user's
 * edit, so the refreshes block signals where a handler would otherwise write to the machine or the
 * breakpoints.
 */
#include "host/debugger_panes.h"

#include "debug/disassembler.h"
#include "debug/expression.h"
#include "debug/number.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t DISASSEMBLY_LINES_BEFORE = 8; // instructions shown before PC's
constexpr int DISASSEMBLY_LINES_AFTER = 48;
constexpr int MEMORY_ROWS = 12;
constexpr int STACK_WORDS = 8;

struct RegisterField {
    const char* name;
    uint16_t CpuState::*word; // null for I
};
constexpr std::array<RegisterField, 14> REGISTERS = {{
    {"AF", &CpuState::AF},
    {"BC", &CpuState::BC},
    {"DE", &CpuState::DE},
    {"HL", &CpuState::HL},
    {"IX", &CpuState::IX},
    {"IY", &CpuState::IY},
    {"SP", &CpuState::SP},
    {"PC", &CpuState::PC},
    {"AF'", &CpuState::AF2},
    {"BC'", &CpuState::BC2},
    {"DE'", &CpuState::DE2},
    {"HL'", &CpuState::HL2},
    {"I", nullptr},
    {"IM", nullptr},
}};
constexpr const char* FLAG_NAMES = "SZ5H3PNC"; // bit 7 down to bit 0 of F

struct KindChoice {
    const char* name;
    BreakKind kind;
};
// The combo box is filled in this order and addBreakpoint uses its index to look up the kind here,
// so the two must stay in step.
constexpr KindChoice KINDS[] = {{"Execute", BreakKind::Execute},
                                {"Write", BreakKind::Write},
                                {"Read", BreakKind::Read},
                                {"Port in", BreakKind::PortIn},
                                {"Port out", BreakKind::PortOut}};

} // namespace

// Digits without a prefix, as the edit fields show them and parseNumber reads them back; messages
// put 0x in front themselves.
QString hex4(unsigned v) {
    std::string s;
    appendHex(s, v, 4);
    return QString::fromLatin1(s.c_str());
}

QString hex2(unsigned v) {
    std::string s;
    appendHex(s, v, 2);
    return QString::fromLatin1(s.c_str());
}

RegistersPane::RegistersPane(DebuggerTarget target, QWidget* window)
    : QGroupBox(QStringLiteral("Registers"), window), target_(std::move(target)) {
    auto* grid = new QGridLayout(this);
    for (std::size_t i = 0; i < REGISTERS.size(); ++i) {
        auto* field = new QLineEdit;
        field->setObjectName(QString("register") + REGISTERS[i].name);
        field->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")));
        // editingFinished comes with Return and also when the field loses the focus, so
        // editRegister runs for fields that were merely visited and writes the same value back.
        connect(field, &QLineEdit::editingFinished, [this, i] { editRegister(i); });
        fields_[i] = field;
        const int row = static_cast<int>(i % 4), column = static_cast<int>(i / 4) * 2;
        grid->addWidget(new QLabel(QString::fromLatin1(REGISTERS[i].name)), row, column);
        grid->addWidget(field, row, column + 1);
    }
    auto* flags = new QHBoxLayout;
    for (int bit = 0; bit < 8; ++bit) {
        auto* box = new QCheckBox(QString(QChar(FLAG_NAMES[bit])));
        box->setObjectName(QString("flag") + FLAG_NAMES[bit]);
        connect(box, &QCheckBox::toggled, [this, bit](bool on) {
            if (!target_.debug.paused) return;
            // Box 1, Z, gives 0x80 >> 1 = 0x40. The masks stay within the low byte of AF, so A is
            // not touched.
            const uint16_t mask = static_cast<uint16_t>(0x80 >> bit);
            CpuState& cpu = target_.machine.cpu;
            cpu.AF = static_cast<uint16_t>(on ? cpu.AF | mask : cpu.AF & ~mask);
        });
        flags_[static_cast<std::size_t>(bit)] = box;
        flags->addWidget(box);
    }
    grid->addLayout(flags, 4, 0, 1, 8);
}

void RegistersPane::refresh(bool paused) {
    const CpuState& cpu = target_.machine.cpu;
    for (std::size_t i = 0; i < REGISTERS.size(); ++i) {
        QLineEdit* field = fields_[i];
        // A field with the focus keeps what is being typed while the machine is paused; on a
        // running machine it is overwritten like the others.
        if (field->hasFocus() && paused) continue;
        if (REGISTERS[i].word != nullptr)
            field->setText(hex4(cpu.*REGISTERS[i].word));
        else if (i == 12)
            field->setText(hex2(cpu.I));
        else
            field->setText(QString::number(cpu.IFF & IFF_IM2 ? 2 : cpu.IFF & IFF_IM1 ? 1 : 0));
        field->setReadOnly(!paused);
    }
    for (int bit = 0; bit < 8; ++bit) {
        QCheckBox* box = flags_[static_cast<std::size_t>(bit)];
        // Without the block setChecked would emit toggled, and the handler would write the flag
        // back into AF.
        QSignalBlocker block(box);
        // The shift binds tighter than the &, so this tests the single bit 0x80 >> bit.
        box->setChecked(cpu.AF & 0x80 >> bit);
        box->setEnabled(paused);
    }
}

void RegistersPane::editRegister(std::size_t i) {
    // Leaving a field ends its editing on a running machine too, and that must not write a stale
    // value into the processor.
    if (!target_.debug.paused) return;
    const std::optional<uint32_t> value = parseNumber(fields_[i]->text().toStdString(), true);
    // The limit is 2 for IM, whose digits are read as hexadecimal too: 10 means 16 and is refused,
    // as is 1FF in I. A refused text stays in its field and the register keeps its value.
    const uint32_t limit = REGISTERS[i].word != nullptr ? 0xFFFF : i == 12 ? 0xFF : 2;
    if (!value || *value > limit) {
        target_.tell(QString::fromLatin1(REGISTERS[i].name) + ": '" + fields_[i]->text() +
                     "' is not a hexadecimal number up to " + QString::number(limit, 16).toUpper());
        return;
    }
    CpuState& cpu = target_.machine.cpu;
    if (REGISTERS[i].word != nullptr)
        cpu.*REGISTERS[i].word = static_cast<uint16_t>(*value);
    else if (i == 12)
        cpu.I = static_cast<uint8_t>(*value);
    else
        cpu.IFF = static_cast<uint8_t>((cpu.IFF & ~(IFF_IM1 | IFF_IM2)) | (*value == 2   ? IFF_IM2
                                                                           : *value == 1 ? IFF_IM1
                                                                                         : 0));
    target_.changed();
}

DisassemblyPane::DisassemblyPane(DebuggerTarget target, QWidget* window)
    : QListWidget(window), target_(std::move(target)) {
    setObjectName("disassembly");
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(44, 'M')));
    connect(this, &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) { toggleAt(item); });
}

// Instructions around PC: from the earliest start up to 24 bytes back whose instructions land
// on PC exactly, so that the lines before PC are the program's own as far as can be told, but
// never more than DISASSEMBLY_LINES_BEFORE of them; then DISASSEMBLY_LINES_AFTER from PC on.
// PC's line is always there and scrolled into view.
void DisassemblyPane::refresh() {
    const MemoryReader peek = machinePeek(target_.machine);
    const SymbolTable* symbols = debugSymbols(target_.debug);
    const uint16_t pc = target_.machine.cpu.PC;
    // A start on one of the program's labels is surely an instruction's; without one, the
    // earliest start that lands on PC.
    std::optional<uint16_t> earliest, labelled;
    // Tries starts from the farthest to the nearest and ends at the first labelled one that lands
    // on PC, so a label wins over an unlabelled start farther back.
    for (int back = 24; back > 0 && !labelled; --back) {
        const auto from = static_cast<uint16_t>(pc - back);
        auto at = from;
        int steps = 0;
        // A walk that steps over PC ends by the distance: with PC at 7005 and at on 7006, the
        // difference wraps to FFFF, more than 24. The step count bounds the loop whatever lengths
        // come back.
        while (at != pc && static_cast<uint16_t>(pc - at) <= 24 && steps++ < 24)
            at = static_cast<uint16_t>(at + disassemble(at, peek).length);
        if (at != pc) continue;
        if (!earliest) earliest = from;
        if (symbols != nullptr && symbols->nameAt(from) != nullptr) labelled = from;
    }
    std::vector<uint16_t> before;
    // Walks the chosen start again, this time keeping the addresses. It ends because that start
    // was seen to land on PC; with no such start it begins at PC and keeps nothing.
    for (auto at = labelled.value_or(earliest.value_or(pc)); at != pc;
         at = static_cast<uint16_t>(at + disassemble(at, peek).length))
        before.push_back(at);
    // The oldest go, so the lines kept are those directly before PC.
    if (before.size() > DISASSEMBLY_LINES_BEFORE)
        before.erase(before.begin(), before.end() - static_cast<std::ptrdiff_t>(DISASSEMBLY_LINES_BEFORE));
    const uint16_t start = before.empty() ? pc : before.front();
    clear();
    uint16_t at = start;
    QListWidgetItem* current = nullptr;
    // Counts instructions only; label lines come on top.
    const int lines = static_cast<int>(before.size()) + 1 + DISASSEMBLY_LINES_AFTER;
    for (int line = 0; line < lines; ++line) {
        if (symbols != nullptr)
            if (const std::string* label = symbols->nameAt(at)) {
                auto* item = new QListWidgetItem(QString::fromStdString("      " + *label + ":"), this);
                // A label line can't be selected and carries no address. The missing data is what
                // chosenAddress and toggleAt go by to pass over it.
                item->setFlags(Qt::ItemIsEnabled);
            }
        const Instruction instruction = disassemble(at, peek, symbols);
        QString bytes;
        // Each byte takes three characters, so four bytes fill the 12 the column is padded to and
        // the instruction texts line up.
        for (int i = 0; i < instruction.length; ++i)
            bytes += hex2(peek(static_cast<uint16_t>(at + i))) + ' ';
        const bool marked = target_.debug.breakpoints.mayHitExecute(at);
        const QString mark = QString(marked ? "*" : " ") + (at == pc ? ">" : " ");
        auto* item = new QListWidgetItem(mark + ' ' + hex4(at) + "  " + bytes.leftJustified(12) + ' ' +
                                             QString::fromStdString(instruction.text),
                                         this);
        // The address travels with the line, so a click needs no look back into the text.
        item->setData(Qt::UserRole, at);
        if (at == pc && current == nullptr) {
            item->setBackground(palette().highlight().color().lighter(160));
            current = item;
        }
        if (marked) item->setForeground(Qt::darkRed);
        at = static_cast<uint16_t>(at + instruction.length);
    }
    if (current != nullptr) {
        // clear dropped the earlier choice, so after every refresh the chosen address is PC's
        // until another line is picked.
        setCurrentItem(current);
        scrollToItem(current, QAbstractItemView::EnsureVisible);
    }
}

// Empty when no line is current or the current one is a label.
std::optional<uint16_t> DisassemblyPane::chosenAddress() const {
    const QListWidgetItem* item = currentItem();
    if (item == nullptr || !item->data(Qt::UserRole).isValid()) return std::nullopt;
    return static_cast<uint16_t>(item->data(Qt::UserRole).toUInt());
}

// Removes only an unconditional execute breakpoint on exactly this address. A line marked because
// of a range or a conditional breakpoint gets one of its own instead, and the other stays.
void DisassemblyPane::toggleAt(QListWidgetItem* item) {
    if (!item->data(Qt::UserRole).isValid()) return;
    const auto address = static_cast<uint16_t>(item->data(Qt::UserRole).toUInt());
    BreakpointList& breakpoints = target_.debug.breakpoints;
    const std::vector<Breakpoint>& all = breakpoints.all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == BreakKind::Execute && all[i].first == address && all[i].last == address &&
            !all[i].condition) {
            breakpoints.remove(i);
            target_.refresh();
            // Ends the walk with the first match, as the indices no longer fit after a removal.
            return;
        }
    }
    Breakpoint breakpoint;
    // A range of one address, the form the loop above looks for.
    breakpoint.first = breakpoint.last = address;
    breakpoints.add(breakpoint);
    target_.refresh();
}

MemoryPane::MemoryPane(DebuggerTarget target, QWidget* window)
    : QGroupBox(QStringLiteral("Memory"), window), target_(std::move(target)) {
    auto* layout = new QVBoxLayout(this);
    auto* followRow = new QHBoxLayout;
    follow_ = new QLineEdit(QStringLiteral("HL"));
    follow_->setObjectName("follow");
    follow_->setToolTip(
        QStringLiteral("An address, a label or a register, followed as it changes: 7000, HL, IX+5"));
    connect(follow_, &QLineEdit::editingFinished, [this] { target_.changed(); });
    followRow->addWidget(new QLabel(QStringLiteral("Follow")));
    followRow->addWidget(follow_, 1);
    layout->addLayout(followRow);
    // Sixteen byte columns and the text; column 16 is the one that editMemory ignores.
    table_ = new QTableWidget(MEMORY_ROWS, 17);
    table_->setObjectName("memory");
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The bytes' columns as narrow as two digits allow, so that the row fits beside the rest.
    table_->horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QStringLiteral("00")) +
                                                      fontMetrics().averageCharWidth());
    QStringList columns;
    for (int c = 0; c < 16; ++c)
        columns << hex2(static_cast<unsigned>(c)).right(1);
    columns << QStringLiteral("Text");
    table_->setHorizontalHeaderLabels(columns);
    // Also emitted when the program sets a cell, which is why refresh blocks the table's signals.
    connect(table_, &QTableWidget::itemChanged, [this](QTableWidgetItem* item) { editMemory(item); });
    layout->addWidget(table_);
}

// Makes the table wide enough to show every column without scrolling sideways. The columns are
// resized first because the width is summed from their lengths, and the cells must have been
// filled by refresh before, since they do not exist until then.
void MemoryPane::fitColumns() {
    table_->resizeColumnsToContents();
    table_->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    table_->setMinimumWidth(table_->verticalHeader()->sizeHint().width() +
                            table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                            table_->verticalScrollBar()->sizeHint().width());
}

// The address the view shows from: the follow expression evaluated now.
uint16_t MemoryPane::start() {
    ExpressionError error;
    const std::optional<Expression> e =
        parseExpression(follow_->text().toStdString(), debugSymbols(target_.debug), error);
    if (!e) {
        // While the expression can't be parsed the view stays where it was and the note gives the
        // reason.
        target_.note("Follow: column " + QString::number(error.column) + ": " +
                     QString::fromStdString(error.message));
        return shownStart_;
    }
    // Evaluated anew at each refresh, which is how the view follows a register. The result is cut
    // to 16 bits.
    return static_cast<uint16_t>(e->evaluate(target_.machine.cpu, machinePeek(target_.machine)));
}

void MemoryPane::refresh(bool paused) {
    // Kept for editMemory: a cell's address must come from what is on show, not from an expression
    // whose registers may have changed since.
    shownStart_ = start();
    const MemoryReader peek = machinePeek(target_.machine);
    QSignalBlocker block(table_);
    QStringList rows;
    for (int r = 0; r < MEMORY_ROWS; ++r) {
        const auto rowStart = static_cast<uint16_t>(shownStart_ + r * 16);
        rows << hex4(rowStart);
        QString text;
        for (int c = 0; c < 16; ++c) {
            // Addresses wrap: a row from FFF8 shows FFF8 to FFFF and then 0000 to 0007.
            const uint8_t byte = peek(static_cast<uint16_t>(rowStart + c));
            setCell(r, c, hex2(byte), paused);
            // Printable ASCII is shown as it is, 20 to 7E; other bytes become a dot so that the
            // text keeps one character per byte.
            text += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar('.');
        }
        setCell(r, 16, text, false);
    }
    table_->setVerticalHeaderLabels(rows);
}

void MemoryPane::setCell(int row, int column, const QString& text, bool editable) {
    QTableWidgetItem* item = table_->item(row, column);
    // Cells are made on the first refresh and belong to the table; later ones only change their
    // text and flags.
    if (item == nullptr) {
        item = new QTableWidgetItem;
        table_->setItem(row, column, item);
    }
    item->setText(text);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled);
}

void MemoryPane::editMemory(QTableWidgetItem* item) {
    if (!target_.debug.paused || item->column() >= 16) return;
    // With the view at 7000, row 2 and column 5 give 7000 + 20 + 5 = 7025, all in hexadecimal.
    const auto address = static_cast<uint16_t>(shownStart_ + item->row() * 16 + item->column());
    const std::optional<uint32_t> value = parseNumber(item->text().toStdString(), true);
    // A refused text stays in the cell until the next refresh; the byte in memory is unchanged.
    if (!value || *value > 0xFF) {
        target_.tell("0x" + hex4(address) + ": '" + item->text() + "' is not a hexadecimal byte");
        return;
    }
    target_.machine.memoryImage[address] = static_cast<uint8_t>(*value);
    target_.changed();
}

StackPane::StackPane(DebuggerTarget target, QWidget* window)
    : QGroupBox(QStringLiteral("Stack"), window), target_(std::move(target)) {
    list_ = new QListWidget;
    list_->setObjectName("stack");
    (new QVBoxLayout(this))->addWidget(list_);
}

void StackPane::refresh() {
    const MemoryReader peek = machinePeek(target_.machine);
    const SymbolTable* symbols = debugSymbols(target_.debug);
    list_->clear();
    for (int i = 0; i < STACK_WORDS; ++i) {
        // The top of the stack comes first, and the addresses wrap: with SP at FFFE the second
        // word is read from 0000.
        const auto address = static_cast<uint16_t>(target_.machine.cpu.SP + 2 * i);
        const uint16_t word = readWordFrom(peek, address);
        QString text = hex4(address) + "  " + hex4(word);
        // A word that the symbols can describe gets its label, which makes return addresses easy
        // to spot; the rest are shown as bare numbers.
        if (symbols != nullptr)
            if (const std::optional<std::string> label = symbols->describe(word))
                text += "  " + QString::fromStdString(*label);
        list_->addItem(text);
    }
}

BreakpointsPane::BreakpointsPane(DebuggerTarget target, QWidget* window)
    : QGroupBox(QStringLiteral("Breakpoints"), window), target_(std::move(target)) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget;
    list_->setObjectName("breakpoints");
    connect(list_, &QListWidget::itemChanged, [this](QListWidgetItem* item) {
        // The row's data is the breakpoint's index in the list. It holds only until the list
        // changes, so each add or removal has to be followed by a refresh that numbers the rows
        // again.
        target_.debug.breakpoints.setEnabled(static_cast<std::size_t>(item->data(Qt::UserRole).toUInt()),
                                             item->checkState() == Qt::Checked);
    });
    layout->addWidget(list_);
    auto* addRow = new QHBoxLayout;
    kind_ = new QComboBox;
    kind_->setObjectName("breakpointKind");
    for (const KindChoice& choice : KINDS)
        kind_->addItem(QString::fromLatin1(choice.name));
    text_ = new QLineEdit;
    text_->setObjectName("breakpointText");
    text_->setPlaceholderText(QStringLiteral("8000, lives=0, 7000-71FF if A==0x20"));
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName("addBreakpoint");
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    remove->setObjectName("removeBreakpoint");
    connect(text_, &QLineEdit::returnPressed, add, &QPushButton::click);
    connect(add, &QPushButton::clicked, [this] { addBreakpoint(); });
    connect(remove, &QPushButton::clicked, [this] {
        QListWidgetItem* item = list_->currentItem();
        if (item == nullptr) return;
        target_.debug.breakpoints.remove(static_cast<std::size_t>(item->data(Qt::UserRole).toUInt()));
        target_.refresh();
    });
    addRow->addWidget(kind_);
    addRow->addWidget(text_, 1);
    addRow->addWidget(add);
    addRow->addWidget(remove);
    layout->addLayout(addRow);
}

void BreakpointsPane::addBreakpoint() {
    std::string error;
    const BreakKind chosen = KINDS[kind_->currentIndex()].kind;
    std::optional<Breakpoint> breakpoint =
        parseBreakpoint(chosen, text_->text().toStdString(), debugSymbols(target_.debug), error);
    // A faulty text is left in the field to be corrected; only an accepted one is cleared.
    if (!breakpoint) {
        target_.tell(QStringLiteral("Breakpoint '") + text_->text() + "': " + QString::fromStdString(error));
        return;
    }
    target_.debug.breakpoints.add(std::move(*breakpoint));
    text_->clear();
    target_.changed();
}

void BreakpointsPane::refresh() {
    // setCheckState below comes before the index is set. Unblocked, it would call the handler with
    // no data, read as index 0, and switch the first breakpoint.
    QSignalBlocker block(list_);
    const std::vector<Breakpoint>& all = target_.debug.breakpoints.all();
    // Read before clear, which loses it.
    const int keep = list_->currentRow();
    list_->clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string text = describeBreakpoint(all[i]);
        if (all[i].condition) text += " if " + all[i].condition->text();
        auto* item = new QListWidgetItem(QString::fromStdString(text), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(all[i].enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, static_cast<unsigned>(i));
    }
    // Keeps the row, or the last one when the list became shorter: row 2 of three becomes row 1 of
    // two. An empty list gives -1, no row.
    list_->setCurrentRow(std::min(keep, list_->count() - 1));
}
