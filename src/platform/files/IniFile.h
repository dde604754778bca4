#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Where the settings file lives: Norvel.ini in $XDG_CONFIG_HOME (when that is an absolute
// path), else in ~/.config. Looked up afresh at each call.
QString SettingsFileName();

// The most characters of a value that a read returns.
constexpr qsizetype IniValueLength = 255;

// Access to one settings file. Sections and keys are found without regard to case (the first
// of several equal ones counts); a read returns the default for a missing key and at most 255
// characters of a value; a write changes only its own key's line, or adds the key to its
// section or the section to the end of the file, and leaves every other line byte for byte.
// A value is the text behind the "=" as it stands.
// Nothing is kept open between calls. An instance reads the file at its first read and keeps
// what it found for its later reads; each write reads the file afresh, so keys that another
// writer put there meanwhile survive. A read never creates the file. A write goes to a file
// beside it that then takes its place; it is lost without a message when the file is
// read-only (the owner's write bit is clear), is no ordinary file or cannot be read.
class TIniFile {
public:
    explicit TIniFile(QString fileName = SettingsFileName());

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    qint32 ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // A CR or LF in Value is written as a blank: a value never adds a line to the file.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, qint32 value);
    void WriteBool(const QString& section, const QString& key, bool value);

    const QString& FileName() const { return fileName_; }

private:
    // Section -> key -> the value's bytes, names case-folded.
    using Sections = QHash<QString, QHash<QString, QByteArray>>;

    const QByteArray* Find(const QString& section, const QString& key) const;

    QString fileName_;
    mutable std::optional<Sections> sections_;
};
