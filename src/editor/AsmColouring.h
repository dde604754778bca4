#pragma once

#include <QList>
#include <QStringView>

// What a stretch of an assembly source line is, for colouring it.
enum class TAsmColour : quint8 { Comment, String, Number, Mnemonic, Register, Directive, Label };

struct TAsmSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    TAsmColour Colour = TAsmColour::Comment;
    bool operator==(const TAsmSpan&) const = default;
};

// Whether a line starts inside a block comment: a /* */ comment of GAS, or a COMMENT block of
// MASM and TASM, which ends at the line holding its delimiter again.
struct TAsmBlockState {
    enum class TKind : quint8 { None, Slashed, Delimited };
    TKind Kind = TKind::None;
    char16_t Delimiter = 0;
    bool operator==(const TAsmBlockState&) const = default;
};

struct TAsmLineColours {
    // In order, not overlapping; the plain text between them is not listed.
    QList<TAsmSpan> Spans;
    // The state at the start of the next line.
    TAsmBlockState End;
};

// The colours of one line of a NASM, MASM/TASM or GAS source, given the block-comment state at
// its start. It looks at nothing but the line.
TAsmLineColours ColourAsmLine(QStringView Line, TAsmBlockState Start = {});

// A place between two tokens of a line from which its colouring can go on, with what the
// colouring knew there. Reach: how far into the line it had read to get there, so that an
// edit from Reach on leaves the place as it is.
struct TAsmResume {
    qsizetype At = 0;
    qsizetype Reach = 0;
    TAsmBlockState State;
    qsizetype CommentStart = 0;
    bool StatementStarted = false;
};

// What ColourAsmStretch does beside colouring.
struct TAsmStretchWork {
    // A resume point goes in here each time Every more characters are passed.
    QList<TAsmResume>* Checkpoints = nullptr;
    qsizetype Every = 0;
    // Places known from before an edit, in order: the colouring stops at the first of them it
    // reaches in the same state, from where it would go on as it went before, and tells its
    // index in Met (-1 for none).
    const QList<TAsmResume>* Meet = nullptr;
    qsizetype Met = -1;
    // Spans that end before this place are not listed: colouring far to a stretch, or only to
    // learn a state, lists no more than it needs.
    qsizetype SpansFrom = 0;
};

// Colours Line from From on until a token reaches To; spans that begin before From are not
// listed, except a block comment begun before it. End is the next line's state only when the
// colouring reached the end of Line.
TAsmLineColours ColourAsmStretch(QStringView Line, const TAsmResume& From, qsizetype To, TAsmStretchWork& Work);
