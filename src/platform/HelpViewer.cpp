/*
 * Implements the help window and its link-checking text area. Each public call runs Present, then
 * Read, then ShowDocumentContents, and ShowTopic adds JumpTo, which looks the topic up in the way
 * the document's format needs. Read replaces name_, document_ and topic_. ShowDocumentContents
 * sets the browser's root folder, which MayShow and loadResource check links and resources
 * against. Links reach FollowLink rather than the browser's own handling, and HelpViewer keeps a
 * single shared window.
 */
#include "HelpViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

using HelpEngine::HelpFormat;

THelpViewer::THelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ContentsButton(new QPushButton(QStringLiteral("&Contents"), this)),
      BackButton(new QPushButton(QStringLiteral("&Back"), this)),
      ForwardButton(new QPushButton(QStringLiteral("&Forward"), this)),
      Message(new QLabel(this)),
      Browser(new THelpBrowser(this))
{
    setWindowTitle(QStringLiteral("Help"));
    // Leaves this window out of Qt's last-window count, so the program still ends when its other
    // windows close while the viewer is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 480);

    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    Message->setWordWrap(true);
    Message->hide();
    // Links are followed here: within the help only, never handed to the desktop.
    Browser->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Message);
    layout->addWidget(Browser);

    // Re-reads the file now shown, or the name as given when it was never found.
    connect(ContentsButton, &QPushButton::clicked, this, [this]() { ShowContents(CurrentFile()); });
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    // The Back and Forward buttons stay enabled only while the browser's history allows that step.
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);
    // With setOpenLinks off, this is the only route a clicked link takes.
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpViewer::FollowLink);
}

bool THelpBrowser::MayShow(const QUrl& url) const
{
    const QUrl resolved = source().resolved(url);
    // A link to the page shown, differing at most in its fragment, is always allowed, even when no
    // root is set.
    if (resolved.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment))
        return true;
    // Resolved against the current page first, so a relative link is judged by where it lands
    // rather than by how it is written.
    return !root_.isEmpty() && resolved.isLocalFile() && HelpEngine::IsInside(root_, resolved.toLocalFile());
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    // A value that is not null, even when empty, keeps the document from reading the file itself.
    const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    // Remote URLs, files outside the root, and any file when no root is set all load as empty.
    if (!url.isLocalFile() || root_.isEmpty() || !HelpEngine::IsInside(root_, url.toLocalFile()))
        return QByteArray();
    // Pages and other resources such as images and stylesheets are each read within their own size
    // limit.
    const bool page = type == QTextDocument::HtmlResource;
    QString error;
    const std::optional<QByteArray> bytes =
        HelpEngine::ReadBounded(url.toLocalFile(), page ? HelpEngine::MaxPageBytes : HelpEngine::MaxResourceBytes,
                                QFileInfo(url.toLocalFile()).fileName(), &error);
    // A page must also pass CanShowPage; the file name is passed in for the error text.
    if (bytes && (!page || HelpEngine::CanShowPage(*bytes, QFileInfo(url.toLocalFile()).fileName(), &error)))
        return *bytes;
    // A refused page shows its reason as escaped text, so that the message cannot be read as
    // markup; a refused resource is left empty.
    return page ? QVariant(QString(QStringLiteral("<p>") + error.toHtmlEscaped() + QStringLiteral("</p>")))
                : QVariant(QByteArray());
}

// A link within the help is followed; any other is only named, in the note above the text.
void THelpViewer::FollowLink(const QUrl& link)
{
    // Hides the note left by an earlier link or topic.
    Message->hide();
    if (Browser->MayShow(link)) {
        // Resolved against the current page so that relative links work.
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
    ShowDocumentContents();
    // A jump is tried only for a non-empty topic of a file that was read without error; only a
    // failed jump leaves the note.
    if (topic.isEmpty() || !document_.Error.isEmpty() || JumpTo(topic))
        return;
    Message->setText(QStringLiteral("The topic \"%1\" was not found in this help file.").arg(topic));
    Message->show();
}

QString THelpViewer::CurrentFile() const
{
    // Path stays empty when the file was not found, so the name as given is reported instead.
    return document_.Path.isEmpty() ? name_ : document_.Path;
}

QString THelpViewer::CurrentTopic() const
{
    return topic_;
}

void THelpViewer::Present()
{
    // show() alone would not restore a minimized window.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void THelpViewer::Read(const QString& helpFile)
{
    name_ = helpFile;
    // The file is read afresh on every call, so changes on disk are picked up.
    document_ = HelpEngine::ReadHelpFile(helpFile);
    topic_.clear();
    Message->clear();
    Message->hide();
    const QString shownName = QFileInfo(CurrentFile()).fileName();
    // For example, "/x/Guide.hlp" gives the title "Guide.hlp - Help", and an empty file name gives
    // just "Help".
    setWindowTitle(shownName.isEmpty() ? QStringLiteral("Help") : shownName + QStringLiteral(" - Help"));
}

void THelpViewer::ShowDocumentContents()
{
    const bool plainText = document_.Error.isEmpty() && document_.Format == HelpFormat::Text;
    // Plain-text help often lines its tables up in columns.
    Browser->document()->setDefaultFont(plainText ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                  : Browser->font());
    // For Pages the root is the help folder itself; for a single file it is that file's folder.
    Browser->SetRoot(document_.Format == HelpFormat::Pages ? document_.Path
                                                           : QFileInfo(document_.Path).absolutePath());
    if (!document_.Error.isEmpty())
        Browser->setPlainText(document_.Error);
    else if (plainText)
        Browser->setPlainText(document_.Text);
    else
        Browser->setSource(QUrl::fromLocalFile(document_.Contents), QTextDocument::HtmlResource);
    // Clearing the history keeps Back from leading into a previously shown file.
    Browser->clearHistory();
}

bool THelpViewer::JumpTo(const QString& topic)
{
    // A format without a case here, such as WinHelp, reaches the end and reports that the topic
    // was not found.
    switch (document_.Format) {
    case HelpFormat::Html: {
        // ShowDocumentContents has just loaded the contents page, so these are that page's
        // anchors.
        topic_ = HelpEngine::MatchTopic(AnchorNames(), topic);
        if (topic_.isEmpty())
            return false;
        QUrl anchor = QUrl::fromLocalFile(document_.Contents);
        // DecodedMode takes the anchor name literally, so no percent-encoding is applied to it.
        anchor.setFragment(topic_, QUrl::DecodedMode);
        Browser->setSource(anchor, QTextDocument::HtmlResource);
        return true;
    }
    case HelpFormat::Pages: {
        const QString page = HelpEngine::TopicPage(document_.Path, topic);
        if (page.isEmpty())
            return false;
        // The topic is spelled as the file is on disk, so "intro" that finds Intro.html records
        // "Intro".
        topic_ = QFileInfo(page).completeBaseName();
        Browser->setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
        return true;
    }
    case HelpFormat::Text: {
        const int line = HelpEngine::TopicLine(document_.Text, topic);
        if (line < 0)
            return false;
        ScrollToLine(line);
        // Records the line as written in the file, not as typed in the request.
        topic_ = Browser->document()->findBlockByNumber(line).text().trimmed();
        return true;
    }
    }
    return false;
}

QStringList THelpViewer::AnchorNames() const
{
    QStringList names;
    // Collects the anchor names of every fragment in every block, in document order.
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

THelpViewer* HelpViewer()
{
    // The QPointer becomes null once the viewer is deleted, so a later call makes a new viewer.
    static QPointer<THelpViewer> viewer;
    if (!viewer) {
        viewer = new THelpViewer;
        // No window owns the viewer; it goes when the program's event loop ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, &QObject::deleteLater);
    }
    return viewer;
}
