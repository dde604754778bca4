#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// The last four files opened, newest first, kept in the settings file's [Recent Files] section
// and offered at the end of the File menus. A name longer than the settings file gives back whole
// is left out.
class TRecentFiles {
public:
    // Reads the list from the settings file.
    TRecentFiles();

    const QStringList& Names() const { return names_; }
    // Puts the file named first (with its full path); the settings file learns of it at the next
    // SaveIfChanged.
    void Add(const QString& fileName);
    // Writes the list when it changed since it was read or last written.
    void SaveIfChanged();
    // Puts the list into Menu before Before, numbered from 1 and followed by a separator, in
    // place of what an earlier call put there; choosing an item calls Open with its file.
    void ShowIn(QMenu* menu, QAction* before, const std::function<void(const QString&)>& open) const;

private:
    QStringList names_;
    bool changed_ = false;
};
