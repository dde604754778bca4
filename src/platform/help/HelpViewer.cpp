/*
 * One window, made once by HelpViewer(), reads a help file through HelpEngine::ReadHelpFile and
 * shows it in a THelpBrowser in whichever format it has: HTML with anchors, a folder of pages,
 * plain text or WinHelp. ShowContents and ShowTopic both go through Present, Read and
 * ShowDocumentContents; ShowTopic then calls JumpTo, which works differently for each format. A
 * WinHelp topic is shown by setting a "?topic=N" URL on the file's path, and the browser asks
 * WinHelpPage for that URL's HTML. Each change of page reaches Remember through sourceChanged,
 * which adds to a history kept across help files and sets the buttons. The previous and next
 * buttons walk the WinHelp topic order, which is read into topicOrder_ only when first needed.
 */
#include "HelpViewer.h"

#include "DialogOwner.h"
#include "HelpBrowser.h"
#include "HelpListDialog.h"
#include "OuterSize.h"
#include "WindowPlacement.h"
#include "WinHelpBytes.h"
#include "WinHelpFile.h"

#include <QApplication>
#include <QListWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

using HelpEngine::HelpFormat;

// The browser gets its WinHelp pages from WinHelpPage, so whatever document_ holds at the moment
// answers each topic URL.
THelpViewer::THelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ContentsButton(new QPushButton(QStringLiteral("&Contents"), this)),
      SearchButton(new QPushButton(QStringLiteral("&Search"), this)),
      BackButton(new QPushButton(QStringLiteral("&Back"), this)),
      ForwardButton(new QPushButton(QStringLiteral("&Forward"), this)),
      HistoryButton(new QPushButton(QStringLiteral("His&tory"), this)),
      PreviousTopicButton(new QPushButton(QStringLiteral("&<<"), this)),
      NextTopicButton(new QPushButton(QStringLiteral("&>>"), this)),
      Message(new QLabel(this)),
      Browser(new THelpBrowser([this](const QUrl& url) { return WinHelpPage(url); }, this))
{
    setWindowTitle(QStringLiteral("Help"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The workbench's dialogs, and a click on it, never hide the help asked for.
    KeepInFrontOfWorkbench(this);

    // The browser's backwardAvailable and forwardAvailable signals keep these in step from here
    // on.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    Message->setWordWrap(true);
    Message->hide();
    // Links are followed here: within the help only, never handed to the desktop.
    Browser->setOpenLinks(false);
    // Fixed-pitch runs in the system's fixed font: the toolkit's own family for them ("Courier")
    // may name a face on a desktop that does not stand in columns.
    Browser->document()->setDefaultStyleSheet(QStringLiteral("code { font-family: '%1', monospace; }")
                                                  .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ContentsButton, SearchButton, BackButton, ForwardButton, HistoryButton,
                                PreviousTopicButton, NextTopicButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Message);
    layout->addWidget(Browser);

    // Contents reads CurrentFile again, so a file that was given but not found is looked for once
    // more.
    connect(ContentsButton, &QPushButton::clicked, this, [this]() { ShowContents(CurrentFile()); });
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpViewer::FollowLink);
    connect(SearchButton, &QPushButton::clicked, this, &THelpViewer::Search);
    connect(HistoryButton, &QPushButton::clicked, this, &THelpViewer::ShowHistory);
    connect(PreviousTopicButton, &QPushButton::clicked, this, [this]() { Browse(-1); });
    connect(NextTopicButton, &QPushButton::clicked, this, [this]() { Browse(1); });
    // Every change of page passes through Remember, whether it comes from a link, Back, Forward or
    // a jump, so history and buttons follow it.
    connect(Browser, &QTextBrowser::sourceChanged, this, &THelpViewer::Remember);
    // No file is read yet: Search and History start off, and with no WinHelp document both topic
    // buttons are off too.
    UpdateButtons(QUrl());
}

// A link within the help is followed; any other is only named, in the note above the text.
void THelpViewer::FollowLink(const QUrl& link)
{
    Present();
    Message->hide();
    // THelpBrowser::MayShow decides which links stay in the help. The link is resolved against the
    // page shown, so a relative link such as "#part" or "other.htm" lands beside that page.
    if (Browser->MayShow(link)) {
        Browser->setSource(Browser->source().resolved(link), QTextDocument::HtmlResource);
        return;
    }
    Message->setText(QStringLiteral("This link leads out of the help and is not followed: %1")
                         .arg(Browser->source().resolved(link).toDisplayString()));
    Message->show();
}

void THelpViewer::ShowContents(const QString& helpFile)
{
    Present();
    Read(helpFile);
    Browser->clear(); // so that a page shown before is read again
    ShowDocumentContents();
}

void THelpViewer::ShowTopic(const QString& helpFile, const QString& topic)
{
    Present();
    Read(helpFile);
    // Only when a topic is asked for are the contents shown without being remembered, because they
    // are just a step on the way. With an empty topic the contents are the page asked for.
    remembering_ = topic.isEmpty();
    ShowDocumentContents();
    remembering_ = true;
    // Returns early when no topic was asked, when the file could not be read (its error is already
    // the text), or when the jump worked.
    if (topic.isEmpty() || !document_.Error.isEmpty() || JumpTo(topic))
        return;
    // The topic was not found, so the contents page stays shown, and it is remembered now because
    // it was passed over unremembered above.
    Remember(Browser->source());
    Message->setText(QStringLiteral("The topic \"%1\" was not found in this help file.").arg(topic));
    Message->show();
}

QString THelpViewer::CurrentFile() const
{
    return document_.Path.isEmpty() ? name_ : document_.Path;
}

QString THelpViewer::CurrentTopic() const
{
    return topic_;
}

void THelpViewer::Present()
{
    // Only a hidden window is placed. One already shown keeps the place the user gave it.
    if (!isVisible()) {
        const QRect place = PlaceBesideAsker();
        SetOuterBounds(this, place);
        BringToFront(this);
        // A window manager moves a window that it frames at its place, when its frame at the
        // inner size would reach over the screen's edge; its size is made outer then.
        WhenMapped(this, QStringLiteral("PlaceWhenMapped"), [this, place]() { move(place.topLeft()); });
    } else {
        BringToFront(this);
    }
    // Raising alone does not give keyboard focus, so the window is also activated.
    activateWindow();
}

// Opening, the viewer stands beside what asked for help (an editor's text), clear of its caret,
// where the screen has room.
QRect THelpViewer::PlaceBesideAsker() const
{
    // The widget with focus is taken as the asker. A focus widget inside the viewer itself does
    // not count, so the viewer is never placed beside itself.
    const QWidget* asker = QApplication::focusWidget();
    if (asker && asker->window() == this)
        asker = nullptr;
    const QRect area = (asker ? asker : this)->screen()->availableGeometry();
    QRect avoid;
    QRect caret;
    if (asker) {
        // Only the part of the asker that is on screen is avoided, for example just the visible
        // part of an editor that is scrolled.
        const QRect shown = asker->visibleRegion().boundingRect();
        avoid = QRect(asker->mapToGlobal(shown.topLeft()), shown.size());
        // The caret comes from the input-method query in widget coordinates. A widget with no
        // caret gives an invalid rectangle, and an empty one is passed instead.
        const QRect cursor = asker->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        caret = cursor.isValid() ? QRect(asker->mapToGlobal(cursor.topLeft()), cursor.size()) : QRect();
    }
    return WindowPlacement::Beside(WindowPlacement::ReadingSize(area), avoid, caret, area);
}

void THelpViewer::Read(const QString& helpFile)
{
    // The name is kept as given, so CurrentFile has something to return when the file was not
    // found and its Path is empty.
    name_ = helpFile;
    document_ = HelpEngine::ReadHelpFile(helpFile);
    topic_.clear();
    // The topic order belongs to the file that was shown before, so it is dropped and read again
    // at the next browse.
    topicOrder_.reset();
    UpdateButtons(QUrl()); // until a page of this file is shown
    Message->clear();
    Message->hide();
    // The title is the WinHelp file's own title when it has one, else the file name. An empty
    // name, such as from an empty helpFile, gives "Help".
    const QString shownName = document_.WinHelp && !document_.WinHelp->Title().isEmpty()
        ? document_.WinHelp->Title()
        : QFileInfo(CurrentFile()).fileName();
    setWindowTitle(shownName.isEmpty() ? QStringLiteral("Help") : shownName);
}

void THelpViewer::ShowDocumentContents()
{
    const bool plainText = document_.Error.isEmpty() && document_.Format == HelpFormat::Text;
    // Plain-text help often lines its tables up in columns.
    Browser->document()->setDefaultFont(plainText ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                  : Browser->font());
    // For Pages the root is document_.Path itself; for every other format it is the folder that
    // holds the file.
    Browser->SetRoot(document_.Format == HelpFormat::Pages ? document_.Path
                                                           : QFileInfo(document_.Path).absolutePath());
    // A read error goes before every format and is shown as plain text.
    if (!document_.Error.isEmpty())
        Browser->setPlainText(document_.Error);
    else if (plainText)
        Browser->setPlainText(document_.Text);
    else if (document_.Format == HelpFormat::WinHelp)
        ShowWinHelpTopic(document_.WinHelp->ContentsTopic());
    else
        Browser->setSource(QUrl::fromLocalFile(document_.Contents), QTextDocument::HtmlResource);
    // Clearing the history keeps Back from returning past the contents to a page of the file shown
    // before.
    Browser->clearHistory();
}

bool THelpViewer::JumpTo(const QString& topic)
{
    switch (document_.Format) {
    case HelpFormat::Html: {
        // The topic is matched against the anchors of the contents just shown, so
        // ShowDocumentContents must run first.
        topic_ = HelpEngine::MatchTopic(AnchorNames(), topic);
        if (topic_.isEmpty())
            return false;
        QUrl anchor = QUrl::fromLocalFile(document_.Contents);
        // DecodedMode takes the name as it stands, so a "%" or a space in it is encoded instead of
        // being read as an escape.
        anchor.setFragment(topic_, QUrl::DecodedMode);
        Browser->setSource(anchor, QTextDocument::HtmlResource);
        return true;
    }
    case HelpFormat::Pages: {
        const QString page = HelpEngine::TopicPage(document_.Path, topic);
        if (page.isEmpty())
            return false;
        // The topic becomes the page's name without its last suffix: "intro.htm" gives "intro".
        topic_ = QFileInfo(page).completeBaseName();
        Browser->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
        return true;
    }
    case HelpFormat::WinHelp:
        return JumpToContext(topic);
    case HelpFormat::Text: {
        const int line = HelpEngine::TopicLine(document_.Text, topic);
        if (line < 0)
            return false;
        ScrollToLine(line);
        // The topic is the text of the line that was found, with its spaces trimmed.
        topic_ = Browser->document()->findBlockByNumber(line).text().trimmed();
        return true;
    }
    }
    // Reached only for a Format value that the switch above does not name.
    return false;
}

bool THelpViewer::JumpToContext(const QString& context)
{
    std::optional<qint32> topic;
    try {
        topic = document_.WinHelp->FindWord(context);
    } catch (const EHelpFileError& error) {
        // A lookup that fails on a damaged file shows the reason in place of the page and returns
        // true, so ShowTopic adds no "not found" note above it.
        Browser->setPlainText(QStringLiteral("Cannot look up the topic \"%1\" in the help file %2: %3")
                                  .arg(context, name_, error.Message()));
        return true;
    }
    if (!topic)
        return false;
    ShowWinHelpTopic(*topic);
    topic_ = Browser->documentTitle();
    return true;
}

void THelpViewer::ShowWinHelpTopic(qint32 topicOffset)
{
    const QUrl page = QUrl::fromLocalFile(document_.Path).resolved(QUrl(WinHelpFile::TopicLink(topicOffset)));
    Browser->setSource(page, QTextDocument::HtmlResource);
}

// The topics of the WinHelp file shown, as THelpBrowser asks for them; a topic that cannot be
// read gives a page saying why.
QVariant THelpViewer::WinHelpPage(const QUrl& url) const
{
    const std::optional<qint32> topic = WinHelpFile::TopicOfLink(url);
    // Returns an empty QVariant for any URL that is not a topic link to the file shown now,
    // including a topic link to another file's path.
    if (!document_.WinHelp || !topic || !url.isLocalFile() || url.toLocalFile() != document_.Path)
        return QVariant();
    QString reason;
    try {
        return document_.WinHelp->TopicPage(*topic).Html;
    } catch (const EHelpFileError& error) {
        reason = error.Message();
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("there is not enough memory.");
    }
    // The whole message is escaped, so a "<" or "&" in a file name or reason shows as written.
    return QStringLiteral("<p>%1</p>")
        .arg(QStringLiteral("Cannot show this topic of the help file %1: %2").arg(name_, reason).toHtmlEscaped());
}

QStringList THelpViewer::AnchorNames() const
{
    QStringList names;
    // Walks every fragment of every block and collects the anchor names in text order, keeping any
    // duplicates.
    for (QTextBlock block = Browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            names += fragment.fragment().charFormat().anchorNames();
    }
    return names;
}

// Puts the line at the top of the view: from the end of the text, making the line visible
// scrolls up just far enough to show it first.
void THelpViewer::ScrollToLine(int line)
{
    Browser->moveCursor(QTextCursor::End);
    Browser->ensureCursorVisible();
    Browser->setTextCursor(QTextCursor(Browser->document()->findBlockByNumber(line)));
    Browser->ensureCursorVisible();
}

void THelpViewer::Search()
{
    QStringList words = document_.WinHelp ? document_.WinHelp->Keywords() : QStringList();
    // The dialog's row indexes into this sorted list, so the rows and the words must stay in the
    // same order.
    words.sort(Qt::CaseInsensitive);
    THelpListDialog dialog(QStringLiteral("Search"), words, true, this);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenRow() < 0)
        return;
    Present();
    Message->hide();
    // FindWord tries the word as a context string first, then as a keyword. When neither gives a
    // topic, the page stays as it was.
    JumpToContext(words[dialog.ChosenRow()]);
}

// The topics shown in every help file, newest first; one of another help file than the one shown
// names its file, and choosing it opens that file again.
void THelpViewer::ShowHistory()
{
    QStringList titles;
    // The history is listed newest first, so row 0 is its last entry.
    for (auto entry = history_.crbegin(); entry != history_.crend(); ++entry)
        titles.append(entry->HelpFile == CurrentFile()
                          ? entry->Title
                          : QStringLiteral("%1 (%2)").arg(entry->Title, QFileInfo(entry->HelpFile).fileName()));
    THelpListDialog dialog(QStringLiteral("History"), titles, false, this);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenRow() < 0)
        return;
    // Each row maps back to its entry: with 5 entries, row 0 is index 4 and row 4 is index 0.
    const TShownPage chosen = history_[history_.size() - 1 - dialog.ChosenRow()];
    Present();
    Message->hide();
    if (chosen.HelpFile != CurrentFile()) {
        // Reading the other file makes it current; its contents are shown first and then replaced
        // by the chosen page.
        Read(chosen.HelpFile);
        ShowDocumentContents();
        if (!document_.Error.isEmpty()) // gone since: the viewer says so
            return;
    }
    Browser->setSource(chosen.Page, QTextDocument::HtmlResource);
}

void THelpViewer::Remember(const QUrl& page)
{
    // With no document title, the page's file name is used, which for a WinHelp topic URL is the
    // help file's name.
    const QString title = Browser->documentTitle().isEmpty() ? page.fileName() : Browser->documentTitle();
    // An entry is added only when its URL differs from the newest entry, so the same page arriving
    // twice in a row is kept once. An empty source, such as after a clear, is never kept.
    if (remembering_ && !page.isEmpty() && (history_.isEmpty() || history_.constLast().Page != page))
        history_.append({title, CurrentFile(), page});
    UpdateButtons(page);
}

int THelpViewer::BrowsePlace(const QUrl& page)
{
    const std::optional<qint32> shown = WinHelpFile::TopicOfLink(page);
    // Pages that are not WinHelp, and URLs with no topic number, have no place.
    if (!document_.WinHelp || !shown)
        return -1;
    if (!topicOrder_) {
        // The order is read once per file. A failed read is kept as an empty list, so it is not
        // tried again and browsing stays off.
        try {
            topicOrder_ = document_.WinHelp->TopicOrder();
        } catch (const EHelpFileError&) {
            topicOrder_ = QList<qint32>();
        }
    }
    // upper_bound needs the offsets in rising order. It finds the last topic that starts at or
    // before the offset shown: with order {100, 500, 900}, offset 620 gives place 1, and offset 50
    // gives -1.
    const auto after = std::upper_bound(topicOrder_->cbegin(), topicOrder_->cend(), *shown);
    return after == topicOrder_->cbegin() ? -1 : int(after - topicOrder_->cbegin()) - 1;
}

void THelpViewer::Browse(int step)
{
    const int place = BrowsePlace(Browser->source());
    // topicOrder_ is always set here, because BrowsePlace reads it before returning any place of 0
    // or more.
    if (place < 0 || place + step < 0 || place + step >= topicOrder_->size())
        return;
    Message->hide();
    ShowWinHelpTopic(topicOrder_->at(place + step));
    topic_ = Browser->documentTitle();
}

void THelpViewer::UpdateButtons(const QUrl& page)
{
    const bool winHelp = document_.WinHelp != nullptr;
    // Keywords is asked for only when the file is WinHelp, because && stops first.
    SearchButton->setEnabled(winHelp && !document_.WinHelp->Keywords().isEmpty());
    HistoryButton->setEnabled(!history_.isEmpty());
    const int place = BrowsePlace(page);
    PreviousTopicButton->setEnabled(place > 0);
    NextTopicButton->setEnabled(place >= 0 && place + 1 < topicOrder_->size());
}

THelpViewer* HelpViewer()
{
    // QPointer empties itself when the viewer is deleted, so a call after deleteLater makes a new
    // viewer.
    static QPointer<THelpViewer> viewer;
    if (!viewer) {
        viewer = new THelpViewer;
        // No window owns the viewer; it goes when the program's event loop ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, &QObject::deleteLater);
    }
    return viewer;
}
