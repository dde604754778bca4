#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class WinHelpFile;

// Reading help files, without widgets. A help file is a WinHelp file (whose topics are found by
// context string), HTML (one file whose topics are anchors, or a folder of pages named after
// their topics) or plain text (whose topics are lines).
namespace HelpEngine {

enum class HelpFormat { Html, Pages, Text, WinHelp };

// The largest files the viewer reads: a help page (or an HTML help file), a plain-text help
// file, an image or stylesheet of a page, and a WinHelp file (whose topics are read one at a time). Larger ones are refused, so that showing help
// never stops the program from answering.
constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;
constexpr qint64 MaxTextBytes = 4 * 1024 * 1024;
constexpr qint64 MaxResourceBytes = 4 * 1024 * 1024;
constexpr qint64 MaxWinHelpBytes = 64 * 1024 * 1024;
// The deepest nesting of elements that a shown page may have: laying a page out takes time that
// grows faster than its depth.
constexpr int MaxPageDepth = 1000;

// The bytes of an ordinary file of at most Limit bytes; otherwise nothing, with the reason in
// *Error (a sentence naming the file as Shown). A pipe, device or folder is never read from.
std::optional<QByteArray> ReadBounded(const QString& path, qint64 limit, const QString& shown, QString* error);

// How deep the elements of an HTML page nest, as far as its tags tell: elements that HTML lets
// a page leave open (p, li, td and the like) and empty ones (br, img...) do not count.
int NestingDepth(QByteArrayView html);
// Whether an HTML page can be shown: within the size and depth limits. Otherwise *Error says why,
// naming the page as Shown and the limit.
bool CanShowPage(QByteArrayView html, const QString& shown, QString* error);

// Whether Path names a file inside Folder or below it, links resolved.
bool IsInside(const QString& folder, const QString& path);

struct HelpDocument {
    HelpFormat Format = HelpFormat::Text;
    QString Path;     // the file or folder, absolute and spelled as on disk
    QString Contents; // Html: the file; Pages: the contents page
    QString Text;     // Text: the whole text, lines separated by "\n"
    std::shared_ptr<const WinHelpFile> WinHelp; // WinHelp: the file read
    QString Error;    // why the help file cannot be shown; empty when it can
};

// The help file Name, found without regard to case, relative names in the current folder.
// The format is decided by content: WinHelp when the file starts with its magic number; HTML
// when the text starts, after blanks, with "<" or holds "<html"; otherwise plain text, read as
// UTF-8 when valid, else byte for byte.
HelpDocument ReadHelpFile(const QString& name);

// The topic identifier of the macro JumpID("","id"), or nothing when Macro is no JumpID.
// The identifier runs to the last double quote, or to the end of a macro cut short.
std::optional<QString> JumpIDTopic(const QString& macro);

// The name in Names that equals Topic: an exact match wins, otherwise the first that differs
// only in letter case; empty when there is none.
QString MatchTopic(const QStringList& names, const QString& topic);

// Pages: the page of Folder named after Topic (.html or .htm, without regard to case);
// empty when there is none.
QString TopicPage(const QString& folder, const QString& topic);

// Text: the number of the first line that equals Topic, ignoring letter case and surrounding
// blanks; -1 when there is none.
int TopicLine(const QString& text, const QString& topic);

} // namespace HelpEngine
