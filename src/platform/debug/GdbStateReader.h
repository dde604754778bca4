#pragma once

#include "DebugState.h"

#include <QObject>
#include <functional>

class TGdbChannel;
struct TMiRecord;
struct TMiValue;

// Reads what a stopped program looks like: every part is asked of gdb at once, and the state
// is handed over when the last answer is in. A part gdb cannot answer keeps what it showed.
class TGdbStateReader : public QObject {
    Q_OBJECT

public:
    static constexpr int StackWords = 16;
    // Instructions kept in the listing after the current one before it is read anew.
    static constexpr int CodeAhead = 6;

    TGdbStateReader(QObject* parent, TGdbChannel* channel);

    // Reads Next (filled with the stop's own facts) against Before; ProgramPid is the
    // debugged process, whose code ranges tell return addresses on its stack.
    void Read(const TStopState& next, const TStopState& before, const QList<TMemoryRegion>& watches,
              qint64 programPid, std::function<void(const TStopState&)> done);

private:
    void Ask(const QByteArray& command, std::function<void(const TMiValue&)> read);
    void AskAnyway(const QByteArray& command, std::function<void(const TMiRecord&)> read);
    void ReadRegisters();
    void ReadStack(qint64 programPid);
    void FindReturnAddress(quint64 address);
    void ReadCode();
    void ReadCodeFrom(quint64 start, quint64 end);
    void ReadWatch(qsizetype index);
    void ReadFault();
    void Finish();

    TGdbChannel* channel_;
    QList<QString> registerNames_;
    TStopState next_;
    TStopState before_;
    int waiting_ = 0;
    quint64 reading_ = 0; // which reading the answers belong to
    std::function<void(const TStopState&)> done_;
};
