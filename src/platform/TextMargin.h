#pragma once

#include <QWidget>

class TTextArea;

// The numbers of the lines a text area shows, in a narrow margin at its left, in the area's
// font and colours, the marked line's number on the highlight colour. It repaints whenever the
// area's view does.
class TTextMargin : public QWidget {
    Q_OBJECT

public:
    explicit TTextMargin(TTextArea* area);

    // The width the numbers of the area's text need.
    int NeededWidth() const;
    // Takes its place beside the area's view.
    void Place();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTextArea* area_;
};
