#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class TTextArea;

// The colour of the platform's colour value: -1 to -21 name a colour of the desktop scheme,
// other values hold red, green and blue in their three low bytes. Raises ERangeError outside
// -21..$2FFFFFF.
QColor ColorOf(qint32 value);
// The platform's colour value of Color: red in the lowest byte, green next, blue third.
qint32 ColorValue(const QColor& color);

// The help macro that jumps to the topic named by Selection: JumpID("","selection"), the
// selection cut to 255 characters and the whole macro to 255.
QString TopicSearchMacro(const QString& selection);

// The word that F1 looks up: the selection, or when there is none the word around the caret
// (letters, digits and the characters . % @ ? $ _ that assembler words hold); empty when the
// caret touches no word.
QString WordToLookUp(const TTextArea* memo);

// The lines of Memo as it shows them: a wrapped line in the pieces it is shown in, each cut to
// 255 characters. The empty line after a final line break is not among them, so an empty text
// has none.
QStringList DisplayedLines(const TTextArea* memo);
