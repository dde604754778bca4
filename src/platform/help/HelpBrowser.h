#pragma once

#include <QImage>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include <functional>

// The help viewer's text area. Pages that are no file of their own on disk (the topics of a
// WinHelp file) come from a page source. Everything else is read only from the help file's
// folder and below, each within its size limit; what may not be read is left out, or shown as
// a note for a page. Back and forward steps work across both kinds.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    // The HTML page of a URL, or an invalid QVariant for a URL that the source does not serve.
    using PageSource = std::function<QVariant(const QUrl&)>;

    THelpBrowser(PageSource pages, QWidget* parent);

    // The folder that pages and their images and stylesheets must lie in; empty for none.
    void SetRoot(const QString& folder) { root_ = folder; }
    // Whether Url is a file that may be shown: inside the root, or a place on the page shown.
    bool MayShow(const QUrl& url) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QVariant ReadFromRoot(int type, const QUrl& url) const;
    QImage ImageFromRoot(const QUrl& url) const;

    PageSource pages_;
    QString root_;
};
