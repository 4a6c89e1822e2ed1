#include "host/debugger_window.h"

#include "debug/disassembler.h"
#include "debug/expression.h"
#include "debug/number.h"
#include "debug/stepping.h"
#include "host/debug_session.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/load_command.h"
#include "host/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr size_t DISASSEMBLY_LINES_BEFORE = 8; // instructions shown before PC's
constexpr int DISASSEMBLY_LINES_AFTER = 48;
constexpr int MEMORY_ROWS = 12;
constexpr int STACK_WORDS = 8;
constexpr int REFRESH_MS = 200; // while the machine runs
constexpr int WINDOW_GAP = 8;   // between the debugger and the main window beside it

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
constexpr KindChoice KINDS[] = {{"Execute", BreakKind::Execute},
                                {"Write", BreakKind::Write},
                                {"Read", BreakKind::Read},
                                {"Port in", BreakKind::PortIn},
                                {"Port out", BreakKind::PortOut}};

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

// Whether the frame timer is held by the debugger, which holds one pause of it while the machine
// stands still.
bool holdingFrames = false;
void holdFrames() {
    if (!holdingFrames) pauseFrames();
    holdingFrames = true;
}
void releaseFrames() {
    if (holdingFrames) resumeFrames();
    holdingFrames = false;
}

class DebuggerWindow final : public QWidget {
  public:
    DebuggerWindow() : QWidget(nullptr, Qt::Window) {
        setWindowTitle(QStringLiteral("Pelmo - Debugger"));
        setAttribute(Qt::WA_DeleteOnClose);
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        setFont(fixed);

        auto* controls = new QHBoxLayout;
        addControl(controls, "run", "Run", Qt::Key_F5, [] { run(); });
        addControl(controls, "break", "Break", Qt::Key_F6, [] { pauseMachine(); });
        addControl(controls, "stepInto", "Step into", Qt::Key_F7, [] { step(stepOneCondition()); });
        addControl(controls, "stepOver", "Step over", Qt::Key_F8,
                   [] { step(stepOverCondition(hostMachine.cpu, machinePeek(hostMachine))); });
        addControl(controls, "stepOut", "Step out", Qt::SHIFT | Qt::Key_F8,
                   [] { step(stepOutCondition(hostMachine.cpu)); });
        addControl(controls, "runToCursor", "Run to cursor", Qt::Key_F4, [this] { runToCursor(); });
        controls->addStretch();

        status = new QLabel;
        status->setObjectName("status");
        status->setWordWrap(true);

        auto* left = new QVBoxLayout;
        left->addWidget(makeRegisters());
        disassembly = new QListWidget;
        disassembly->setObjectName("disassembly");
        disassembly->setMinimumWidth(fontMetrics().horizontalAdvance(QString(44, 'M')));
        connect(disassembly, &QListWidget::itemDoubleClicked,
                [this](QListWidgetItem* item) { toggleAt(item); });
        left->addWidget(disassembly, 1);

        auto* right = new QVBoxLayout;
        right->addWidget(makeMemory());
        auto* lower = new QHBoxLayout;
        stack = new QListWidget;
        stack->setObjectName("stack");
        auto* stackBox = new QGroupBox(QStringLiteral("Stack"));
        (new QVBoxLayout(stackBox))->addWidget(stack);
        lower->addWidget(stackBox);
        lower->addWidget(makeBreakpoints(), 2);
        right->addLayout(lower);

        auto* panes = new QHBoxLayout;
        panes->addLayout(left);
        panes->addLayout(right, 1);
        auto* all = new QVBoxLayout(this);
        all->addLayout(controls);
        all->addWidget(status);
        all->addLayout(panes, 1);

        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, [this] {
            if (!debugSession.paused) refresh();
        });
        timer->start(REFRESH_MS);
        refresh();
        // Every column of the memory view, the characters included, in view at the window's
        // default size.
        memory->resizeColumnsToContents();
        memory->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
        memory->setMinimumWidth(memory->verticalHeader()->sizeHint().width() +
                                memory->horizontalHeader()->length() + 2 * memory->frameWidth() +
                                memory->verticalScrollBar()->sizeHint().width());
    }

    // A field that loses the focus while the window goes would refresh a window half destroyed.
    ~DebuggerWindow() override {
        for (QWidget* child : findChildren<QWidget*>())
            child->blockSignals(true);
    }

    // Everything read afresh from the machine and the session.
    void refresh() {
        const bool paused = debugSession.paused;
        const CpuState& cpu = hostMachine.cpu;
        for (size_t i = 0; i < REGISTERS.size(); ++i) {
            QLineEdit* field = registerFields[i];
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
            QSignalBlocker block(flagBoxes[bit]);
            flagBoxes[bit]->setChecked(cpu.AF & 0x80 >> bit);
            flagBoxes[bit]->setEnabled(paused);
        }
        for (QPushButton* button : stepButtons)
            button->setEnabled(paused);
        fillDisassembly();
        fillMemory();
        fillStack();
        fillBreakpoints();
        if (!message.isEmpty())
            status->setText(message);
        else if (!paused)
            status->setText(QStringLiteral("Running"));
        else if (debugSession.lastBreak)
            status->setText(QString::fromStdString(
                "Stopped: " + breakLine(*debugSession.lastBreak, sessionSymbols()).substr(7)));
        else
            status->setText(QStringLiteral("Stopped at 0x") + hex4(cpu.PC));
    }

    // A message in the status line until the next action.
    void tell(const QString& text) {
        message = text;
        refresh();
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Nobody could go on from a stop once the window is gone.
        if (debugSession.paused) run();
        QWidget::closeEvent(event);
    }

  private:
    static void run() {
        resumeMachine();
        releaseFrames();
    }
    static void step(const StopCondition& stop) {
        if (!debugSession.paused) return;
        stepMachine(stop);
        releaseFrames();
    }

    template <class Action>
    void addControl(QHBoxLayout* row, const char* name, const char* text, QKeyCombination key,
                    Action action) {
        auto* button = new QPushButton(QString::fromLatin1(text) + " (" + QKeySequence(key).toString() + ")");
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, [this, action] {
            message.clear();
            action();
            refresh();
        });
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        row->addWidget(button);
        if (std::string_view(name).rfind("step", 0) == 0 || std::string_view(name) == "runToCursor")
            stepButtons.push_back(button);
    }

    QWidget* makeRegisters() {
        auto* box = new QGroupBox(QStringLiteral("Registers"));
        auto* grid = new QGridLayout(box);
        for (size_t i = 0; i < REGISTERS.size(); ++i) {
            auto* field = new QLineEdit;
            field->setObjectName(QString("register") + REGISTERS[i].name);
            field->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")));
            connect(field, &QLineEdit::editingFinished, [this, i] { editRegister(i); });
            registerFields[i] = field;
            const int row = static_cast<int>(i % 4), column = static_cast<int>(i / 4) * 2;
            grid->addWidget(new QLabel(QString::fromLatin1(REGISTERS[i].name)), row, column);
            grid->addWidget(field, row, column + 1);
        }
        auto* flags = new QHBoxLayout;
        for (int bit = 0; bit < 8; ++bit) {
            auto* box = new QCheckBox(QString(QChar(FLAG_NAMES[bit])));
            box->setObjectName(QString("flag") + FLAG_NAMES[bit]);
            connect(box, &QCheckBox::toggled, [bit](bool on) {
                if (!debugSession.paused) return;
                const uint16_t mask = static_cast<uint16_t>(0x80 >> bit);
                hostMachine.cpu.AF =
                    static_cast<uint16_t>(on ? hostMachine.cpu.AF | mask : hostMachine.cpu.AF & ~mask);
            });
            flagBoxes[bit] = box;
            flags->addWidget(box);
        }
        grid->addLayout(flags, 4, 0, 1, 8);
        return box;
    }

    void editRegister(size_t i) {
        if (!debugSession.paused) return;
        const std::optional<uint32_t> value = parseNumber(registerFields[i]->text().toStdString(), true);
        const uint32_t limit = REGISTERS[i].word != nullptr ? 0xFFFF : i == 12 ? 0xFF : 2;
        if (!value || *value > limit) {
            tell(QString::fromLatin1(REGISTERS[i].name) + ": '" + registerFields[i]->text() +
                 "' is not a hexadecimal number up to " + QString::number(limit, 16).toUpper());
            return;
        }
        CpuState& cpu = hostMachine.cpu;
        if (REGISTERS[i].word != nullptr)
            cpu.*REGISTERS[i].word = static_cast<uint16_t>(*value);
        else if (i == 12)
            cpu.I = static_cast<uint8_t>(*value);
        else
            cpu.IFF = static_cast<uint8_t>((cpu.IFF & ~(IFF_IM1 | IFF_IM2)) | (*value == 2   ? IFF_IM2
                                                                               : *value == 1 ? IFF_IM1
                                                                                             : 0));
        message.clear();
        refresh();
    }

    QWidget* makeMemory() {
        auto* box = new QGroupBox(QStringLiteral("Memory"));
        auto* layout = new QVBoxLayout(box);
        auto* followRow = new QHBoxLayout;
        follow = new QLineEdit(QStringLiteral("HL"));
        follow->setObjectName("follow");
        follow->setToolTip(
            QStringLiteral("An address, a label or a register, followed as it changes: 7000, HL, IX+5"));
        connect(follow, &QLineEdit::editingFinished, [this] {
            message.clear();
            refresh();
        });
        followRow->addWidget(new QLabel(QStringLiteral("Follow")));
        followRow->addWidget(follow, 1);
        layout->addLayout(followRow);
        memory = new QTableWidget(MEMORY_ROWS, 17);
        memory->setObjectName("memory");
        memory->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        memory->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The bytes' columns as narrow as two digits allow, so that the row fits beside the rest.
        memory->horizontalHeader()->setMinimumSectionSize(
            fontMetrics().horizontalAdvance(QStringLiteral("00")) + fontMetrics().averageCharWidth());
        QStringList columns;
        for (int c = 0; c < 16; ++c)
            columns << hex2(static_cast<unsigned>(c)).right(1);
        columns << QStringLiteral("Text");
        memory->setHorizontalHeaderLabels(columns);
        connect(memory, &QTableWidget::itemChanged, [this](QTableWidgetItem* item) { editMemory(item); });
        layout->addWidget(memory);
        return box;
    }

    // The address the memory view shows from: the follow expression evaluated now.
    uint16_t memoryStart() {
        ExpressionError error;
        const std::optional<Expression> e =
            parseExpression(follow->text().toStdString(), sessionSymbols(), error);
        if (!e) {
            message = "Follow: column " + QString::number(error.column) + ": " +
                      QString::fromStdString(error.message);
            return shownMemoryStart;
        }
        return static_cast<uint16_t>(e->evaluate(hostMachine.cpu, machinePeek(hostMachine)));
    }

    void fillMemory() {
        shownMemoryStart = memoryStart();
        const MemoryReader peek = machinePeek(hostMachine);
        QSignalBlocker block(memory);
        QStringList rows;
        for (int r = 0; r < MEMORY_ROWS; ++r) {
            const auto rowStart = static_cast<uint16_t>(shownMemoryStart + r * 16);
            rows << hex4(rowStart);
            QString text;
            for (int c = 0; c < 16; ++c) {
                const uint8_t byte = peek(static_cast<uint16_t>(rowStart + c));
                setCell(r, c, hex2(byte), debugSession.paused);
                text += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar('.');
            }
            setCell(r, 16, text, false);
        }
        memory->setVerticalHeaderLabels(rows);
    }

    void setCell(int row, int column, const QString& text, bool editable) {
        QTableWidgetItem* item = memory->item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            memory->setItem(row, column, item);
        }
        item->setText(text);
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled);
    }

    void editMemory(QTableWidgetItem* item) {
        if (!debugSession.paused || item->column() >= 16) return;
        const auto address = static_cast<uint16_t>(shownMemoryStart + item->row() * 16 + item->column());
        const std::optional<uint32_t> value = parseNumber(item->text().toStdString(), true);
        if (!value || *value > 0xFF) {
            tell("0x" + hex4(address) + ": '" + item->text() + "' is not a hexadecimal byte");
            return;
        }
        hostMachine.memoryImage[address] = static_cast<uint8_t>(*value);
        message.clear();
        refresh();
    }

    // Instructions around PC: from the earliest start up to 24 bytes back whose instructions land
    // on PC exactly, so that the lines before PC are the program's own as far as can be told, but
    // never more than DISASSEMBLY_LINES_BEFORE of them; then DISASSEMBLY_LINES_AFTER from PC on.
    // PC's line is always there and scrolled into view.
    void fillDisassembly() {
        const MemoryReader peek = machinePeek(hostMachine);
        const SymbolTable* symbols = sessionSymbols();
        const uint16_t pc = hostMachine.cpu.PC;
        // A start on one of the program's labels is surely an instruction's; without one, the
        // earliest start that lands on PC.
        std::optional<uint16_t> earliest, labelled;
        for (int back = 24; back > 0 && !labelled; --back) {
            const auto from = static_cast<uint16_t>(pc - back);
            auto at = from;
            int steps = 0;
            while (at != pc && static_cast<uint16_t>(pc - at) <= 24 && steps++ < 24)
                at = static_cast<uint16_t>(at + disassemble(at, peek).length);
            if (at != pc) continue;
            if (!earliest) earliest = from;
            if (symbols != nullptr && symbols->nameAt(from) != nullptr) labelled = from;
        }
        std::vector<uint16_t> before;
        for (auto at = labelled.value_or(earliest.value_or(pc)); at != pc;
             at = static_cast<uint16_t>(at + disassemble(at, peek).length))
            before.push_back(at);
        if (before.size() > DISASSEMBLY_LINES_BEFORE)
            before.erase(before.begin(),
                         before.end() - static_cast<std::ptrdiff_t>(DISASSEMBLY_LINES_BEFORE));
        const uint16_t start = before.empty() ? pc : before.front();
        disassembly->clear();
        uint16_t at = start;
        QListWidgetItem* current = nullptr;
        const int lines = static_cast<int>(before.size()) + 1 + DISASSEMBLY_LINES_AFTER;
        for (int line = 0; line < lines; ++line) {
            if (symbols != nullptr)
                if (const std::string* label = symbols->nameAt(at)) {
                    auto* item =
                        new QListWidgetItem(QString::fromStdString("      " + *label + ":"), disassembly);
                    item->setFlags(Qt::ItemIsEnabled);
                }
            const Instruction instruction = disassemble(at, peek, symbols);
            QString bytes;
            for (int i = 0; i < instruction.length; ++i)
                bytes += hex2(peek(static_cast<uint16_t>(at + i))) + ' ';
            const bool marked = debugSession.breakpoints.mayHitExecute(at);
            const QString mark = QString(marked ? "*" : " ") + (at == pc ? ">" : " ");
            auto* item = new QListWidgetItem(mark + ' ' + hex4(at) + "  " + bytes.leftJustified(12) + ' ' +
                                                 QString::fromStdString(instruction.text),
                                             disassembly);
            item->setData(Qt::UserRole, at);
            if (at == pc && current == nullptr) {
                item->setBackground(palette().highlight().color().lighter(160));
                current = item;
            }
            if (marked) item->setForeground(Qt::darkRed);
            at = static_cast<uint16_t>(at + instruction.length);
        }
        if (current != nullptr) {
            disassembly->setCurrentItem(current);
            disassembly->scrollToItem(current, QAbstractItemView::EnsureVisible);
        }
    }

    void toggleAt(QListWidgetItem* item) {
        if (!item->data(Qt::UserRole).isValid()) return;
        const auto address = static_cast<uint16_t>(item->data(Qt::UserRole).toUInt());
        const std::vector<Breakpoint>& all = debugSession.breakpoints.all();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].kind == BreakKind::Execute && all[i].first == address && all[i].last == address &&
                !all[i].condition) {
                debugSession.breakpoints.remove(i);
                refresh();
                return;
            }
        }
        Breakpoint breakpoint;
        breakpoint.first = breakpoint.last = address;
        debugSession.breakpoints.add(breakpoint);
        refresh();
    }

    void runToCursor() {
        QListWidgetItem* item = disassembly->currentItem();
        if (item == nullptr || !item->data(Qt::UserRole).isValid()) {
            tell(QStringLiteral("Run to cursor: choose an instruction in the disassembly first"));
            return;
        }
        step(runToCondition(static_cast<uint16_t>(item->data(Qt::UserRole).toUInt())));
    }

    void fillStack() {
        const MemoryReader peek = machinePeek(hostMachine);
        const SymbolTable* symbols = sessionSymbols();
        stack->clear();
        for (int i = 0; i < STACK_WORDS; ++i) {
            const auto address = static_cast<uint16_t>(hostMachine.cpu.SP + 2 * i);
            const uint16_t word = readWordFrom(peek, address);
            QString text = hex4(address) + "  " + hex4(word);
            if (symbols != nullptr)
                if (const std::optional<std::string> label = symbols->describe(word))
                    text += "  " + QString::fromStdString(*label);
            stack->addItem(text);
        }
    }

    QWidget* makeBreakpoints() {
        auto* box = new QGroupBox(QStringLiteral("Breakpoints"));
        auto* layout = new QVBoxLayout(box);
        breakpointList = new QListWidget;
        breakpointList->setObjectName("breakpoints");
        connect(breakpointList, &QListWidget::itemChanged, [](QListWidgetItem* item) {
            debugSession.breakpoints.setEnabled(static_cast<size_t>(item->data(Qt::UserRole).toUInt()),
                                                item->checkState() == Qt::Checked);
        });
        layout->addWidget(breakpointList);
        auto* addRow = new QHBoxLayout;
        kind = new QComboBox;
        kind->setObjectName("breakpointKind");
        for (const KindChoice& choice : KINDS)
            kind->addItem(QString::fromLatin1(choice.name));
        breakpointText = new QLineEdit;
        breakpointText->setObjectName("breakpointText");
        breakpointText->setPlaceholderText(QStringLiteral("8000, lives=0, 7000-71FF if A==0x20"));
        auto* add = new QPushButton(QStringLiteral("Add"));
        add->setObjectName("addBreakpoint");
        auto* remove = new QPushButton(QStringLiteral("Remove"));
        remove->setObjectName("removeBreakpoint");
        connect(breakpointText, &QLineEdit::returnPressed, add, &QPushButton::click);
        connect(add, &QPushButton::clicked, [this] { addBreakpoint(); });
        connect(remove, &QPushButton::clicked, [this] {
            QListWidgetItem* item = breakpointList->currentItem();
            if (item == nullptr) return;
            debugSession.breakpoints.remove(static_cast<size_t>(item->data(Qt::UserRole).toUInt()));
            refresh();
        });
        addRow->addWidget(kind);
        addRow->addWidget(breakpointText, 1);
        addRow->addWidget(add);
        addRow->addWidget(remove);
        layout->addLayout(addRow);
        return box;
    }

    void addBreakpoint() {
        std::string error;
        const BreakKind chosen = KINDS[kind->currentIndex()].kind;
        std::optional<Breakpoint> breakpoint =
            parseBreakpoint(chosen, breakpointText->text().toStdString(), sessionSymbols(), error);
        if (!breakpoint) {
            tell(QStringLiteral("Breakpoint '") + breakpointText->text() +
                 "': " + QString::fromStdString(error));
            return;
        }
        debugSession.breakpoints.add(std::move(*breakpoint));
        breakpointText->clear();
        message.clear();
        refresh();
    }

    void fillBreakpoints() {
        QSignalBlocker block(breakpointList);
        const std::vector<Breakpoint>& all = debugSession.breakpoints.all();
        const int keep = breakpointList->currentRow();
        breakpointList->clear();
        for (size_t i = 0; i < all.size(); ++i) {
            std::string text = describeBreakpoint(all[i]);
            if (all[i].condition) text += " if " + all[i].condition->text();
            auto* item = new QListWidgetItem(QString::fromStdString(text), breakpointList);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(all[i].enabled ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, static_cast<unsigned>(i));
        }
        breakpointList->setCurrentRow(std::min(keep, breakpointList->count() - 1));
    }

    QLabel* status = nullptr;
    QString message; // an error of the last action, shown until the next
    std::array<QLineEdit*, REGISTERS.size()> registerFields{};
    std::array<QCheckBox*, 8> flagBoxes{};
    std::vector<QPushButton*> stepButtons;
    QListWidget* disassembly = nullptr;
    QLineEdit* follow = nullptr;
    QTableWidget* memory = nullptr;
    uint16_t shownMemoryStart = 0;
    QListWidget* stack = nullptr;
    QListWidget* breakpointList = nullptr;
    QComboBox* kind = nullptr;
    QLineEdit* breakpointText = nullptr;
};

DebuggerWindow* window = nullptr;

// The symbol file beside the program the user loaded, when none was given: read when the window
// opens; a bad one is told in the window, which goes on without it.
void loadSymbolsBesideProgram() {
    if (sessionSymbols() != nullptr || programFileName.isEmpty()) return;
    const std::optional<std::string> path = findSymbolFileBeside(programFileName.toStdString());
    if (!path) return;
    SymbolTable table;
    SymbolFileError error;
    if (!loadSymbolFile(*path, table, error)) {
        window->tell(QString::fromStdString("Symbols: " + describeSymbolFileError(*path, error)));
        return;
    }
    debugSession.symbols = std::move(table);
    debugSession.symbolsFile = *path;
    window->refresh();
}

// Beside the main window on its screen, at the size its layout asks for or as much of it as the
// room there allows, never smaller than the least that shows everything.
void placeBesideMainWindow() {
    if (mainWindow == nullptr || mainWindow->screen() == nullptr) return;
    // What the window manager adds around the window, as it stands now.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QRect at = placeBeside(mainWindow->frameGeometry(), window->minimumSizeHint() + frame,
                                 window->sizeHint() + frame, mainWindow->screen()->availableGeometry());
    window->resize(at.size() - frame);
    window->move(at.topLeft());
}

void showStop() {
    if (debugSession.lastBreak)
        std::fprintf(stderr, "%s\n", breakLine(*debugSession.lastBreak, sessionSymbols()).c_str());
    holdFrames();
    openDebuggerWindow();
}

} // namespace

QRect placeBeside(const QRect& beside, const QSize& least, const QSize& wanted, const QRect& room) {
    const int rightRoom = room.right() - beside.right() - WINDOW_GAP;
    const int leftRoom = beside.left() - room.left() - WINDOW_GAP;
    const int belowRoom = room.bottom() - beside.bottom() - WINDOW_GAP;
    const int aboveRoom = beside.top() - room.top() - WINDOW_GAP;
    QSize size = wanted.boundedTo(room.size()).expandedTo(least);
    QPoint at;
    if (std::max(rightRoom, leftRoom) >= least.width()) {
        size.setWidth(std::min(size.width(), std::max(rightRoom, leftRoom)));
        at.setX(rightRoom >= size.width() ? beside.right() + 1 + WINDOW_GAP
                                          : beside.left() - WINDOW_GAP - size.width());
        at.setY(beside.top());
    } else if (std::max(belowRoom, aboveRoom) >= least.height()) {
        size.setHeight(std::min(size.height(), std::max(belowRoom, aboveRoom)));
        at.setY(belowRoom >= size.height() ? beside.bottom() + 1 + WINDOW_GAP
                                           : beside.top() - WINDOW_GAP - size.height());
        at.setX(beside.left());
    } else { // no room on any side: over it, as far to the side with more room as fits
        at.setX(rightRoom >= leftRoom ? room.right() + 1 - size.width() : room.left());
        at.setY(beside.top());
    }
    // On the screen, as far as the window fits on it.
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
    return {at, size};
}

void installDebugger() {
    debugSession.onPause = showStop;
    debugSession.onStateReplaced = [] {
        if (window != nullptr) window->refresh();
    };
}

void openDebuggerWindow() {
    if (window == nullptr) {
        window = new DebuggerWindow;
        QObject::connect(window, &QObject::destroyed, [] { window = nullptr; });
        window->show();
        placeBesideMainWindow();
        loadSymbolsBesideProgram();
    }
    window->refresh();
    window->raise();
    window->activateWindow();
}

QWidget* debuggerWindow() {
    return window;
}
