#pragma once

#include <QString>

// Where the settings file lives: Norvel.ini in $XDG_CONFIG_HOME, else in ~/.config.
QString SettingsFileName();

// Access to one settings file. Sections and keys are found without regard to case; a read
// returns the default for a missing key; a write changes only its own key's line and leaves
// every other line as it was. Nothing is kept open between calls.
class TIniFile {
public:
    explicit TIniFile(QString fileName = SettingsFileName());

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    qint32 ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, qint32 value);
    void WriteBool(const QString& section, const QString& key, bool value);

    const QString& FileName() const { return fileName_; }

private:
    QString fileName_;
};
