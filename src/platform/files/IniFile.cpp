#include "IniFile.h"

#include "Errors.h"
#include "FileReplacement.h"
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <utility>

namespace {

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

// One line of the file and its own line end: CR LF, LF or a lone CR, as a person reading the
// file sees lines; empty for a last line that has none.
struct TextLine {
    QByteArray content;
    QByteArray end;
};

const QByteArray ByteOrderMark = "\xEF\xBB\xBF";

QList<TextLine> SplitLines(QByteArrayView data)
{
    QList<TextLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        const qsizetype endLength = data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n' ? 2 : 1;
        lines.append({data.sliced(start, i - start).toByteArray(), data.sliced(i, endLength).toByteArray()});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < data.size())
        lines.append({data.sliced(start).toByteArray(), QByteArray()});
    return lines;
}

QByteArrayView WithoutByteOrderMark(QByteArrayView data)
{
    return data.startsWith(ByteOrderMark) ? data.sliced(ByteOrderMark.size()) : data;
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
    for (const TextLine& text : SplitLines(WithoutByteOrderMark(data))) {
        const QByteArrayView content = text.content;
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

// Gives the last line the file's line end, so that lines can be added behind it; a CR LF file's
// last line may have lost its LF.
void EndWithLineEnd(QList<TextLine>& lines, const QByteArray& lineEnd)
{
    if (!lines.isEmpty() && (lines.last().end.isEmpty() || lineEnd.startsWith(lines.last().end)))
        lines.last().end = lineEnd;
}

// Sets Key of Section to Value in the file's lines: in the key's own line where it stands, else
// behind the last key of its section, else in a new section at the end of the file. New lines
// take the line end of the file's first line.
void SetValue(QList<TextLine>& lines, const QString& section, const QString& key, const QByteArray& value)
{
    const QByteArray lineEnd = !lines.isEmpty() && !lines.first().end.isEmpty() ? lines.first().end : "\n";
    bool inSection = false;
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = ParseLine(lines[i].content);
        if (line.kind == Line::Section) {
            if (inSection)
                break;
            inSection = SameName(line.name, section);
            insertAt = i + 1;
        } else if (line.kind == Line::Key && inSection) {
            if (SameName(line.name, key)) {
                lines[i].content = lines[i].content.first(line.valueStart) + value;
                return;
            }
            insertAt = i + 1;
        }
    }
    EndWithLineEnd(lines, lineEnd);
    const TextLine keyLine{key.toUtf8() + '=' + value, lineEnd};
    if (inSection) {
        lines.insert(insertAt, keyLine);
        return;
    }
    // A blank line parts the new section from the one before it.
    if (!lines.isEmpty() && !lines.last().content.trimmed().isEmpty())
        lines.append({QByteArray(), lineEnd});
    lines.append({'[' + section.toUtf8() + ']', lineEnd});
    lines.append(keyLine);
}

QByteArray JoinLines(const QList<TextLine>& lines)
{
    QByteArray data;
    for (const TextLine& line : lines)
        data += line.content + line.end;
    return data;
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
    return value ? Decode(*value).left(IniValueLength) : defaultValue;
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
    // A byte order mark stays where it is, ahead of the lines.
    const QByteArrayView text = WithoutByteOrderMark(*data);
    QList<TextLine> lines = SplitLines(text);
    SetValue(lines, section, key, singleLine.toUtf8());
    // A write that cannot be done is lost; the file stays as it was.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    try {
        FileSystem::ReplaceWholeFile(fileName_, data->first(data->size() - text.size()) + JoinLines(lines));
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
