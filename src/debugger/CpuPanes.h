#pragma once

#include "DebugState.h"

#include <QHash>
#include <QListWidget>
#include <QTableWidget>
#include <optional>

class QCheckBox;
class QScrollBar;
class QComboBox;
class QLabel;
class QLineEdit;
struct TBreakpoint;

// The panes of the CPU window; each shows its part of a stopped program.

// The disassembly, each source line above its instructions; the current instruction and the
// breakpoints marked. An instruction row holds its address under Qt::UserRole.
class TCodePane : public QListWidget {
    Q_OBJECT

public:
    explicit TCodePane(QWidget* parent);
    void Show(const TStopState& state, const QList<TBreakpoint>& breakpoints);
    // Forgets the source texts read so far: a new session may run a rebuilt program.
    void ForgetSources() { sources_.clear(); }
    // The instruction of the selected row (or of the row above it); 0 when none.
    const TInstruction* SelectedInstruction() const;

private:
    const QStringList& SourceLines(const QString& file);

    QList<TInstruction> code_;
    QHash<QString, QStringList> sources_;
};

// Name and value of each register; a value can be edited while the program is stopped.
class TRegistersPane : public QWidget {
    Q_OBJECT

public:
    explicit TRegistersPane(QWidget* parent);
    void Show(const TStopState& state);
    void SetEditable(bool editable);

    QTableWidget* Table;
    QCheckBox* Parts; // the 32-, 16- and 8-bit parts too

signals:
    void Edited(const QString& name, quint64 value);

private:
    void Commit(QTableWidgetItem* item);

    TStopState shown_;
    bool filling_ = false;
};

// The flags one by one, each with 0 or 1, beside the registers.
class TFlagsPane : public QTableWidget {
    Q_OBJECT

public:
    explicit TFlagsPane(QWidget* parent);
    void Show(const TStopState& state);
};

// The words from the stack pointer up, with their offsets and the frames' return addresses,
// and the frames under them.
class TStackPane : public QTableWidget {
    Q_OBJECT

public:
    explicit TStackPane(QWidget* parent);
    void Show(const TStopState& state);
};

// A hex and character dump of the region the user names, in bytes, words, dwords or qwords.
class TMemoryPane : public QWidget {
    Q_OBJECT

public:
    explicit TMemoryPane(QWidget* parent);
    void Show(const TStopState& state);

    QLineEdit* Address;
    QComboBox* Unit;
    QTableWidget* Table;
    QLabel* Note;

    static constexpr int Length = 256;
    static constexpr int RowBytes = 16;

signals:
    void AddressChosen(const QString& expression);

private:
    void Fill();

    TMemoryRegion region_;
    int width_ = 8; // bytes in an address of the program
    std::optional<quint64> segment_; // in a 16-bit program, the segment the region is shown by
};
