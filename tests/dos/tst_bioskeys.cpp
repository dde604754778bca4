/*
 * Checks BiosKeyOf, which turns a Qt key, its modifiers and its text into a 16-bit BIOS key word,
 * or returns 0 when the key has no word. The word holds the scan code in its high byte and the
 * character in its low byte. The rows cover keys found by their text, by key code alone, control
 * and Alt combinations, and keys left unmapped. A second test runs every byte from 80h to FFh
 * through CodePage437Character and back, so the mapping must be one to one over that range.
 */
#include "BiosKeys.h"
#include "CodePage437.h"

#include <QtTest>

// The BIOS key words of keys as Qt reports them on a US keyboard.
class TestBiosKeys : public QObject {
    Q_OBJECT

private slots:
    void keyWord_data();
    void keyWord();
    void everyCharacterBeyondAsciiCanBeTyped_data();
    void everyCharacterBeyondAsciiCanBeTyped();
};

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

// Fills one row in the order of the four columns that keyWord_data declares.
void AddKey(const char* name, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text, int word)
{
    QTest::newRow(name) << qtKey << modifiers << text << word;
}

} // namespace

void TestBiosKeys::keyWord_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");

    AddKey("letter", Qt::Key_A, None, "a", 0x1E61);
    AddKey("capital letter", Qt::Key_A, Qt::ShiftModifier, "A", 0x1E41);
    AddKey("digit", Qt::Key_1, None, "1", 0x0231);
    AddKey("shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, "!", 0x0221);
    AddKey("punctuation", Qt::Key_Slash, None, "/", 0x352F);
    AddKey("space", Qt::Key_Space, None, " ", 0x3920);
    AddKey("Enter", Qt::Key_Return, None, "\r", 0x1C0D);
    AddKey("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 0x1C0D);
    AddKey("Backspace", Qt::Key_Backspace, None, "\b", 0x0E08);
    AddKey("Escape", Qt::Key_Escape, None, "\x1b", 0x011B);
    AddKey("Tab", Qt::Key_Tab, None, "\t", 0x0F09);
    AddKey("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", 0x0F00);
    AddKey("Up", Qt::Key_Up, None, "", 0x4800);
    AddKey("Down", Qt::Key_Down, None, "", 0x5000);
    AddKey("Left", Qt::Key_Left, None, "", 0x4B00);
    AddKey("Right", Qt::Key_Right, None, "", 0x4D00);
    AddKey("keypad Right", Qt::Key_Right, Qt::KeypadModifier, "", 0x4D00);
    AddKey("Home", Qt::Key_Home, None, "", 0x4700);
    AddKey("End", Qt::Key_End, None, "", 0x4F00);
    AddKey("Page Up", Qt::Key_PageUp, None, "", 0x4900);
    AddKey("Page Down", Qt::Key_PageDown, None, "", 0x5100);
    AddKey("Insert", Qt::Key_Insert, None, "", 0x5200);
    // Delete yields the key's word, 0x5300, and ignores the 0x7F text it carries.
    AddKey("Delete", Qt::Key_Delete, None, "\x7f", 0x5300);
    AddKey("F1", Qt::Key_F1, None, "", 0x3B00);
    AddKey("F5", Qt::Key_F5, None, "", 0x3F00);
    AddKey("F10", Qt::Key_F10, None, "", 0x4400);
    AddKey("Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", 0x1E01);
    AddKey("Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", 0x2E03);
    AddKey("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a", 0x2C1A);
    // Ctrl+Shift+M keeps M's scan code, 0x32, and takes the low byte 0x0D from its carriage-return
    // text.
    AddKey("Ctrl+Shift+M", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, "\r", 0x320D);
    // Even without text, Ctrl+C still gives 0x2E03, so the control character can come from the key
    // and Ctrl alone.
    AddKey("Ctrl+C without text", Qt::Key_C, Qt::ControlModifier, "", 0x2E03);
    // Alt combinations give a zero character byte even when Qt reports text.
    AddKey("Alt+X", Qt::Key_X, Qt::AltModifier, "x", 0x2D00);
    // Characters beyond ASCII go out as their code page 437 byte with a zero scan code, so é gives
    // 0x82.
    AddKey("accented letter", Qt::Key_Eacute, None, "é", 0x0082);
    AddKey("pound sign", Qt::Key_sterling, Qt::ShiftModifier, "£", 0x009C);
    // A character with no code page 437 byte produces no word.
    AddKey("character outside the code page", Qt::Key_unknown, None, "€", 0);
    AddKey("F11", Qt::Key_F11, None, "", 0);
    AddKey("Shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", 0);
    AddKey("Ctrl alone", Qt::Key_Control, Qt::ControlModifier, "", 0);
    // Ctrl+Break gives no word, whether Qt reports it as Pause or as Cancel with 0x03 text.
    AddKey("Ctrl+Break", Qt::Key_Pause, Qt::ControlModifier, "", 0);
    AddKey("Ctrl+Break as Cancel", Qt::Key_Cancel, Qt::ControlModifier, "\x03", 0);
}

void TestBiosKeys::keyWord()
{
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, word);
    // The words are compared as hex strings, so a failing row prints both of them in hex.
    QCOMPARE(QString::number(BiosKeyOf(qtKey, modifiers, text), 16), QString::number(word, 16));
}

void TestBiosKeys::everyCharacterBeyondAsciiCanBeTyped_data()
{
    QTest::addColumn<int>("byte");
    // Adds 128 rows, each named by its byte in hex, such as 80h.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        QTest::addRow("%02Xh", byte) << byte;
}

// What the screen shows for a byte above 7Fh, typed, is that byte: no two bytes show alike.
void TestBiosKeys::everyCharacterBeyondAsciiCanBeTyped()
{
    QFETCH(int, byte);
    const QString character(CodePage437Character(uint8_t(byte)));
    // With Qt::Key_unknown only the text can yield the word, and the expected word is the byte
    // itself with a zero high byte.
    QCOMPARE(BiosKeyOf(Qt::Key_unknown, Qt::NoModifier, character), byte);
}

QTEST_GUILESS_MAIN(TestBiosKeys)
#include "tst_bioskeys.moc"
