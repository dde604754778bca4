#pragma once

#include "HelpBrowser.h"
#include "HelpEngine.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QPushButton;

// The help viewer: one top-level window for the whole program, in front of the workbench, that
// shows a help file's contents and jumps to its topics; its Search and History lists are its
// own dialogs. Closing it does not keep the program from ending when the workbench closes.
class THelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit THelpViewer(QWidget* parent = nullptr);

    QPushButton* ContentsButton;
    QPushButton* SearchButton;  // the help file's keywords, to choose a topic by
    QPushButton* BackButton;
    QPushButton* ForwardButton;
    QPushButton* HistoryButton; // the topics shown since the program started, in any help file
    QPushButton* PreviousTopicButton; // the topic before this one in the help file
    QPushButton* NextTopicButton;
    QLabel* Message;       // a note above the text, such as a topic that was not found
    THelpBrowser* Browser; // the help text

    // Shows the viewer, raised, at the contents of HelpFile, read afresh; a file that cannot be
    // found or read is reported in the text.
    void ShowContents(const QString& helpFile);
    // Shows the viewer, raised, at Topic of HelpFile. An empty topic shows the contents; a topic
    // that the file does not have shows the contents and a note saying so.
    void ShowTopic(const QString& helpFile, const QString& topic);
    // The help file shown: absolute and spelled as on disk, or as given when it was not found.
    QString CurrentFile() const;
    // The topic that the last jump reached, spelled as in the help file (for a WinHelp file, its
    // title); empty at the contents.
    QString CurrentTopic() const;

private:
    void Present();
    QRect PlaceBesideAsker() const;
    void Read(const QString& helpFile);
    void ShowDocumentContents();
    bool JumpTo(const QString& topic);
    bool JumpToContext(const QString& context);
    void ShowWinHelpTopic(qint32 topicOffset);
    QVariant WinHelpPage(const QUrl& url) const;
    QStringList AnchorNames() const;
    void ScrollToLine(int line);
    void FollowLink(const QUrl& link);
    void Search();
    void ShowHistory();
    void Remember(const QUrl& page);
    // Shows the topic Step topics on from this one in the help file's order.
    void Browse(int step);
    // Where Page stands in the help file's order; -1 when it has none.
    int BrowsePlace(const QUrl& page);
    // The buttons for Page, the page being shown (the browser names the page it leaves until
    // the new one is in place).
    void UpdateButtons(const QUrl& page);

    QString name_;
    HelpEngine::HelpDocument document_;
    QString topic_;
    struct TShownPage {
        QString Title;
        QString HelpFile;
        QUrl Page;
    };
    QList<TShownPage> history_; // oldest first
    bool remembering_ = true; // off while ShowTopic passes the contents on its way to a topic
    std::optional<QList<qint32>> topicOrder_; // read at the first browse in a help file
};

// The program's help viewer, made at the first call.
THelpViewer* HelpViewer();
