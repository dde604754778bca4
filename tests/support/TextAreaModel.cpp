/*
 * Drives a TTextArea with given or random steps and applies the same edits to a plain TModel
 * string, reporting the first place where the two differ. RandomSteps builds escaped kind:argument
 * strings. Run makes a fresh widget in a new TState and passes each step to Apply, which sends
 * real events, repeats the edit on the model and then compares text, caret and anchor. Every
 * saveEvery steps and at the end, CheckSave writes the buffer through TextFile and compares the
 * bytes with the model. Shrink calls Run again and again on shorter step lists, and each Run
 * replaces state_, so every run starts from an empty text.
 */
#include "TextAreaModel.h"

#include "KeyScript.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextFile.h"
#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Separator = QStringLiteral(" | ");

// The plain model: the text and the undo steps as whole texts.
struct TModel {
    QString Text;
    // Holds the whole text from before each undoable step, oldest first; Ctrl+Z takes the last
    // entry.
    QStringList Undo;
    QStringList Redo;
    // True after a typed edit, so the next typed insertion with nothing selected joins that same
    // undo step.
    bool TypingOpen = false;

    // Replaces Length characters at Position, as one step or, when typing on, as part of the last.
    void Replace(qsizetype position, qsizetype length, const QString& text, bool typing)
    {
        // An edit that removes nothing and inserts nothing makes no step, and it leaves Redo and
        // TypingOpen as they were.
        if (length == 0 && text.isEmpty())
            return;
        // Only typing with no selection that follows open typing joins the last step. For example,
        // typing a and then b into an empty text pushes "" once, so a single Ctrl+Z returns to "".
        if (!(typing && TypingOpen && length == 0))
            Undo << Text;
        // Any new edit drops the redo history.
        Redo.clear();
        Text.replace(position, length, text);
        TypingOpen = typing;
    }
    // Undo passes (Undo, Redo) and redo passes (Redo, Undo): the current text goes onto To and the
    // last entry of From becomes the text. When From is empty, nothing changes, including
    // TypingOpen.
    void Step(QStringList& from, QStringList& to)
    {
        if (from.isEmpty())
            return;
        to << Text;
        Text = from.takeLast();
        TypingOpen = false;
    }
};

// Returns the start of the character before From and steps over a whole surrogate pair. With a
// pair at 3 and 4, from 5 gives 3. From 0 stays 0.
qsizetype CharacterBefore(const QString& text, qsizetype from)
{
    const bool pair = from >= 2 && text.at(from - 1).isLowSurrogate() && text.at(from - 2).isHighSurrogate();
    return std::max<qsizetype>(0, from - (pair ? 2 : 1));
}

// Returns the end of the character after From, counting a pair as one. At the end of the text it
// returns text.size().
qsizetype CharacterAfter(const QString& text, qsizetype from)
{
    const bool pair = from + 1 < text.size() && text.at(from).isHighSurrogate() && text.at(from + 1).isLowSurrogate();
    return std::min(text.size(), from + (pair ? 2 : 1));
}

// True when Position falls between the two halves of a surrogate pair, where neither caret nor
// anchor may stand.
bool InsideCharacter(const QString& text, qsizetype position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate()
           && text.at(position - 1).isHighSurrogate();
}

// Choices must hold at least one entry.
QString Pick(QRandomGenerator& random, const QStringList& choices)
{
    return choices.at(random.bounded(int(choices.size())));
}

const QStringList Typed = {QStringLiteral("a"), QStringLiteral("mov "), QStringLiteral(" "), QStringLiteral("\t"),
                           QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xC3\xA9"),
                           QString(QChar(0x2028)), QString(QChar(0x2029)), QString(QChar(0xFDD0)),
                           QStringLiteral("ax, 1 ; x")};
// Pasted texts mix CR, LF and CRLF line ends, and the model turns all of them into LF. One entry
// repeats an 11-character group 30 times, which makes a long line.
const QStringList Pasted = {QStringLiteral("x\r\ny"), QStringLiteral("line\n"), QStringLiteral("\r"),
                            QString::fromUtf8("\xF0\x9F\x98\x80z\r\n\r\n"), QStringLiteral("db 1, 2, 3 ").repeated(30),
                            QString(QChar(0x2029)) + "p"};
// Backspace, Delete and Ctrl+Z each appear twice, so RandomSteps picks them twice as often.
const QStringList Keys = {
    "Left", "Right", "Shift+Left", "Shift+Right", "Home", "End", "Shift+Home", "Shift+End", "Up", "Down",
    "Shift+Up", "Shift+Down", "Ctrl+Left", "Ctrl+Right", "Ctrl+Home", "Ctrl+End", "Ctrl+Shift+End", "PgDown",
    "PgUp", "Backspace", "Backspace", "Delete", "Delete", "Return", "Ctrl+A", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y",
    "Ctrl+X", "Ctrl+C", "Ctrl+Backspace", "Ctrl+Del"};

} // namespace

// Everything one Run owns: the widget, its model and the folder that CheckSave writes to.
struct TTextAreaModel::TState {
    std::unique_ptr<TTextArea> Area;
    TModel Model;
    QTemporaryDir Folder;
};

TTextAreaModel::TTextAreaModel() = default;
TTextAreaModel::~TTextAreaModel() = default;

QString TTextAreaModel::Escape(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('\\') || c == QLatin1Char('|'))
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// Because Escape escapes every backslash, each backslash in its output is followed by u, so
// Unescape(Escape(t)) gives t back.
QString TTextAreaModel::Unescape(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && text.mid(i + 1, 1) == QLatin1String("u")) {
            plain += QChar(text.mid(i + 2, 4).toUShort(nullptr, 16));
            // Skips the u and the four digits; the loop's ++i then moves past the last digit.
            i += 5;
        } else {
            plain += text.at(i);
        }
    }
    return plain;
}

// The same seed always gives the same list of steps.
QStringList TTextAreaModel::RandomSteps(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    QStringList steps;
    // Positions beyond the text are clamped when the step runs.
    const auto position = [&random]() { return QString::number(random.bounded(400)); };
    for (int i = 0; i < count; ++i) {
        // The kind comes from a number from 0 to 99: 30 in 100 type, 38 press keys, 8 paste, 4
        // compose, 6 click, 3 shift-click, 4 drag, 3 toggle wrapping, 2 align and 2 resize.
        const int kind = random.bounded(100);
        if (kind < 30)
            steps << "type:" + Escape(Pick(random, Typed));
        else if (kind < 68)
            steps << "key:" + Pick(random, Keys);
        else if (kind < 76)
            steps << "paste:" + Escape(Pick(random, Pasted));
        else if (kind < 80)
            steps << "compose:" + Escape(Pick(random, Typed).trimmed() + "k");
        else if (kind < 86)
            steps << "click:" + position();
        else if (kind < 89)
            steps << "shiftclick:" + position();
        else if (kind < 93)
            steps << "select:" + position() + "-" + position();
        else if (kind < 96)
            steps << QStringLiteral("wrap");
        else if (kind < 98)
            steps << "align:" + Pick(random, {"left", "right", "centre"});
        else
            steps << QStringLiteral("resize:%1x%2").arg(150 + random.bounded(400)).arg(60 + random.bounded(300));
    }
    return steps;
}

// The default of 50 applies when Shrink calls Run; saveEvery must not be zero.
QString TTextAreaModel::Run(const QStringList& steps, int saveEvery)
{
    state_ = std::make_unique<TState>();
    state_->Area = std::make_unique<TTextArea>();
    TTextArea* area = state_->Area.get();
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(14);
    area->setFont(font);
    area->resize(320, 200);
    area->show();
    area->activateWindow();
    area->setFocus();
    // If the window never becomes active, Run stops at once, because the key steps need it active.
    if (!QTest::qWaitForWindowActive(area))
        return QStringLiteral("the text area never became active");
    for (int i = 0; i < steps.size(); ++i) {
        QString difference = Apply(steps.at(i));
        // The save check runs only while no difference has been found.
        if (difference.isEmpty() && (i + 1) % saveEvery == 0)
            difference = CheckSave();
        // Every 25 steps the widget is drawn into a pixmap, which runs its painting after wraps,
        // alignments and resizes; a null pixmap counts as a difference.
        if (difference.isEmpty() && (i + 1) % 25 == 0 && area->grab().isNull())
            difference = QStringLiteral("the text area could not be drawn");
        // For example: step 7 (key:Delete): the text is ...
        if (!difference.isEmpty())
            return QStringLiteral("step %1 (%2): %3").arg(i + 1).arg(steps.at(i), difference);
    }
    // A final save check runs even if the last step was just checked.
    return CheckSave();
}

QString TTextAreaModel::Apply(const QString& step)
{
    TTextArea* area = state_->Area.get();
    TModel& model = state_->Model;
    // A step without a colon, such as wrap, gets an empty argument, and left(-1) returns the whole
    // step as its kind.
    const qsizetype colon = step.indexOf(QLatin1Char(':'));
    const QString kind = step.left(colon);
    const QString argument = colon < 0 ? QString() : Unescape(step.mid(colon + 1));
    // The selection and caret are read before any event is sent, because the model edit is worked
    // out from the state before the step.
    const qsizetype start = std::min(area->anchor(), area->position());
    const qsizetype selected = std::abs(area->anchor() - area->position());
    const qsizetype caret = area->position();
    // Clamps the position to the text length and aims one pixel inside the left edge of that
    // character's rectangle, at its vertical middle.
    const auto pointOf = [area](const QString& number) {
        const QRect rect = area->characterRect(std::min<qsizetype>(number.toLongLong(), area->buffer().Length()));
        return QPoint(rect.left() + 1, rect.center().y());
    };
    // CRLF is replaced first, so x\r\ny gives one line feed, not two.
    const auto withLineFeeds = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    };
    if (kind == "type") {
        PlayKeys(area, argument);
        // A keyboard types a character at a time: the first replaces the selection, the rest type on.
        model.Replace(start, selected, argument.left(argument.at(0).isHighSurrogate() ? 2 : 1), true);
        // For example, typing "mov " over 3 selected characters at 5 gives Replace(5, 3, "m") and
        // then Replace(6, 0, "ov "), both in one undo step. The argument must not be empty.
        model.Replace(start + (argument.at(0).isHighSurrogate() ? 2 : 1), 0,
                      argument.mid(argument.at(0).isHighSurrogate() ? 2 : 1), true);
    } else if (kind == "paste") {
        // The paste goes through the real clipboard and Ctrl+V.
        QGuiApplication::clipboard()->setText(argument);
        PlayKeys(area, "<Ctrl+V>");
        model.Replace(start, selected, withLineFeeds(argument), false);
    } else if (kind == "compose") {
        // Sends a preedit event with the text, then a commit of the same text. The model counts
        // only the commit, as one step that does not join typing.
        QInputMethodEvent compose(argument, {});
        QCoreApplication::sendEvent(area, &compose);
        QInputMethodEvent commit;
        commit.setCommitString(argument);
        QCoreApplication::sendEvent(area, &commit);
        model.Replace(start, selected, argument, false);
    } else if (kind == "click" || kind == "shiftclick") {
        QTest::mouseClick(area->viewport(), Qt::LeftButton, kind == "click" ? Qt::NoModifier : Qt::ShiftModifier,
                          pointOf(argument));
        // A click moves only the caret, but it closes an open typing step, so typing after it
        // starts a new undo step.
        model.TypingOpen = false;
    } else if (kind == "select") {
        const QStringList ends = argument.split(QLatin1Char('-'));
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, pointOf(ends.at(0)));
        QTest::mouseMove(area->viewport(), pointOf(ends.at(1)));
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, pointOf(ends.at(1)));
        model.TypingOpen = false;
    } else if (kind == "wrap") {
        // Wrapping, alignment and size change only the layout, so the model's text and its typing
        // step stay as they were.
        area->setWordWrap(!area->wordWrap());
    } else if (kind == "align") {
        area->setAlignment(argument == "left" ? Qt::AlignLeft : argument == "right" ? Qt::AlignRight : Qt::AlignHCenter);
    } else if (kind == "resize") {
        const QStringList size = argument.split(QLatin1Char('x'));
        area->resize(size.at(0).toInt(), size.at(1).toInt());
    } else if (kind == "key") {
        PlayKeys(area, "<" + argument + ">");
        const QString& text = model.Text;
        // Deleting keys remove the selection if there is one. With nothing selected they remove
        // one character back or forward, or up to a word start. Ctrl+X with nothing selected
        // removes nothing and makes no step.
        if (argument == "Backspace" || argument == "Delete" || argument == "Ctrl+Backspace" || argument == "Ctrl+Del"
            || argument == "Ctrl+X") {
            qsizetype from = start;
            qsizetype to = start + selected;
            if (selected == 0 && argument != "Ctrl+X") {
                // A separate buffer holds the model text, so the word starts come from TextWords
                // and not from the widget.
                TTextBuffer words;
                words.SetText(text);
                if (argument == "Backspace")
                    from = CharacterBefore(text, caret);
                else if (argument == "Delete")
                    to = CharacterAfter(text, caret);
                else if (argument == "Ctrl+Backspace")
                    from = TextWords::PreviousWordStart(words, caret);
                else
                    to = TextWords::NextWordStart(words, caret);
            }
            model.Replace(from, to - from, {}, false);
        } else if (argument == "Return") {
            model.Replace(start, selected, QStringLiteral("\n"), false);
        } else if (argument == "Ctrl+Z") {
            // Undo and redo move whole texts between the stacks. Where the caret lands afterwards
            // is not modelled; it is only checked to stand inside the text.
            model.Step(model.Undo, model.Redo);
        } else if (argument == "Ctrl+Y") {
            model.Step(model.Redo, model.Undo);
        } else if (argument != "Ctrl+C") {
            model.TypingOpen = false;
        }
    }
    if (area->toPlainText() != model.Text)
        return QStringLiteral("the text is \"%1\", not \"%2\"").arg(Escape(area->toPlainText()), Escape(model.Text));
    // The caret and the anchor must each lie within 0 to size and not between the halves of a
    // pair.
    for (const qsizetype position : {area->position(), area->anchor()}) {
        if (position < 0 || position > model.Text.size() || InsideCharacter(model.Text, position))
            return QStringLiteral("the caret or anchor stands at %1 of \"%2\"").arg(position).arg(Escape(model.Text));
    }
    return {};
}

// Writes the widget's buffer as UTF-8 with CRLF line ends through a replacement file, puts the
// file in place and compares its bytes with the model text.
QString TTextAreaModel::CheckSave()
{
    const QString name = state_->Folder.filePath(QStringLiteral("model.asm"));
    FileSystem::TReplacement file(name);
    TextFile::WriteEncoded(file, state_->Area->buffer(), TTextEncoding::Utf8, TLineEnd::CrLf, name);
    file.Finish();
    file.PutInPlace();
    // The model text is copied, so replace leaves it unchanged. For example, model text a\nb
    // expects the bytes a, CR, LF, b.
    const QByteArray expected = QString(state_->Model.Text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
    if (ReadFile(name) != expected)
        return QStringLiteral("the saved file differs from \"%1\"").arg(Escape(state_->Model.Text));
    return {};
}

// Tries removing each step, from the last to the first, and keeps each removal whenever the
// shorter list still fails. This is a single pass, and the list is never emptied.
QStringList TTextAreaModel::Shrink(QStringList steps)
{
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        QStringList fewer = steps;
        fewer.removeAt(i);
        if (!fewer.isEmpty() && !Run(fewer).isEmpty())
            steps = fewer;
    }
    return steps;
}
