#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class TTextArea;

// A check of the text area against a plain string: steps sent to the widget as real key, mouse,
// clipboard and input-method events, and the same edits made to the string, with the undo steps
// a user expects (typing on is one step, every other edit one step). After each step the widget's
// text must equal the string, and the caret and anchor must stand inside the text and between
// characters.
//
// A step is written as kind:argument, steps joined by " | "; characters beyond ASCII in an
// argument as \uXXXX:
//   type:TEXT   key:KEYS (as a key sequence, "Ctrl+Z")   paste:TEXT   compose:TEXT (composed, then
//   committed)   click:POSITION   shiftclick:POSITION   select:FROM-TO (by dragging the mouse)
//   wrap   align:left|right|centre   resize:WIDTHxHEIGHT
class TTextAreaModel {
public:
    TTextAreaModel();
    ~TTextAreaModel();

    // Makes a list of Count random steps from Seed.
    static QStringList RandomSteps(quint32 seed, int count);
    // Runs Steps on a fresh widget; returns the first difference found, or an empty text.
    // A save of the text is checked every SaveEvery steps and at the end.
    QString Run(const QStringList& steps, int saveEvery = 50);
    // The shortest list of steps taken from Steps, one at a time, that still shows a difference.
    QStringList Shrink(QStringList steps);

    static QString Escape(const QString& text);
    static QString Unescape(const QString& text);

private:
    struct TState;
    QString Apply(const QString& step);
    QString CheckSave();

    std::unique_ptr<TState> state_;
};
