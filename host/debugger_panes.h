// The panes of the debugger window (debugger_window.h), each made inside the window (its fixed
// font sets their sizes) and reading the debug session and its machine afresh on refresh, and edits them only
// while the machine stands still. A pane tells a bad input through tell (the window's status line,
// refreshed); a good edit asks for a refresh with the status line's message cleared through changed, a change
// of view for one without (refresh); note puts a message into the status line the window is about to show.
#pragma once

#include "session/debug_session.h"

#include <QGroupBox>
#include <QListWidget>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

struct DebuggerTarget {
    DebugSession& debug;
    VzMachine& machine;
    std::function<void(const QString&)> tell;
    std::function<void()> changed;
    std::function<void()> refresh;
    std::function<void(const QString&)> note;
};

QString hex4(unsigned v);
QString hex2(unsigned v);

class RegistersPane final : public QGroupBox {
  public:
    RegistersPane(DebuggerTarget target, QWidget* window);
    void refresh(bool paused);

  private:
    void editRegister(std::size_t i);
    DebuggerTarget target_;
    std::array<QLineEdit*, 14> fields_{};
    std::array<QCheckBox*, 8> flags_{};
};

// The instructions around PC; double-clicking one sets or clears an execution breakpoint there.
class DisassemblyPane final : public QListWidget {
  public:
    DisassemblyPane(DebuggerTarget target, QWidget* window);
    void refresh();
    // The address of the instruction chosen, if one is.
    std::optional<uint16_t> chosenAddress() const;

  private:
    void toggleAt(QListWidgetItem* item);
    DebuggerTarget target_;
};

// Memory from an address that follows an expression (an address, a label, a register).
class MemoryPane final : public QGroupBox {
  public:
    MemoryPane(DebuggerTarget target, QWidget* window);
    void refresh(bool paused);
    // Every column, the characters included, in view at the window's default size.
    void fitColumns();

  private:
    uint16_t start();
    void setCell(int row, int column, const QString& text, bool editable);
    void editMemory(QTableWidgetItem* item);
    DebuggerTarget target_;
    QLineEdit* follow_ = nullptr;
    QTableWidget* table_ = nullptr;
    uint16_t shownStart_ = 0;
};

class StackPane final : public QGroupBox {
  public:
    StackPane(DebuggerTarget target, QWidget* window);
    void refresh();

  private:
    DebuggerTarget target_;
    QListWidget* list_ = nullptr;
};

class BreakpointsPane final : public QGroupBox {
  public:
    BreakpointsPane(DebuggerTarget target, QWidget* window);
    void refresh();

  private:
    void addBreakpoint();
    DebuggerTarget target_;
    QListWidget* list_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* text_ = nullptr;
};
