#pragma once

#include "TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Turns a text file's bytes, handed over in parts cut anywhere, into the editor's text: each
// CR LF, lone CR and lone LF becomes "\n", also where a part ends between CR and LF, and a
// UTF-8 character cut between two parts is decoded whole. A byte order mark is kept as a
// character, so that it is written back as it was.
class TTextDecoder {
public:
    using TSink = std::function<void(QStringView)>;

    TTextDecoder(TTextEncoding encoding, const QString& fileName);

    // Decodes the next part and hands its text to Sink. Returns false when the bytes are not
    // valid UTF-8 (only when decoding UTF-8): the text handed over so far is then of no use.
    // Raises ENotTextError for a NUL byte.
    bool Decode(QByteArrayView part, const TSink& sink);
    // After the last part: returns false when the bytes end inside a UTF-8 character. Raises
    // EUnheldCharacterError for the first paragraph or frame separator (U+2029, U+FDD0,
    // U+FDD1) met; a NUL byte anywhere in the file is reported first, so nothing is handed on
    // after such a character, but every part is still looked at.
    bool Finish();

private:
    struct TUnheld {
        QChar Character;
        qsizetype Line = 0;
    };

    bool DecodeWhole(QByteArrayView bytes, const TSink& sink);
    // Turns line ends into "\n" in place and looks at every character; returns the new size.
    qsizetype Normalize(char16_t* text, qsizetype size);

    TTextEncoding encoding_;
    QString fileName_;
    QByteArray unfinished_; // the start of a UTF-8 character that the next part completes
    QString text_;          // room for one part's text
    bool afterCr_ = false;
    qsizetype line_ = 1;
    std::optional<TUnheld> unheld_;
};
