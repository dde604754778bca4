#pragma once

#include "WinHelpTopics.h"

#include <QList>
#include <QString>

#include <functional>

class WinHelpReader;

// What the help viewer shows of a font of the help file.
struct WinHelpFont {
    bool Bold = false;
    bool Italic = false;
    bool FixedPitch = false;
    int HalfPoints = 0; // the size; 0 when not known
};

// Turns the text records of one topic into HTML: paragraphs with tabs and line breaks kept,
// bold, italic and fixed-pitch runs, tables, jumps and popups as links, pictures as a
// placeholder. Raises EHelpFileError for records that do not hold together.
class WinHelpRenderer {
public:
    // The link (an href) for a jump to the topic of a context hash; empty when there is no
    // such topic.
    using LinkTo = std::function<QString(quint32 contextHash)>;

    WinHelpRenderer(QList<WinHelpFont> fonts, LinkTo linkTo);

    void Add(const WinHelpLink& record);
    // Whether the page has reached its greatest length; what is added after is left out.
    bool IsFull() const { return cut_; }
    // The page: the topic's title as the document title, then the records added.
    QString Html(const QString& title) const;

private:
    void AddTable(WinHelpReader& codes, WinHelpReader& text);
    void AddParagraphs(WinHelpReader& codes, WinHelpReader& text);
    bool Apply(quint8 code, WinHelpReader& codes, const QString& paragraphStart);
    void AddRun(QByteArrayView bytes);
    void Append(const QString& html);
    qsizetype textRead_ = 0;

    QList<WinHelpFont> fonts_;
    LinkTo linkTo_;
    WinHelpFont font_;
    QString link_;
    QString html_;
    bool cut_ = false;
};
