#pragma once

#include <QString>

class QFontMetrics;
class QMdiSubWindow;

namespace Captions {

// Caption cut short to fit Width as a file's caption reads best: the file's name and what
// follows it ("hello.asm - modified") stay whole while the folders before it give way from
// their middle; only when the name alone does not fit is it cut at its start.
QString Fitted(const QString& caption, const QFontMetrics& metrics, int width);

// Window's title bar shows its caption fitted so; the caption itself is left as it is. Called
// once the window is in its area, whose placing of it the style would otherwise change.
void FitFileCaption(QMdiSubWindow* window);

} // namespace Captions
