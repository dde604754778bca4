#pragma once

#include <QList>
#include <QWidget>

#include <utility>

class TTextBuffer;

// What the margin reads of the text area it stands beside.
class TMarginSource {
public:
    virtual const TTextBuffer& buffer() const = 0;
    // The lines whose first row shows, with that row's top in the view's coordinates.
    virtual QList<std::pair<qsizetype, int>> shownLineStarts() const = 0;
    // The line marked by a jump to it, or -1.
    virtual qsizetype markedLine() const = 0;

protected:
    ~TMarginSource() = default;
};

// The numbers of the lines a text area shows, in a narrow margin at its left, in the area's
// font and colours, the marked line's number on the highlight colour. It repaints whenever the
// area's view does. Area is the text area's widget, View its view, Source the area itself.
class TTextMargin : public QWidget {
    Q_OBJECT

public:
    TTextMargin(QWidget* area, QWidget* view, const TMarginSource& source);

    // The width the numbers of the area's text need.
    int NeededWidth() const;
    // Takes its place beside the area's view.
    void Place();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* area_;
    QWidget* view_;
    const TMarginSource& source_;
};
