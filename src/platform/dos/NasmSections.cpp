#include "NasmSections.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// SECTION name attributes, or SEGMENT, bare or in brackets; a comment ends it.
const QRegularExpression SectionDirective(QStringLiteral("^\\s*\\[?\\s*(?:section|segment)\\s+([^\\s\\];]+)([^;\\]]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
const QRegularExpression Attribute(QStringLiteral("(\\w+)(?:\\s*=\\s*([^\\s;]+))?"));
// The code column: bytes (with relocated ones in brackets or parentheses, "-" when the line goes
// on), then maybe a repeat count or a reservation.
const QRegularExpression CodeColumn(QStringLiteral("^\\s*\\d+ [0-9A-F]{8} ([0-9A-F\\[\\]()-]*)(?:<(rep|res|zero) ([0-9A-F]+)h?>)?"));

// A number as NASM writes a plain one: 0x10, 10h, $10, 0q20 or 20q, 0b10000 or 10000b, 16; none
// for an expression.
std::optional<uint32_t> NasmNumber(QString text)
{
    text = text.remove(u'_').toLower();
    int base = 10;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0h"))) {
        base = 16;
        text = text.mid(2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.endsWith(u'h')) {
        base = 16;
        text.chop(1);
    } else if (text.endsWith(u'q') || text.endsWith(u'o')) {
        base = 8;
        text.chop(1);
    } else if (text.endsWith(u'b')) {
        base = 2;
        text.chop(1);
    } else if (text.startsWith(QLatin1String("0q")) || text.startsWith(QLatin1String("0o"))
               || text.startsWith(QLatin1String("0b")) || text.startsWith(QLatin1String("0d"))) {
        base = text[1] == u'b' ? 2 : text[1] == u'd' ? 10 : 8;
        text = text.mid(2);
    }
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, base);
    return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

uint32_t AlignUp(uint32_t address, uint32_t align)
{
    return align > 1 ? (address + align - 1) / align * align : address;
}

} // namespace

// Code before any directive goes into .text.
TNasmSections::TNasmSections()
    : sections_{{QStringLiteral(".text"), std::nullopt, {}, 4, false, 0}}
{
}

void TNasmSections::Follow(const QString& source)
{
    const QRegularExpressionMatch directive = SectionDirective.match(source);
    if (!directive.hasMatch())
        return;
    const QString name = directive.captured(1);
    const auto found = std::find_if(sections_.cbegin(), sections_.cend(), [&](const TSection& s) { return s.Name == name; });
    current_ = int(found - sections_.cbegin());
    if (found == sections_.cend())
        sections_.append({name, std::nullopt, {}, 4, name == u".bss", 0});
    TSection& section = sections_[current_];
    for (auto it = Attribute.globalMatch(directive.captured(2)); it.hasNext();) {
        const QRegularExpressionMatch attribute = it.next();
        const QString key = attribute.captured(1).toLower();
        const std::optional<uint32_t> number = NasmNumber(attribute.captured(2));
        if (key == u"start" && number)
            section.Start = number;
        else if (key == u"align" && number)
            section.Align = *number;
        else if (key == u"follows")
            section.Follows = attribute.captured(2);
        else if (key == u"nobits" || key == u"progbits")
            section.NoBits = key == u"nobits";
    }
}

void TNasmSections::Note(uint32_t offset, uint32_t bytes)
{
    TSection& section = sections_[current_];
    section.Length = std::max(section.Length, offset + bytes);
}

// The sections with bytes in the file in their order there: the first section and those with a
// start by their starts, then each that follows another right after it, and after each of
// these the sections the source names after it that say neither.
QList<int> TNasmSections::Order(uint32_t origin) const
{
    using TGroup = QList<int>;
    std::vector<TGroup> groups; // .text, the first, holds bytes in the file
    for (int i = 0; i < sections_.size(); ++i) {
        const TSection& section = sections_[i];
        if (section.NoBits)
            continue;
        // A group ends where it has its leader follow (that section stays where the source has it).
        if (i == 0 || section.Start || !section.Follows.isEmpty() || sections_[groups.back().first()].Follows == section.Name)
            groups.push_back({i});
        else
            groups.back().append(i);
    }
    std::vector<TGroup> started, following;
    for (const TGroup& group : groups)
        (sections_[group.first()].Follows.isEmpty() ? started : following).push_back(group);
    const auto startOf = [&](const TGroup& group) { return sections_[group.first()].Start.value_or(origin); };
    std::stable_sort(started.begin(), started.end(), [&](const TGroup& a, const TGroup& b) { return startOf(a) < startOf(b); });
    QList<int> order;
    for (const TGroup& group : started)
        order += group;
    // Each group that follows a section placed goes right after it, until none is left that can.
    for (auto group = following.begin(); group != following.end();) {
        const QString& after = sections_[group->first()].Follows;
        const auto at = std::find_if(order.cbegin(), order.cend(), [&](int i) { return sections_[i].Name == after; });
        if (at == order.cend()) {
            ++group;
            continue;
        }
        const qsizetype position = at - order.cbegin() + 1;
        for (qsizetype k = 0; k < group->size(); ++k)
            order.insert(position + k, group->at(k));
        following.erase(group);
        group = following.begin();
    }
    for (const TGroup& group : following)
        order += group;
    return order;
}

QList<uint32_t> TNasmSections::FileStarts(uint32_t origin) const
{
    QList<uint32_t> starts(sections_.size(), 0);
    uint32_t end = origin;
    QList<int> order = Order(origin);
    for (int i = 0; i < sections_.size(); ++i) {
        if (sections_[i].NoBits)
            order.append(i);
    }
    for (int i : std::as_const(order)) {
        const TSection& section = sections_[i];
        const uint32_t start = section.Start.value_or(i == order.first() ? origin : AlignUp(end, section.Align));
        starts[i] = start >= origin ? start - origin : 0;
        end = start + section.Length;
    }
    return starts;
}

uint32_t NasmListedBytes(const QString& line)
{
    const QRegularExpressionMatch code = CodeColumn.match(line);
    if (!code.hasMatch())
        return 0;
    const uint32_t count = code.captured(3).toUInt(nullptr, 16);
    if (code.captured(2) == u"res" || code.captured(2) == u"zero")
        return count;
    const QString bytes = code.captured(1);
    const uint32_t listed = uint32_t(std::count_if(bytes.cbegin(), bytes.cend(), [](QChar c) { return c.isLetterOrNumber(); })) / 2;
    return code.captured(2) == u"rep" ? listed * count : listed;
}
