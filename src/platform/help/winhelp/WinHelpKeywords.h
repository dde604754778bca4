#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The keywords of a help file (its |KWBTREE and |KWDATA): words that lead to topics besides
// their context strings, such as the condition-code forms of an instruction. Read whole when
// the file is opened; looked up without regard to letter case.
class WinHelpKeywords {
public:
    WinHelpKeywords() = default;
    // Raises EHelpFileError when the tree or its list of topics does not fit its file.
    WinHelpKeywords(QByteArrayView tree, QByteArrayView topics);

    // The first topic offset listed for Keyword, or nothing when the file does not know it.
    std::optional<qint32> Find(const QString& keyword) const;
    // Every keyword, spelled as in the file, in the file's order.
    const QStringList& Words() const { return words_; }

private:
    void ReadLeaf(QByteArrayView page, QByteArrayView topics);

    QHash<QString, qint32> topics_;
    QStringList words_;
};
