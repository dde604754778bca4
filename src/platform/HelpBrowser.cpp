/*
 * Serves HTML pages from the page source when it answers, and otherwise falls back to
 * QTextBrowser's own loading.
 */
#include "HelpBrowser.h"

#include <utility>

THelpBrowser::THelpBrowser(PageSource pages, QWidget* parent) : QTextBrowser(parent), pages_(std::move(pages)) {}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource) {
        const QVariant page = pages_(name);
        if (page.isValid())
            return page;
    }
    return QTextBrowser::loadResource(type, name);
}
