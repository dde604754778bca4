#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <sys/stat.h>
#include <utility>

// Which files exist, decided as FileSystem::FileExists decides (letter case does not matter, an
// exact match wins), at a cost that does not grow with the folders: a name spelled as on disk
// costs one status call. For a name that misses, its folder is read once into an index of its
// entries without regard to case, and the index is reused for as long as it is known current:
// the kernel's change notices for the folder, read without waiting at each look-up, keep it
// current, and a change of the folder's status that no notice explains has it read anew.
class TFolderIndex {
public:
    enum class TNotices { Used, Unused };
    explicit TFolderIndex(TNotices notices = TNotices::Used);
    ~TFolderIndex();
    TFolderIndex(const TFolderIndex&) = delete;
    TFolderIndex& operator=(const TFolderIndex&) = delete;

    // Which of Names exist, each as FileSystem::FileExists says (where entries differ only in
    // case, any one that is a file counts). Folders not consulted by this call are forgotten.
    QSet<QString> ExistingFiles(const QStringList& names);

private:
    using TIdentity = std::pair<dev_t, ino_t>;
    struct TFolder {
        struct stat Status {}; // as it was when the index was last known current
        bool Current = false;  // false: read the folder before the index is used again
        bool Trusted = false;  // the folder last changed long enough ago for its status to show the next change
        bool Noticed = false;  // notices of added or removed entries arrived since the last look
        int Watch = -1;        // the notices' watch, or -1 when the folder goes without notices
        QMultiHash<QByteArray, QByteArray> Entries; // entry without regard to case -> entry as on disk
    };

    void ReadNotices();
    // The entries of the folder at Path, whose status is Status, that equal Key without regard
    // to case; reads the folder when its index is not known current.
    QList<QByteArray> Matches(const QByteArray& path, const struct stat& status, const QByteArray& key);
    void Read(const QByteArray& path, const struct stat& status, TFolder& folder);
    // The folder spelled as on disk, each part found without regard to case; empty when missing.
    QByteArray SpellFolder(const QByteArray& folder, int depth = 0);
    bool Exists(const QByteArray& name);
    void Forget(std::map<TIdentity, TFolder>::iterator folder);

    int notices_ = -1;
    std::map<TIdentity, TFolder> folders_;
    QHash<int, TIdentity> watched_;
    QSet<TIdentity> used_;
};
