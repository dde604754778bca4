#include "ErrorLines.h"

#include <QRegularExpression>

namespace {

using Pattern = QRegularExpression;

// Each form captures the file name, the line number and, where the form has one, the kind.
// The file name is the shortest text that the rest of the form can follow, so that a colon
// or a bracket inside a name is taken as part of it.
const Pattern& ColonForm()
{
    static const Pattern form(QStringLiteral(R"(^(.+?):(\d+):(?:\d+:)?\s*(fatal error|fatal|panic|error|warning)\s*:)"),
                              Pattern::CaseInsensitiveOption);
    return form;
}

const Pattern& StarredForm()
{
    static const Pattern form(QStringLiteral(R"(^\*{1,2}(Error|Warning|Fatal)\*{1,2}\s+(.+?)\((\d+)\))"),
                              Pattern::CaseInsensitiveOption);
    return form;
}

const Pattern& ParenthesisForm()
{
    static const Pattern form(
        QStringLiteral(R"(^(.+?)\((\d+)\)\s*:\s*(fatal error|error|warning)(?:\s+[a-z]+\d+)?\s*:)"),
        Pattern::CaseInsensitiveOption);
    return form;
}

// "file [9]:" alone on its line; a line inside a macro adds the macro's own "name [3]" pairs.
const Pattern& BracketForm()
{
    static const Pattern form(QStringLiteral(R"(^(.+?) \[(\d+)\](?: .+? \[\d+\])*:$)"));
    return form;
}

TErrorKind KindOf(const QString& word)
{
    return word.startsWith(QLatin1String("warning"), Qt::CaseInsensitive) ? TErrorKind::Warning
                                                                           : TErrorKind::Error;
}

// Texts that the forms would take for a file name but that name none: a time of day
// ("12:30:45: ..."), an address ("http://host:80: ..."), a drive letter alone ("C:9: ...").
bool IsLookAlike(const QString& file)
{
    static const Pattern lookAlike(QStringLiteral(R"(((^|\s)\d+$)|://|^[a-z](:[\\/]?)?$)"),
                                   Pattern::CaseInsensitiveOption);
    return lookAlike.match(file).hasMatch();
}

std::optional<TErrorLine> Make(const QString& file, const QString& number, TErrorKind kind)
{
    bool ok = false;
    const int line = number.toInt(&ok);
    if (!ok || line < 1 || IsLookAlike(file))
        return std::nullopt;
    return TErrorLine{file, line, kind};
}

} // namespace

std::optional<TErrorLine> ParseErrorLine(const QString& text)
{
    const QString line = text.trimmed();
    if (auto m = ColonForm().match(line); m.hasMatch())
        return Make(m.captured(1), m.captured(2), KindOf(m.captured(3)));
    if (auto m = StarredForm().match(line); m.hasMatch())
        return Make(m.captured(2), m.captured(3), KindOf(m.captured(1)));
    if (auto m = ParenthesisForm().match(line); m.hasMatch())
        return Make(m.captured(1), m.captured(2), KindOf(m.captured(3)));
    if (auto m = BracketForm().match(line); m.hasMatch())
        return Make(m.captured(1), m.captured(2), TErrorKind::Error);
    return std::nullopt;
}
