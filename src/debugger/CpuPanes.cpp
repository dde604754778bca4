/*
 * Shows a debugger's stop state in panes: the code listing with source lines, the registers
 * (editable, emitting Edited), the flags, the stack words and frames, and a memory dump. Each
 * pane's Show takes the whole TStopState and updates existing cells in place through SetCell, so
 * only changed text is redrawn and values the last step changed get a yellow background. TCodePane
 * caches source files by name. TMemoryPane keeps its region so that a change of unit refills the
 * table without a new stop. TRegistersPane keeps the last state, so that toggling Parts or
 * refusing an edit redraws from it.
 */
#include "CpuPanes.h"

#include "CpuText.h"
#include "Flags.h"
#include "DebugBackEnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace CpuText;

namespace {

const QColor ChangedColor(0xFF, 0xFF, 0x00);  // yellow: changed by the last step
const QColor CurrentColor(0x00, 0xFF, 0xFF);  // aqua: the instruction about to run
// The background of a row holding a breakpoint, used only when that row is not the current
// instruction.
const QColor BreakpointColor(0xFF, 0x80, 0x80);

// A fixed-width font keeps the hex digits and the code text lined up in columns.
QFont FixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

void PrepareTable(QTableWidget* table, const QStringList& headers)
{
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setFont(FixedFont());
    // Tables are read-only by default; the registers pane turns editing back on for its values.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    // Rows are one font line tall plus one pixel, so that many words or registers fit without
    // scrolling.
    table->verticalHeader()->setMinimumSectionSize(table->fontMetrics().height());
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 1);
}

// A narrow table of name and value rows, as tall as its rows and as wide as its text.
void PrepareCompactTable(QTableWidget* table, int columns)
{
    PrepareTable(table, QStringList(columns, QString()));
    table->horizontalHeader()->hide();
    // A column may shrink to the width of a single digit, for the one-character flag values.
    table->horizontalHeader()->setMinimumSectionSize(table->fontMetrics().horizontalAdvance(u'0'));
    table->horizontalHeader()->setStretchLastSection(false);
    table->setShowGrid(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The widget's size hint follows its contents, so the pane is as tall as its rows and as wide
    // as its text.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

// The note beside the current instruction: whether its jump is taken.
QString JumpNote(const TInstruction& instruction, const TStopState& state)
{
    const TRegisterValue* flags = state.Flags();
    // The counter register is chosen by width: rcx for 8, ecx for 4 and cx otherwise. It reads as
    // 0 when the state has no such register.
    const TRegisterValue* counter = state.Register(state.Width == 8 ? u"rcx" : state.Width == 4 ? u"ecx" : u"cx");
    if (!flags)
        return {};
    const std::optional<bool> taken = JumpTaken(instruction.Text, flags->Value, counter ? counter->Value : 0);
    // No value from JumpTaken gives no note.
    return !taken ? QString() : *taken ? QStringLiteral("   ; taken") : QStringLiteral("   ; not taken");
}

QTableWidgetItem* Cell(const QString& text, bool changed = false)
{
    auto* item = new QTableWidgetItem(text);
    // The item is enabled and selectable but carries no editable flag.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (changed)
        item->setBackground(ChangedColor);
    return item;
}

// Shows Text in a cell, changing only what differs: a stop repaints only the values it changed.
QTableWidgetItem* SetCell(QTableWidget* table, int row, int column, const QString& text, bool changed = false)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        table->setItem(row, column, Cell(text, changed));
        // setItem takes ownership, so the item is fetched back from the table to return it.
        return table->item(row, column);
    }
    item->setText(text);
    // An unchanged value gets the default brush, which clears a highlight left from the previous
    // stop.
    item->setBackground(changed ? QBrush(ChangedColor) : QBrush());
    return item;
}

// One row of the code pane: a source line (no address) or an instruction.
struct TCodeRow {
    QString Text;
    // Address stays an invalid QVariant for a source row; Show and SelectedInstruction tell source
    // rows from instruction rows by this.
    QVariant Address;
    QBrush Background;
};

} // namespace

TCodePane::TCodePane(QWidget* parent) : QListWidget(parent)
{
    setFont(FixedFont());
}

const QStringList& TCodePane::SourceLines(const QString& file)
{
    auto found = sources_.find(file);
    if (found == sources_.end()) {
        QFile source(file);
        QStringList lines;
        // A source larger than any program a learner steps through is not shown.
        if (source.size() < 8 * 1024 * 1024 && source.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(source.readAll()).split(u'\n');
        found = sources_.insert(file, lines);
    }
    return *found;
}

// The rows are updated in place while the listing stays the same (a step within it), so that
// only the rows that changed are drawn again.
void TCodePane::Show(const TStopState& state, const QList<TBreakpoint>& breakpoints)
{
    // The listing is kept so that SelectedInstruction can find the instruction behind a row.
    code_ = state.Code;
    QList<TCodeRow> rows;
    QString lastFile;
    int lastLine = 0;
    int current = -1;
    for (const TInstruction& instruction : code_) {
        // A source row is added only when the file or line changes, so a run of instructions from
        // one line shares one heading. Instructions with no line (0 or less) get none.
        if (instruction.Line > 0 && (instruction.File != lastFile || instruction.Line != lastLine)) {
            const QStringList& lines = SourceLines(instruction.File);
            const QString text = instruction.Line <= lines.size() ? lines[instruction.Line - 1].trimmed() : QString();
            rows.append({QStringLiteral("%1: %2").arg(instruction.Line, 5).arg(text), QVariant(), QBrush()});
        }
        lastFile = instruction.File;
        lastLine = instruction.Line;
        const bool atBreakpoint = std::any_of(breakpoints.cbegin(), breakpoints.cend(),
                                              [&](const TBreakpoint& b) { return b.Address == instruction.Address; });
        const bool isCurrent = instruction.Address == state.Pc;
        // The mark is always two characters, ► for the current instruction and ● for a breakpoint,
        // or spaces, so the addresses stay aligned.
        const QString mark = QString(isCurrent ? u'\u25BA' : u' ') + (atBreakpoint ? u'\u25CF' : u' ');
        // The current row's index is taken before its row is appended.
        if (isCurrent)
            current = int(rows.size());
        rows.append({QStringLiteral("%1 %2  %3%4").arg(mark, Address(state, instruction.Address, u"cs"), instruction.Text,
                                                      isCurrent ? JumpNote(instruction, state) : QString()),
                     instruction.Address,
                     isCurrent ? QBrush(CurrentColor) : atBreakpoint ? QBrush(BreakpointColor) : QBrush()});
    }
    // The listing counts as the same when the row count and every row's address match; source rows
    // compare equal as invalid variants.
    bool same = rows.size() == count();
    for (int row = 0; same && row < count(); ++row)
        same = item(row)->data(Qt::UserRole) == rows[row].Address;
    if (!same) {
        clear();
        for (const TCodeRow& row : rows) {
            auto* added = new QListWidgetItem(row.Text, this);
            added->setData(Qt::UserRole, row.Address);
            if (!row.Address.isValid())
                added->setForeground(Qt::darkBlue);
        }
    }
    // Text and background are rewritten on every row each time, so the mark, the jump note and the
    // colours follow the new Pc.
    for (int row = 0; row < count(); ++row) {
        item(row)->setText(rows[row].Text);
        item(row)->setBackground(rows[row].Background);
    }
    // The pane scrolls only when the Pc lies inside the listing.
    if (current >= 0)
        scrollToItem(item(current), QAbstractItemView::EnsureVisible);
}

const TInstruction* TCodePane::SelectedInstruction() const
{
    // Starting at the current row and walking down past source rows, a selected source line yields
    // the first instruction under it. The pointer is into code_, which the next Show replaces, and
    // no current row gives null.
    for (int row = currentRow(); row >= 0 && row < count(); ++row) {
        const QVariant address = item(row)->data(Qt::UserRole);
        if (!address.isValid())
            continue;
        for (const TInstruction& instruction : code_) {
            if (instruction.Address == address.toULongLong())
                return &instruction;
        }
    }
    return nullptr;
}

TRegistersPane::TRegistersPane(QWidget* parent)
    : QWidget(parent), Table(new QTableWidget(this)), Parts(new QCheckBox(QStringLiteral("&Parts"), this))
{
    PrepareCompactTable(Table, 2);
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Table);
    layout->addWidget(Parts);
    // Toggling Parts redraws from the kept state, without waiting for a stop.
    connect(Parts, &QCheckBox::toggled, this, [this]() { Show(shown_); });
    // itemChanged fires for Show's own SetCell calls too, which is why Show sets filling_.
    connect(Table, &QTableWidget::itemChanged, this, &TRegistersPane::Commit);
}

void TRegistersPane::Show(const TStopState& state)
{
    shown_ = state;
    // While this is set, Commit ignores the itemChanged signals the refill causes.
    filling_ = true;
    int row = 0;
    auto add = [this, &row](const TRegisterValue& reg, int bytes, bool editable) {
        // Rows are reused across calls and added one at a time as the listing grows.
        if (row >= Table->rowCount())
            Table->setRowCount(row + 1);
        SetCell(Table, row, 0, reg.Name.toUpper(), reg.Changed);
        QTableWidgetItem* value = SetCell(Table, row, 1, Hex(reg.Value, bytes), reg.Changed);
        value->setFlags(editable ? value->flags() | Qt::ItemIsEditable : value->flags() & ~Qt::ItemIsEditable);
        // Only editable rows carry the register name, so an edit to a part finds none and is put
        // back.
        value->setData(Qt::UserRole, editable ? QVariant(reg.Name) : QVariant());
        ++row;
    };
    for (const TRegisterValue& reg : state.Registers) {
        // A two-letter name ending in "s" is a segment register and is shown with 2 bytes. eflags
        // gets 4 bytes, flags 2, and any other register the state's width.
        const bool segment = reg.Name.size() == 2 && reg.Name.endsWith(u's');
        add(reg, segment ? 2 : (reg.Name == u"eflags" ? 4 : reg.Name == u"flags" ? 2 : state.Width), true);
        if (!Parts->isChecked())
            continue;
        // A part's size comes from its name: one ending in L, H or B is 1 byte, one starting with
        // E or ending in D is 4, and any other is 2. So EAX is 4, AX is 2 and AL is 1.
        for (const TRegisterValue& part : RegisterParts(reg, state.Width))
            add(part, part.Name.endsWith(u'L') || part.Name.endsWith(u'H') || part.Name.endsWith(u'B')
                          ? 1 : (part.Name.startsWith(u'E') || part.Name.endsWith(u'D') ? 4 : 2),
                false);
    }
    // This drops rows left over from a longer previous listing, such as when Parts is unchecked.
    Table->setRowCount(row);
    Table->resizeColumnsToContents();
    filling_ = false;
}

void TRegistersPane::SetEditable(bool editable)
{
    Table->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

// A typed value is hexadecimal, as shown; anything else puts the old value back.
void TRegistersPane::Commit(QTableWidgetItem* item)
{
    if (filling_ || item->column() != 1)
        return;
    const QString name = item->data(Qt::UserRole).toString();
    bool ok = false;
    QString typed = item->text().trimmed();
    // An optional "0x" is accepted, so "0x1F" and "1f" both give 31.
    if (typed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        typed = typed.mid(2);
    const quint64 value = typed.toULongLong(&ok, 16);
    if (!ok || name.isEmpty()) {
        // Show puts the old text back, and its filling_ keeps this refill from calling Commit
        // again.
        Show(shown_);
        return;
    }
    // The cell keeps the typed text until the next stop redraws it.
    emit Edited(name, value);
}

TFlagsPane::TFlagsPane(QWidget* parent) : QTableWidget(parent)
{
    PrepareCompactTable(this, 2);
}

// A flag changed by the last step is highlighted; at the first stop nothing is.
void TFlagsPane::Show(const TStopState& state)
{
    const TRegisterValue* flags = state.Flags();
    // A state without a flags register shows no rows.
    setRowCount(flags ? int(FlagsShown().size()) : 0);
    if (!flags)
        return;
    int row = 0;
    for (const TFlag& flag : FlagsShown()) {
        const bool set = FlagSet(flags->Value, flag);
        // A flag is highlighted when its value before the step differs from its value now.
        const bool changed = FlagSet(flags->Before, flag) != set;
        SetCell(this, row, 0, QString::fromLatin1(flag.Name), changed);
        SetCell(this, row++, 1, set ? QStringLiteral("1") : QStringLiteral("0"), changed);
    }
    resizeColumnsToContents();
}

TStackPane::TStackPane(QWidget* parent) : QTableWidget(parent)
{
    PrepareTable(this, {QStringLiteral("Offset"), QStringLiteral("Address"), QStringLiteral("Value"),
                        QStringLiteral("")});
    // Unlike the compact tables, this one may scroll sideways when function names are long.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TStackPane::Show(const TStopState& state)
{
    const TRegisterValue* bp = state.Register(state.Width == 8 ? u"rbp" : state.Width == 4 ? u"ebp" : u"bp");
    const TMemoryRegion& stack = state.Stack;
    // A trailing partial word is dropped: 20 bytes at width 8 give 2 words.
    const int words = int(stack.Bytes.size() / state.Width);
    setRowCount(words + int(state.Frames.size()));
    for (int row = 0; row < words; ++row) {
        const qsizetype offset = qsizetype(row) * state.Width;
        const quint64 address = stack.Address + quint64(offset);
        const quint64 value = UnitAt(stack.Bytes, offset, state.Width);
        bool changed = false;
        // A word counts as changed when any of its bytes did; Changed may be shorter than Bytes.
        for (int i = 0; i < state.Width && offset + i < stack.Changed.size(); ++i)
            changed = changed || stack.Changed[offset + i];
        // A stack value that appears in ReturnsInto is labelled with the place it returns to.
        const QString into = state.ReturnsInto.value(value);
        SetCell(this, row, 0, StackOffsets(address, stack.Address, bp ? bp->Value : 0, state.Width));
        SetCell(this, row, 1, Address(state, address, u"ss"));
        SetCell(this, row, 2, Hex(value, state.Width), changed);
        SetCell(this, row, 3, into.isEmpty() ? QString() : QStringLiteral("return to %1").arg(into));
    }
    // Under the words, the frames: where each call will return to.
    int row = words;
    for (const TStackFrame& frame : state.Frames) {
        SetCell(this, row, 0, QStringLiteral("#%1").arg(frame.Level));
        SetCell(this, row, 1, Address(state, frame.Address, u"cs"));
        SetCell(this, row, 2, frame.Function);
        // A frame shows the file's base name and line, or nothing when it has no line.
        SetCell(this, row++, 3, frame.Line > 0 ? QStringLiteral("%1:%2").arg(QFileInfo(frame.File).fileName()).arg(frame.Line)
                                               : QString());
    }
    resizeColumnsToContents();
}

TMemoryPane::TMemoryPane(QWidget* parent)
    : QWidget(parent), Address(new QLineEdit(this)), Unit(new QComboBox(this)), Table(new QTableWidget(this)),
      Note(new QLabel(this))
{
    Address->setPlaceholderText(QStringLiteral("address, register or symbol"));
    Unit->addItems({QStringLiteral("Byte"), QStringLiteral("Word"), QStringLiteral("Dword"), QStringLiteral("Qword")});
    PrepareTable(Table, {QStringLiteral("Address")});
    auto* row = new QHBoxLayout;
    row->addWidget(Address, 1);
    row->addWidget(Unit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(Note);
    layout->addWidget(Table, 1);
    Note->hide();
    // Return emits the trimmed text; an empty entry emits nothing.
    connect(Address, &QLineEdit::returnPressed, this, [this]() {
        const QString typed = Address->text().trimmed();
        if (!typed.isEmpty())
            emit AddressChosen(typed);
    });
    // Changing the unit refills from the kept region, without a new stop.
    connect(Unit, &QComboBox::currentIndexChanged, this, &TMemoryPane::Fill);
}

void TMemoryPane::Show(const TStopState& state)
{
    width_ = state.Width;
    // Only the first memory region is shown; with none, the pane shows an empty region.
    region_ = state.Memory.isEmpty() ? TMemoryRegion() : state.Memory.first();
    const TRegisterValue* segment = region_.Segment.isEmpty() ? nullptr : state.Register(region_.Segment);
    // The segment value comes from the register the region names, and is absent when it names
    // none.
    segment_ = segment ? std::optional<quint64>(segment->Value) : std::nullopt;
    Fill();
}

// One column a unit, so that each changed unit is highlighted on its own.
void TMemoryPane::Fill()
{
    // The unit in bytes is 1 << index: Byte 1, Word 2, Dword 4, Qword 8.
    const int unit = 1 << Unit->currentIndex();
    const int units = RowBytes / unit;
    // There is one column for the address, one per unit, and one for the characters. The headers
    // are rebuilt only when that count changes, and clear() drops them with the items.
    if (Table->columnCount() != units + 2) {
        Table->clear();
        Table->setColumnCount(units + 2);
        QStringList headers{QStringLiteral("Address")};
        for (int i = 0; i < units; ++i)
            headers += QStringLiteral("+%1").arg(i * unit, 0, 16).toUpper();
        Table->setHorizontalHeaderLabels(headers << QStringLiteral("Characters"));
    }
    Note->setVisible(!region_.Error.isEmpty());
    Note->setText(region_.Error);
    // Rows round up, so one byte more than RowBytes needs 2 rows.
    Table->setRowCount(int((region_.Bytes.size() + RowBytes - 1) / RowBytes));
    for (qsizetype start = 0; start < region_.Bytes.size(); start += RowBytes) {
        const int row = int(start / RowBytes);
        SetCell(Table, row, 0, CpuText::Address(region_.Address + quint64(start), width_, segment_));
        QString characters;
        for (int column = 0; column < units; ++column) {
            const qsizetype at = start + qsizetype(column) * unit;
            // The last row may be partial; columns beyond the end of the bytes are not set.
            if (at >= region_.Bytes.size())
                break;
            bool changed = false;
            for (int i = 0; i < unit && at + i < region_.Changed.size(); ++i)
                changed = changed || region_.Changed[at + i];
            SetCell(Table, row, column + 1, Hex(UnitAt(region_.Bytes, at, unit), unit), changed);
        }
        // The characters column covers every byte of the row, whatever the unit.
        for (qsizetype at = start; at < start + RowBytes && at < region_.Bytes.size(); ++at)
            characters += DumpChar(region_.Bytes[at]);
        SetCell(Table, row, units + 1, characters);
    }
    Table->resizeColumnsToContents();
}
