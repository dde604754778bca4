#include "IniFile.h"

#include "Errors.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <utility>

namespace {

constexpr qsizetype MaxValueLength = 255;

// UTF-8 when the bytes are valid UTF-8, otherwise one character per byte.
QString Decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// What one line of the file holds; the line comes without its line end.
struct Line {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;              // of the section or key, without surrounding blanks
    qsizetype valueStart = 0;  // of a key: where the value starts, behind the "="
};

Line ParseLine(QByteArrayView bytes)
{
    const QByteArrayView text = bytes.trimmed();
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        return {Line::Section, Decode(text.sliced(1, (close < 0 ? text.size() : close) - 1)).trimmed(), 0};
    }
    const qsizetype equals = bytes.indexOf('=');
    const QString name = equals < 0 ? QString() : Decode(bytes.first(equals)).trimmed();
    return name.isEmpty() ? Line{} : Line{Line::Key, name, equals + 1};
}

QByteArrayView WithoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's bytes; empty for a missing file; nothing when it exists but cannot be read as an
// ordinary file (a folder, a pipe, no permission), so that a write does not replace it.
std::optional<QByteArray> ReadSettingsFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QByteArray();
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

QHash<QString, QHash<QString, QByteArray>> ParseSections(const QByteArray& data)
{
    QHash<QString, QHash<QString, QByteArray>> sections;
    QHash<QString, QByteArray>* current = nullptr;  // null before the first section and in a repeated one
    for (const QByteArray& raw : data.split('\n')) {
        const QByteArrayView content = WithoutCarriageReturn(raw);
        const Line line = ParseLine(content);
        if (line.kind == Line::Section) {
            const QString section = line.name.toCaseFolded();
            current = sections.contains(section) ? nullptr : &sections[section];
        } else if (line.kind == Line::Key && current) {
            const QString key = line.name.toCaseFolded();
            if (!current->contains(key))
                current->insert(key, content.sliced(line.valueStart).toByteArray());
        }
    }
    return sections;
}

// The number Text holds: blanks, an optional sign, then decimal digits, or "$" and hexadecimal
// digits, up to the end. Decimal within 32 bits; hexadecimal up to eight significant digits,
// taken as a signed 32-bit number. Nothing for any other text.
std::optional<qint32> DecodeInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const bool hex = i < text.size() && text[i] == u'$';
    if (hex)
        ++i;
    if (i == text.size())
        return std::nullopt;
    const quint64 base = hex ? 16 : 10;
    const quint64 limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int digit = c >= u'0' && c <= u'9'        ? c - u'0'
                          : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                          : -1;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + quint64(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 bits = quint32(magnitude);
    return qint32(negative ? 0u - bits : bits);
}

// Gives the last line a line end, so that lines can be added behind it.
void EndWithLineEnd(QList<QByteArray>& lines, const QByteArray& lineEnd)
{
    if (!lines.last().isEmpty()) {
        lines.last() += lineEnd;
        lines.append(QByteArray());
    }
}

// Sets Key of Section to Value in the file's lines (the file split at "\n"): in the key's own
// line where it stands, else behind the last key of its section, else in a new section at the
// end of the file.
void SetValue(QList<QByteArray>& lines, const QString& section, const QString& key, const QByteArray& value)
{
    const QByteArray lineEnd = lines.size() > 1 && lines.first().endsWith('\r') ? "\r" : "";
    bool inSection = false;
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView content = WithoutCarriageReturn(lines[i]);
        const Line line = ParseLine(content);
        if (line.kind == Line::Section) {
            if (inSection)
                break;
            inSection = SameName(line.name, section);
            insertAt = i + 1;
        } else if (line.kind == Line::Key && inSection) {
            if (SameName(line.name, key)) {
                lines[i] = content.first(line.valueStart).toByteArray() + value + lines[i].sliced(content.size());
                return;
            }
            insertAt = i + 1;
        }
    }
    EndWithLineEnd(lines, lineEnd);
    const QByteArray keyLine = key.toUtf8() + '=' + value + lineEnd;
    if (inSection) {
        lines.insert(insertAt, keyLine);
        return;
    }
    // A blank line parts the new section from the one before it.
    QList<QByteArray> added{'[' + section.toUtf8() + ']' + lineEnd, keyLine};
    if (lines.size() > 1 && !lines[lines.size() - 2].trimmed().isEmpty())
        added.prepend(lineEnd);
    for (const QByteArray& line : std::as_const(added))
        lines.insert(lines.size() - 1, line);
}

} // namespace

QString SettingsFileName()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString folder = QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/Norvel.ini");
}

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

const QByteArray* TIniFile::Find(const QString& section, const QString& key) const
{
    if (!sections_)
        sections_ = ParseSections(ReadSettingsFile(fileName_).value_or(QByteArray()));
    const auto keys = sections_->constFind(section.toCaseFolded());
    if (keys == sections_->cend())
        return nullptr;
    const auto value = keys->constFind(key.toCaseFolded());
    return value == keys->cend() ? nullptr : &*value;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QByteArray* value = Find(section, key);
    return value ? Decode(*value).left(MaxValueLength) : defaultValue;
}

qint32 TIniFile::ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const
{
    const QByteArray* value = Find(section, key);
    return value ? DecodeInteger(Decode(*value)).value_or(defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    sections_.reset();
    if (FileSystem::IsReadOnly(fileName_))
        return;
    const std::optional<QByteArray> data = ReadSettingsFile(fileName_);
    if (!data)
        return;
    QString singleLine = value;
    singleLine.replace(u'\r', u' ').replace(u'\n', u' ');
    QList<QByteArray> lines = data->split('\n');
    SetValue(lines, section, key, singleLine.toUtf8());
    // A write that cannot be done is lost; the file stays as it was.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    try {
        FileSystem::ReplaceWholeFile(fileName_, lines.join('\n'));
    } catch (const EFCreateError&) {
    }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
