/*
 * Turns one line of gdb's machine interface output into a TMiRecord. ParseMiRecord removes a
 * trailing carriage return and recognises the prompt. It then has a TMiReader take an optional
 * numeric token and a one-character kind. After that the reader takes either a single C string
 * (for stream records) or a class followed by comma-separated name=value results. Value and Item
 * call each other to read nested strings, tuples and lists, with a depth cap. When a name is
 * absent, a lookup returns one shared empty value, so a chain such as results[u"a"][u"b"] never
 * fails.
 */
#include "MiRecord.h"

namespace {

// The static lives for the whole program, so operator[] can hand out a reference to it for any
// absent name.
const TMiValue& EmptyValue()
{
    static const TMiValue empty;
    return empty;
}

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// A reader over one line; every read stops at the end of the line.
class TMiReader {
public:
    explicit TMiReader(QByteArrayView line) : line_(line) {}

    bool AtEnd() const { return at_ >= line_.size(); }
    char Peek() const { return AtEnd() ? '\0' : line_[at_]; }
    bool Take(char c)
    {
        // Peek gives '\0' at the end of the line, so without the AtEnd test Take('\0') would
        // succeed there.
        if (Peek() != c || AtEnd())
            return false;
        ++at_;
        return true;
    }
    QByteArrayView Rest() const { return line_.sliced(at_); }

    // The digits that open a record. With none, or more than 19, there is no token and the
    // position stays put; 19 digits stay below 10^19 and so fit a quint64.
    std::optional<quint64> Token()
    {
        qsizetype end = at_;
        while (end < line_.size() && line_[end] >= '0' && line_[end] <= '9')
            ++end;
        if (end == at_ || end - at_ > 19)
            return std::nullopt;
        const quint64 token = line_.sliced(at_, end - at_).toULongLong();
        at_ = end;
        return token;
    }

    // Stops at any character of the syntax, so it reads a class ("done") as well as a result name
    // ("stack"); it may return an empty string.
    QString Word()
    {
        const qsizetype start = at_;
        while (!AtEnd() && Peek() != ',' && Peek() != '=' && Peek() != '{' && Peek() != '[' && Peek() != '}'
               && Peek() != ']' && Peek() != '"')
            ++at_;
        return QString::fromUtf8(line_.sliced(start, at_ - start));
    }

    // A C string starting at its opening quote.
    bool CString(QString& text)
    {
        // A backslash skips the character after it, so "a\"b" ends at its last quote and decodes
        // to a"b; a string with no closing quote fails.
        if (!Take('"'))
            return false;
        const qsizetype start = at_;
        while (!AtEnd() && Peek() != '"') {
            if (Peek() == '\\')
                ++at_;
            ++at_;
        }
        if (AtEnd())
            return false;
        text = DecodeMiString(line_.sliced(start, at_ - start));
        ++at_;
        return true;
    }

    bool Value(TMiValue& value, int depth)
    {
        // Bounds the recursion on deeply nested input; a line nested deeper than 64 levels is
        // invalid.
        if (depth > 64)
            return false;
        if (Peek() == '"') {
            value.Type = TMiValue::Kind::String;
            return CString(value.Text);
        }
        const char open = Peek();
        if (open != '{' && open != '[')
            return false;
        ++at_;
        const char close = open == '{' ? '}' : ']';
        value.Type = open == '{' ? TMiValue::Kind::Tuple : TMiValue::Kind::List;
        // A bracket that closes at once gives an empty tuple or list.
        if (Take(close))
            return true;
        do {
            TMiValue::Field field;
            if (!Item(field, open == '{', depth))
                return false;
            value.Items.append(std::move(field));
        } while (Take(','));
        return Take(close);
    }

    // A name=value pair; in a list a bare value too.
    bool Item(TMiValue::Field& field, bool named, int depth)
    {
        // Only in a list can a value stand without a name. Anything else is read as name=value,
        // which gdb also writes inside lists.
        if (!named && (Peek() == '"' || Peek() == '{' || Peek() == '['))
            return Value(field.Value, depth + 1);
        field.Name = Word();
        return !field.Name.isEmpty() && Take('=') && Value(field.Value, depth + 1);
    }

private:
    QByteArrayView line_;
    qsizetype at_ = 0;
};

// Type keeps its default Invalid; the reason goes in Text.
TMiRecord Invalid(const QString& why)
{
    TMiRecord record;
    record.Text = why;
    return record;
}

TMiRecord::Kind KindOf(char c)
{
    switch (c) {
    case '^': return TMiRecord::Kind::Result;
    case '*': return TMiRecord::Kind::ExecAsync;
    case '+': return TMiRecord::Kind::StatusAsync;
    case '=': return TMiRecord::Kind::NotifyAsync;
    case '~': return TMiRecord::Kind::ConsoleStream;
    case '@': return TMiRecord::Kind::TargetStream;
    case '&': return TMiRecord::Kind::LogStream;
    default: return TMiRecord::Kind::Invalid;
    }
}

bool IsStream(TMiRecord::Kind kind)
{
    return kind == TMiRecord::Kind::ConsoleStream || kind == TMiRecord::Kind::TargetStream
        || kind == TMiRecord::Kind::LogStream;
}

} // namespace

// A linear search in which the first field with the name wins.
const TMiValue& TMiValue::operator[](QStringView name) const
{
    for (const Field& field : Items) {
        if (field.Name == name)
            return field.Value;
    }
    return EmptyValue();
}

bool TMiValue::Has(QStringView name) const
{
    for (const Field& field : Items) {
        if (field.Name == name)
            return true;
    }
    return false;
}

QList<TMiValue> TMiValue::Values() const
{
    QList<TMiValue> values;
    values.reserve(Items.size());
    for (const Field& field : Items)
        values.append(field.Value);
    return values;
}

QString DecodeMiString(QByteArrayView escaped)
{
    QByteArray bytes;
    bytes.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\\' || i + 1 == escaped.size()) {
            bytes.append(c);
            continue;
        }
        const char e = escaped[++i];
        // Reads up to three octal digits: "\101" gives 65 ('A') and "\400" gives 256 & 0xff = 0.
        // The --i undoes the loop's last step, because the outer loop advances again.
        if (IsOctal(e)) {
            int code = 0;
            int digits = 0;
            for (; digits < 3 && i < escaped.size() && IsOctal(escaped[i]); ++digits, ++i)
                code = code * 8 + (escaped[i] - '0');
            --i;
            bytes.append(char(code & 0xff));
            continue;
        }
        switch (e) {
        case 'n': bytes.append('\n'); break;
        case 't': bytes.append('\t'); break;
        case 'r': bytes.append('\r'); break;
        case 'a': bytes.append('\a'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'v': bytes.append('\v'); break;
        case 'e': bytes.append('\x1b'); break;
        default: bytes.append(e); break; // \" \\ \' and anything unknown stand for themselves
        }
    }
    // Bytes written as octal escapes are decoded together, so a multibyte UTF-8 character comes
    // back whole.
    return QString::fromUtf8(bytes);
}

QByteArray QuoteMiString(const QString& text)
{
    QByteArray quoted("\"");
    // Only quote, backslash, newline, carriage return and tab are escaped; other bytes, UTF-8
    // included, pass through unchanged.
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += c; break;
        }
    }
    return quoted + '"';
}

TMiRecord ParseMiRecord(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    // Trimming lets "(gdb) " with its trailing blank count as the prompt.
    if (line.trimmed() == "(gdb)") {
        TMiRecord prompt;
        prompt.Type = TMiRecord::Kind::Prompt;
        return prompt;
    }
    TMiReader reader(line);
    const std::optional<quint64> token = reader.Token();
    const TMiRecord::Kind kind = KindOf(reader.Peek());
    if (kind == TMiRecord::Kind::Invalid)
        return Invalid(QStringLiteral("not a record"));
    reader.Take(reader.Peek());
    TMiRecord record;
    record.Type = kind;
    record.Token = token;
    if (IsStream(kind)) {
        // A stream record must have no token and exactly one C string, with nothing after it.
        if (token || !reader.CString(record.Text) || !reader.AtEnd())
            return Invalid(QStringLiteral("a stream record that is not one C string"));
        return record;
    }
    record.Class = reader.Word();
    if (record.Class.isEmpty())
        return Invalid(QStringLiteral("a record without a class"));
    // Results is a tuple even when no results follow, so lookups on it still work.
    record.Results.Type = TMiValue::Kind::Tuple;
    while (reader.Take(',')) {
        TMiValue::Field field;
        if (!reader.Item(field, true, 0))
            return Invalid(QStringLiteral("a result that cannot be read"));
        record.Results.Items.append(std::move(field));
    }
    if (!reader.AtEnd())
        return Invalid(QStringLiteral("unexpected text after the results"));
    return record;
}
