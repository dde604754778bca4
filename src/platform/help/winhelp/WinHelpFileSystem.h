#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

// A B+ tree of a help file: fixed-size pages, found from the root page through index pages
// down to the leaf pages that hold the entries. Keys are NUL-ended names or 32-bit numbers;
// every entry's value is one 32-bit number. Some compilers sort the numbers as signed, others
// as unsigned: a number not found the one way is looked for the other way.
class WinHelpBTree {
public:
    using Key = std::variant<QByteArray, qint32>;

    // The tree held by an internal file; Part names it in messages ("the directory").
    // Raises EHelpFileError when its header does not fit the file.
    WinHelpBTree(QByteArrayView file, QString part);

    // The value stored under Key, or nothing when no entry has that key. Raises
    // EHelpFileError for a page that does not fit the tree or that points back at a page
    // already passed.
    std::optional<qint32> Find(const Key& key) const;

private:
    enum class Order { Signed, Unsigned };
    std::optional<qint32> Descend(const Key& key, Order order) const;
    QByteArrayView Page(int number) const;
    int ChildPage(QByteArrayView page, const Key& key, Order order) const;
    std::optional<qint32> FindInLeaf(QByteArrayView page, const Key& key) const;

    QByteArrayView file_;
    QString part_;
    int pageSize_ = 0;
    int rootPage_ = 0;
    int pageCount_ = 0;
    int levels_ = 0;
};

// The help file as a container: a header and internal files (|SYSTEM, |TOPIC, ...) named
// by a directory tree.
class WinHelpFileSystem {
public:
    // The bytes start with the help file's magic number.
    static bool HasMagic(QByteArrayView bytes);

    // Raises EHelpFileError for a file that is cut short or whose directory cannot be read.
    explicit WinHelpFileSystem(QByteArray bytes);

    // The contents of the internal file Name, or nothing when the directory does not name
    // it. Raises EHelpFileError when the directory places it outside the file.
    std::optional<QByteArrayView> File(const QByteArray& name) const;

private:
    QByteArrayView InternalFile(qint64 offset, const QString& part) const;

    QByteArray bytes_;
    std::optional<WinHelpBTree> directory_;
};
