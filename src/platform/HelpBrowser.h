#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include <functional>

// The help viewer's text area. Pages that are no file of their own on disk (the topics of a
// WinHelp file) come from a page source; all else loads as in QTextBrowser, and so do the
// back and forward steps between them.
class THelpBrowser : public QTextBrowser {
public:
    // The HTML page of a URL, or an invalid QVariant for a URL that the source does not serve.
    using PageSource = std::function<QVariant(const QUrl&)>;

    THelpBrowser(PageSource pages, QWidget* parent);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    PageSource pages_;
};
