#include "RecentFiles.h"

#include "SettingKeys.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <iterator>

namespace {

constexpr qsizetype Kept = std::size(SettingKeys::RecentFiles);
// Marks the menu items that ShowIn put there.
constexpr char RecentItem[] = "recentFile";

// The settings file gives back at most IniValueLength characters of a name: a longer one would come
// back naming a file that does not exist, so it is not kept, and a cut one (that an earlier
// workbench wrote whole) is not offered.
bool Keepable(const QString& name)
{
    return name.size() < IniValueLength || (name.size() == IniValueLength && QFileInfo::exists(name));
}

QAction* NewItem(QMenu* menu, const QString& caption)
{
    auto* item = new QAction(caption, menu);
    item->setProperty(RecentItem, true);
    return item;
}

} // namespace

TRecentFiles::TRecentFiles()
{
    const TIniFile file;
    for (const TTextKey& key : SettingKeys::RecentFiles) {
        const QString name = Read(file, key);
        if (!name.isEmpty() && Keepable(name))
            names_.append(name);
    }
}

void TRecentFiles::Add(const QString& fileName)
{
    const QString name = QFileInfo(fileName).absoluteFilePath();
    if (!Keepable(name) || (!names_.isEmpty() && names_.constFirst() == name))
        return;
    names_.removeAll(name);
    names_.prepend(name);
    names_ = names_.mid(0, Kept);
    changed_ = true;
}

void TRecentFiles::SaveIfChanged()
{
    if (!changed_)
        return;
    TIniFile file;
    for (qsizetype i = 0; i < Kept; ++i)
        Write(file, SettingKeys::RecentFiles[i], names_.value(i));
    changed_ = false;
}

void TRecentFiles::ShowIn(QMenu* menu, QAction* before, const std::function<void(const QString&)>& open) const
{
    for (QAction* item : menu->actions()) {
        if (item->property(RecentItem).toBool())
            delete item;
    }
    for (qsizetype i = 0; i < names_.size(); ++i) {
        const QString shown = QString(names_[i]).replace(QStringLiteral("&"), QStringLiteral("&&"));
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(shown);
        QAction* item = NewItem(menu, caption);
        QObject::connect(item, &QAction::triggered, menu, [open, name = names_[i]]() { open(name); });
        menu->insertAction(before, item);
    }
    if (!names_.isEmpty()) {
        QAction* separator = NewItem(menu, QString());
        separator->setSeparator(true);
        menu->insertAction(before, separator);
    }
}
