#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The phrases by which a help compiler shortens the topic text: the internal file |Phrases of
// the 3.1 compilers, or |PhrIndex and |PhrImage of the later ones.
class WinHelpPhrases {
public:
    WinHelpPhrases() = default;
    // |Phrases: counts and offsets, then the phrases packed by LZ77. Raises EHelpFileError
    // when it does not hold together.
    explicit WinHelpPhrases(QByteArrayView file);
    // |PhrIndex (the phrases' lengths, bit by bit) and |PhrImage (the phrases, maybe packed).
    WinHelpPhrases(QByteArrayView index, QByteArrayView image);

    bool IsEmpty() const { return phrases_.isEmpty(); }
    // Text with its phrase references replaced by their phrases, at most Limit bytes of it.
    QByteArray Expand(QByteArrayView packed, qsizetype limit) const;

private:
    const QByteArray& Phrase(int number) const;
    void ExpandListed(QByteArrayView packed, qsizetype limit, QByteArray* out) const;
    void ExpandIndexed(QByteArrayView packed, qsizetype limit, QByteArray* out) const;

    QList<QByteArray> phrases_;
    bool indexed_ = false; // the later compilers' codes
};
