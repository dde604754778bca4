/*
 * Shortens the captions of MDI subwindows through a proxy style that rewrites a title bar's text
 * just before it is drawn. Fitted does the shortening. FitFileCaption gives each window one shared
 * style owned by the application.
 */
#include "Captions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>

namespace {

// The application's style, but title bars drawn with the caption fitted.
class TCaptionStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
        // Anything but a title bar with a widget is drawn as the base style draws it.
        if (control != CC_TitleBar || !bar || !widget) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionTitleBar fitted(*bar);
        const QRect label = subControlRect(CC_TitleBar, bar, SC_TitleBarLabel, widget);
        // The text comes from the window's own title, fitted to the label's width.
        fitted.text = Captions::Fitted(widget->windowTitle(), bar->fontMetrics, label.width());
        QProxyStyle::drawComplexControl(control, &fitted, painter, widget);
    }
};

} // namespace

QString Captions::Fitted(const QString& caption, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    // With no slash lastIndexOf gives -1, so nameStart is 0.
    const qsizetype nameStart = caption.lastIndexOf(u'/') + 1;
    const QString name = caption.mid(nameStart);
    const int room = width - metrics.horizontalAdvance(name);
    // When the room left beside the name cannot hold "/…/", no folders can show, so the whole
    // caption is cut from its left.
    if (nameStart == 0 || room < metrics.horizontalAdvance(QStringLiteral("/\u2026/")))
        return metrics.elidedText(caption, Qt::ElideLeft, width);
    return metrics.elidedText(caption.left(nameStart), Qt::ElideMiddle, room) + name;
}

void Captions::FitFileCaption(QMdiSubWindow* window)
{
    // QPointer turns null if the style is deleted, so a new one is made; parenting it to qApp
    // makes the application its owner.
    static QPointer<TCaptionStyle> style;
    if (!style) {
        style = new TCaptionStyle;
        style->setParent(qApp);
    }
    window->setStyle(style);
}
