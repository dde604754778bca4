/*
 * Plays key scripts into a widget through QTest, and asks a widget what an input method would
 * query.
 */
#include "KeyScript.h"

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QKeySequence>
#include <QTest>

void PlayKeys(QWidget* widget, const QString& script)
{
    for (qsizetype i = 0; i < script.size();) {
        // Only a '<' that is followed later by a '>' with something between them starts a key;
        // "<>" or a lone '<' is typed as text. Example: "a<Ctrl+Z>" types 'a', then clicks Z with
        // Control.
        if (script.at(i) == QLatin1Char('<') && script.indexOf(QLatin1Char('>'), i) > i + 1) {
            const qsizetype end = script.indexOf(QLatin1Char('>'), i);
            const QKeyCombination key = QKeySequence::fromString(script.mid(i + 1, end - i - 1))[0];
            QTest::keyClick(widget, key.key(), key.keyboardModifiers());
            i = end + 1;
            continue;
        }
        if (script.at(i).unicode() > 0x7F) {
            // These characters do not go through keyClicks; each is sent as a Key_unknown press
            // and release that carries the text.
            const QString character = script.mid(i, script.at(i).isHighSurrogate() ? 2 : 1);
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
            i += character.size();
        } else {
            QTest::keyClicks(widget, script.mid(i, 1));
            ++i;
        }
    }
}

QVariant AskInputMethod(QWidget* widget, Qt::InputMethodQuery query)
{
    QInputMethodQueryEvent event(query);
    QCoreApplication::sendEvent(widget, &event);
    return event.value(query);
}
