#pragma once

#include "WinHelpFileSystem.h"
#include "WinHelpKeywords.h"
#include "WinHelpRenderer.h"
#include "WinHelpTopics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A WinHelp file as the help compilers of Windows 3.1 and later write it, read from its bytes:
// its title, its contents topic, its context strings and its topics as HTML pages. Topics are
// found by topic offset (see WinHelpTopics). Every reason for not showing the file or a topic
// is raised as EHelpFileError.
class WinHelpFile {
public:
    // The bytes start with the WinHelp magic number.
    static bool HasMagic(QByteArrayView bytes);

    explicit WinHelpFile(QByteArray bytes);

    QString Title() const { return title_; }
    // The contents topic that |SYSTEM names; the first topic when it names none.
    qint32 ContentsTopic() const { return contents_; }
    // The topic of a context string, found by its hash, so without regard to letter case.
    std::optional<qint32> FindContext(const QString& context) const;
    // The topic of a word: its context string, else the first topic that lists it as a keyword;
    // letter case does not matter.
    std::optional<qint32> FindWord(const QString& word) const;
    // The keywords, as the file spells them, for a list to choose from.
    const QStringList& Keywords() const { return keywords_.Words(); }
    // The topic offsets of the topics in their order in the file, to browse them one by one.
    QList<qint32> TopicOrder() const { return topics_->TopicOffsets(); }

    struct Page {
        QString Title;
        QString Html;
    };
    // The topic that holds the topic offset, as an HTML page whose links carry TopicLink.
    Page TopicPage(qint32 topicOffset) const;

    // A link to a topic offset, relative to the URL of the help file ("?topic=N").
    static QString TopicLink(qint32 topicOffset);
    // The topic offset that a link made by TopicLink carries, or nothing.
    static std::optional<qint32> TopicOfLink(const QUrl& url);

private:
    void ReadSystem(int* blockSize, bool* packed);
    void ReadFonts();
    WinHelpPhrases ReadPhrases() const;
    QByteArrayView RequiredFile(const QByteArray& name) const;
    QString LinkToContext(quint32 hash) const;

    WinHelpFileSystem files_;
    QString title_;
    qint32 contents_ = 0;
    QList<WinHelpFont> fonts_;
    std::optional<WinHelpBTree> contexts_;
    WinHelpKeywords keywords_;
    std::optional<WinHelpTopics> topics_;
};
