#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A value of gdb's machine interface: a C string, a tuple of named values, or a list (of
// values, or of named values: gdb writes both).
struct TMiValue {
    enum class Kind { String, Tuple, List };
    struct Field;

    Kind Type = Kind::String;
    QString Text;
    // The fields of a tuple, or the items of a list; a list's items have empty names unless
    // gdb wrote them as name=value.
    QList<Field> Items;

    // The field of a tuple (or a list of named values) with this name; an empty string when absent.
    const TMiValue& operator[](QStringView name) const;
    bool Has(QStringView name) const;
    // The items' values in order.
    QList<TMiValue> Values() const;
};

struct TMiValue::Field {
    QString Name;
    TMiValue Value;
};

// One line of gdb's machine interface output.
struct TMiRecord {
    enum class Kind {
        Result,       // ^done, ^running, ^connected, ^error, ^exit
        ExecAsync,    // *running, *stopped
        StatusAsync,  // +download
        NotifyAsync,  // =thread-group-added ...
        ConsoleStream, // ~"text"
        TargetStream, // @"text"
        LogStream,    // &"text"
        Prompt,       // (gdb)
        Invalid,
    };

    Kind Type = Kind::Invalid;
    std::optional<quint64> Token;
    QString Class;     // done, running, stopped ...
    TMiValue Results;  // a tuple of the record's results
    QString Text;      // a stream record's text; why an invalid line could not be read
};

// Reads one line of output (without its line end). Never throws; a line that is not a record
// comes back as Invalid with the reason in Text.
TMiRecord ParseMiRecord(QByteArrayView line);

// The text of a C string as gdb writes it (between the quotes, escapes included) decoded.
QString DecodeMiString(QByteArrayView escaped);

// The C string gdb reads back for Text (quotes included), for arguments of commands.
QByteArray QuoteMiString(const QString& text);
