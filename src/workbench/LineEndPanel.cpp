/*
 * Keeps a status-bar label showing the line-end caption of whichever editor the MDI area has
 * active. On each activation, Follow drops every connection from the old editor and listens for
 * the new one's LineEndsChanged, so the caption is refreshed both when the window changes and when
 * that editor's line ends change. A left click pops up the followed editor's Line Ends menu at the
 * panel's top-left corner.
 */
#include "LineEndPanel.h"

#include "LineEnds.h"
#include "MDIEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

TLineEndPanel::TLineEndPanel(QMdiArea* area, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Caption = new QLabel;
    Caption->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics = Caption->fontMetrics();
    // The label's minimum width fits the longer of the two widest captions plus one average
    // character, so switching captions never squeezes the text.
    Caption->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("CR LF")),
                                      metrics.horizontalAdvance(QStringLiteral("Mixed")))
                             + 2 * metrics.averageCharWidth());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(Caption);
    connect(area, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { Follow(qobject_cast<TEditForm*>(window)); });
}

void TLineEndPanel::mousePressEvent(QMouseEvent* event)
{
    if (editor_ && event->button() == Qt::LeftButton)
        editor_->LineEnds1->popup(mapToGlobal(QPoint(0, 0)));
    QFrame::mousePressEvent(event);
}

void TLineEndPanel::Follow(TEditForm* editor)
{
    // Reactivating the same editor keeps its one connection. A repeated null still falls through
    // to clear the caption.
    if (editor == editor_ && editor)
        return;
    if (editor_)
        disconnect(editor_, nullptr, this, nullptr);
    editor_ = editor;
    if (editor_)
        connect(editor_, &TEditForm::LineEndsChanged, this, &TLineEndPanel::ShowLineEnds);
    ShowLineEnds();
}

void TLineEndPanel::ShowLineEnds()
{
    Caption->setText(editor_ ? LineEnds::Caption(editor_->LineEnds()) : QString());
}
