#include "HelpBrowser.h"

#include "HelpEngine.h"

#include <QFileInfo>
#include <QImage>

#include <utility>

THelpBrowser::THelpBrowser(PageSource pages, QWidget* parent) : QTextBrowser(parent), pages_(std::move(pages)) {}

bool THelpBrowser::MayShow(const QUrl& url) const
{
    const QUrl resolved = source().resolved(url);
    if (resolved.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment))
        return true;
    return !root_.isEmpty() && resolved.isLocalFile() && HelpEngine::IsInside(root_, resolved.toLocalFile());
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    if (type == QTextDocument::HtmlResource) {
        const QVariant page = pages_(url);
        if (page.isValid())
            return page;
    }
    if (type == QTextDocument::ImageResource)
        return ImageFromRoot(url);
    return ReadFromRoot(type, url);
}

// Always an image: given anything else (no data, or data that is no picture), Qt's image
// handler opens the file by its name itself, past every rule here, and a pipe would hold the
// viewer up. A picture that may not be shown is an empty speck.
QImage THelpBrowser::ImageFromRoot(const QUrl& url) const
{
    QImage image = QImage::fromData(ReadFromRoot(QTextDocument::ImageResource, url).toByteArray());
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image;
}

// A value that is not null, even when empty, keeps the document from reading the file itself.
QVariant THelpBrowser::ReadFromRoot(int type, const QUrl& url) const
{
    if (!url.isLocalFile() || root_.isEmpty() || !HelpEngine::IsInside(root_, url.toLocalFile()))
        return QByteArray();
    const bool page = type == QTextDocument::HtmlResource;
    const QString shown = QFileInfo(url.toLocalFile()).fileName();
    QString error;
    const std::optional<QByteArray> bytes = HelpEngine::ReadBounded(
        url.toLocalFile(), page ? HelpEngine::MaxPageBytes : HelpEngine::MaxResourceBytes, shown, &error);
    if (bytes && (!page || HelpEngine::CanShowPage(*bytes, shown, &error)))
        return *bytes;
    return page ? QVariant(QString(QStringLiteral("<p>") + error.toHtmlEscaped() + QStringLiteral("</p>")))
                : QVariant(QByteArray());
}
