#pragma once

#include <QByteArray>
#include <QList>

// Writes small WinHelp files in the layout of the Windows 3.1 help compilers, for what halibut
// does not make: LZ77-packed topic blocks, phrase compression, no contents record. All topics
// go into one topic block.
class WinHelpWriter {
public:
    enum Font { Plain, Bold, Italic, Fixed };
    struct Run {
        QByteArray Text;     // a tab in it becomes a tab code
        Font Style = Plain;
        QByteArray JumpTo;   // the context string of a jump, or empty
        bool Popup = false;  // the jump is to a popup
        bool Picture = false; // a picture (by reference) stands before the text
    };

    bool Packed = false;           // LZ77-pack the topic block
    QList<QByteArray> Phrases;     // when given, the text is phrase-compressed with them
    bool IndexedPhrases = false;   // in |PhrIndex and |PhrImage, as the later compilers do
    QByteArray ContentsContext;    // the topic |SYSTEM names as the contents; none when empty

    void AddTopic(const QByteArray& context, const QByteArray& title);
    void AddParagraph(const QList<Run>& runs);
    QByteArray Build() const;

    static QByteArray PackLz77(const QByteArray& data);

private:
    struct Record {
        quint8 Type;
        QByteArray Codes;
        QByteArray Text;
        QByteArray Context; // topic headers: the context string
    };
    QByteArray TopicFile(QList<QPair<QByteArray, qint32>>* contexts) const;
    QByteArray PhraseFile() const;
    QByteArray PhraseIndexFile() const;
    QByteArray CompressPhrases(const QByteArray& text) const;
    QByteArray CompressIndexed(const QByteArray& text) const;
    qsizetype PhraseAt(const QByteArray& text, qsizetype at) const;

    QList<Record> records_;
};
