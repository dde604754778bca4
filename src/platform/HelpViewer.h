#pragma once

#include "HelpEngine.h"

#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QPushButton;

// The help text: reads pages, images and stylesheets only from the help file's folder and below,
// each within its size limit. What it may not read is left out, or shown as a note for a page.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit THelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    // The folder that pages and their images and stylesheets must lie in; empty for none.
    void SetRoot(const QString& folder) { root_ = folder; }
    // Whether Url is a file that may be shown: inside the root, or a place on the page shown.
    bool MayShow(const QUrl& url) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString root_;
};

// The help viewer: one top-level window for the whole program, beside the workbench, that
// shows a help file's contents and jumps to its topics. Closing it does not keep the program
// from ending when the workbench closes.
class THelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit THelpViewer(QWidget* parent = nullptr);

    QPushButton* ContentsButton;
    QPushButton* BackButton;
    QPushButton* ForwardButton;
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
    // The topic that the last jump reached, spelled as in the help file; empty at the contents.
    QString CurrentTopic() const;

private:
    void Present();
    void Read(const QString& helpFile);
    void ShowDocumentContents();
    bool JumpTo(const QString& topic);
    QStringList AnchorNames() const;
    void ScrollToLine(int line);
    void FollowLink(const QUrl& link);

    QString name_;
    HelpEngine::HelpDocument document_;
    QString topic_;
};

// The program's help viewer, made at the first call.
THelpViewer* HelpViewer();
