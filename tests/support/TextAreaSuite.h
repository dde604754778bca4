#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

class TTextArea;

// The base of the suites on the text area alone. Each test function gets a new text area in a
// monospaced font of 14 pixels, without a frame and with both scroll bars always on, shown,
// active and holding the focus.
class TTextAreaSuite : public QObject {
    Q_OBJECT

public:
    TTextAreaSuite();
    ~TTextAreaSuite() override;

protected slots:
    void init();
    void cleanup();

protected:
    // Assembler-like lines, numbered so that each is different.
    static QString Listing(int lines);
    // One line of Length characters made of words.
    static QString LongLine(qsizetype length);

    // The point at the caret's middle had the caret stood at Position.
    QPoint PointOf(qsizetype position);
    QString LineOfCaret() const;

    std::unique_ptr<TTextArea> area;
};
