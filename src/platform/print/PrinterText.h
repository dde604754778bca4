#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <functional>

class EPlatformError;
class QPrinter;

// Where a tab at x moves on to: the next multiple of eight average character widths after x.
qreal NextTabStop(qreal x, qreal averageCharWidth);

// How many leading characters of text fit into room, as measured by widthOf; a surrogate pair
// is never split.
int FittingLength(QStringView text, qreal room, const std::function<qreal(QStringView)>& widthOf);

// A text device bound to a printer: lines written to it are printed in one font (its size taken
// in points) and colour, from the top left of the printable area downwards. A new page begins
// when the next line does not fit, a line wider than the page goes on in the next line, a tab
// moves on to the next multiple of eight average character widths and a form feed begins a
// new page. The printer is expected with full-page mode off, as Qt sets it up.
class TPrinterText {
public:
    // Starts the print job and its first page; raises EPlatformError when the printer cannot
    // be opened.
    TPrinterText(QPrinter* printer, const QFont& font, const QColor& colour = Qt::black);
    ~TPrinterText();
    TPrinterText(const TPrinterText&) = delete;
    TPrinterText& operator=(const TPrinterText&) = delete;

    // Prints line and a line end.
    void WriteLine(const QString& line);
    // Ends the page and the job; raises EPlatformError when the job cannot be finished.
    void Close();

private:
    void WriteText(QStringView text);
    void DrawOnRow(QStringView text);
    void LineEnd();
    void KeepRowOnPage();
    void NewPage();
    EPlatformError PrintingFailed() const;
    QString PrinterName() const;

    QPrinter* printer_;
    QPainter painter_;
    QFont font_;
    QFontMetricsF metrics_;
    QSizeF page_;
    qreal x_ = 0;
    qreal y_ = 0;
};
