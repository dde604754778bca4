#pragma once

#include "DosDrives.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>

class QPlainTextEdit;
class QTextBlock;

// The source lines chosen in every console window, announced to whatever part of the program
// shows source files.
class TSourceLineChoices : public QObject {
    Q_OBJECT

public:
    static TSourceLineChoices* Instance();

signals:
    // Text is the whole line of output that named the source line.
    void Chosen(const QString& fileName, int line, const QString& text);
};

// Turns the lines of a console's output that name a source line (see ParseErrorLine) into
// links: they show underlined in the link colour; a double click or Enter on one chooses it;
// Up and Down go from one to the next, round from the last to the first. A choice is
// announced with the file name made absolute from the folder the tool ran in, or, for a DOS
// name on a drive of the run (C:\HELLO.ASM), from the folder that drive stands for.
class TConsoleLinks : public QObject {
    Q_OBJECT

public:
    explicit TConsoleLinks(QPlainTextEdit* output);

    // The folder that relative file names are taken from.
    void SetFolder(const QString& folder);
    // The DOS drives of the run whose output is shown.
    void SetDrives(const QList<TDriveFolder>& drives);
    // Goes to the next link after the current line (or the one before it), round at the end,
    // and chooses it; reports whether there was one.
    bool ChooseNext(bool forward);
    bool HasLinks() const;

signals:
    void SourceLineChosen(const QString& fileName, int line, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ChooseAt(const QTextBlock& block);
    bool MoveToLink(bool forward);
    void SelectLine(const QTextBlock& block);
    void MarkLinks(int from, int removed, int added);
    void MarkLine(const QTextBlock& first, const QTextBlock& last);
    QString LocalName(const QString& file) const;

    QPlainTextEdit* output_;
    QTextCharFormat link_;
    bool marking_ = false;
    QString folder_;
    QList<TDriveFolder> drives_;
};
