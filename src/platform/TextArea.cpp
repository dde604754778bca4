#include "TextArea.h"

#include <QMimeData>

bool TTextArea::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void TTextArea::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !isReadOnly())
        insertPlainText(source->text());
}
