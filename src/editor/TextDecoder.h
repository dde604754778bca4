#pragma once

#include "LineEnds.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

// Turns a text file's bytes, handed over in parts cut anywhere, into the editor's text: each
// CR LF, lone CR and lone LF becomes "\n", also where a part ends between CR and LF, and a
// UTF-8 character cut between two parts is decoded whole. A byte order mark is kept as a
// character, so that it is written back as it was.
class TTextDecoder {
public:
    using TSink = std::function<void(QStringView)>;

    TTextDecoder(TTextEncoding encoding, const QString& fileName);

    TTextEncoding Encoding() const { return encoding_; }
    // The line ends of the text decoded so far.
    TLineEnds LineEnds() const { return lineEnds_.Result(); }
    // Decodes the next part and hands its text to Sink. Returns false when the bytes are not
    // valid UTF-8 (only when decoding UTF-8); nothing of this part has then been handed on,
    // and SwitchToEightBit carries on from it. Raises ENotTextError for a NUL byte.
    bool Decode(QByteArrayView part, const TSink& sink);
    // After the last part: returns false when the bytes end inside a UTF-8 character.
    bool Finish();
    // From now on decodes 8-bit text, beginning with the bytes still held back and Part (the
    // part that Decode refused, or nothing after Finish).
    void SwitchToEightBit(QByteArrayView part, const TSink& sink);

private:
    bool DecodeWhole(QByteArrayView bytes, const TSink& sink);
    // Turns line ends into "\n" in place and refuses NUL; returns the new size.
    qsizetype Normalize(char16_t* text, qsizetype size);

    TTextEncoding encoding_;
    QString fileName_;
    QByteArray unfinished_; // the start of a UTF-8 character that the next part completes
    QString text_;          // room for one part's text
    bool afterCr_ = false;
    TLineEndCount lineEnds_;
};

// The text that decoding the same bytes as 8-bit would have given, from text that was decoded
// as UTF-8: each character beyond ASCII becomes the bytes that spelled it. Line ends come out
// the same, since they are ASCII in both.
QString Utf8TextAsEightBit(QStringView text);
