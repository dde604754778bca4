#include "MDIEdit.h"

#include "FileNames.h"
#include "FileReplacement.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "SettingKeys.h"
#include "SettingsStore.h"
#include "TextArea.h"
#include "Workbench.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <climits>
#include <sys/stat.h>

// The editor window's saving: Save, Save As and the backup of the previous text.

namespace {

// Where the previous contents of Target (the file as saved, links followed) are kept: its name
// with the extension ".BAK", found without regard to case when the file exists; empty for a
// file that is its own backup (hello.bak), and for one whose backup name would be too long for
// the file system (a long name without extension), which is saved without a backup.
QString BackupNameOf(const QString& target)
{
    const QString backupName = FileNames::ChangeFileExt(target, QStringLiteral(".BAK"));
    if (QFile::encodeName(QFileInfo(backupName).fileName()).size() > NAME_MAX)
        return QString();
    // A backup of another spelling belongs to another file when the file is yet to be made, or
    // when a file of its name in another case stands beside it.
    if (!QFileInfo::exists(target) || FileSystem::HasOtherSpelling(target))
        return backupName;
    const QString found = FileSystem::FindOnDisk(backupName);
    if (found.isEmpty())
        return backupName;
    return found == FileSystem::FindOnDisk(target) ? QString() : found;
}

// The name as typed (no other spelling) names something whose owner's write bit is clear.
bool OwnerMayNotWrite(const QString& name)
{
    struct stat status {};
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

// Why the save dialog may not return Name, with %1 for the name; empty when it may. Read-only
// is decided from the owner's write bit, so it holds for every user. A file that exists can
// be written over in place whatever its folder allows.
QString SaveRefusal(const QString& name)
{
    if (OwnerMayNotWrite(name))
        return QStringLiteral("%1\nThis file is read-only.\nUse a different file name.");
    if (!QFileInfo::exists(name) && OwnerMayNotWrite(QFileInfo(name).absolutePath()))
        return QStringLiteral("%1\nThe folder is write-protected.\nSave the file in another folder.");
    return QString();
}

} // namespace

void TEditForm::Save()
{
    if (FileName.isEmpty()) {
        SaveAs();
        return;
    }
    if (!MayReplaceFileOnDisk())
        return;
    WriteFile(FileSystem::TReplacement::TLookUp::AsOnDisk);
}

// The text goes to disk whole, beside the file, before anything there changes: a save that
// cannot be written leaves the file and its backup as they were.
void TEditForm::WriteFile(FileSystem::TReplacement::TLookUp lookUp)
{
    FileSystem::TReplacement file(FileName, lookUp);
    TextFile::WriteEncoded(file, Memo1->buffer(), format_.Encoding, format_.LineEnds.Style, FileName);
    file.Finish();
    file.PutInPlace(BackupNameOf(file.Target()));
    setWindowTitle(FileNames::DisplayName(FileName));
    Memo1->setModified(false);
    loaded_ = FileSystem::StampOf(FileName);
    // Saved, the file holds one style of line ends.
    SetFormat({format_.Encoding, {format_.LineEnds.Style, false}});
}

bool TEditForm::MayReplaceFileOnDisk()
{
    const TFileStamp onDisk = FileSystem::StampOf(FileName);
    if (!onDisk.Exists || onDisk == loaded_)
        return true;
    const QString question = QStringLiteral("%1 has been changed by another program since it was opened. "
                                            "Save and replace it?")
                                 .arg(FileNames::DisplayName(FileName));
    return QMessageBox::question(this, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void TEditForm::SaveAs()
{
    const QString name = AskSaveName();
    if (name.isEmpty())
        return;
    const QString previousName = FileName;
    const TFileStamp previousStamp = loaded_;
    FileName = name;
    ApplyLooks();
    // The name typed names exactly that file; another file of that name is replaced without a
    // question, as the save dialog agreed. A failed save leaves the window as it was.
    try {
        WriteFile(FileSystem::TReplacement::TLookUp::Exact);
    } catch (...) {
        FileName = previousName;
        loaded_ = previousStamp;
        ApplyLooks();
        throw;
    }
    if (workbench_)
        workbench_->SavedAs(FileName);
}

QString TEditForm::AskSaveName()
{
    const auto done = SaveFileDialog.ReleaseWhenDone();
    const QString folder = Read(TIniFile(), SettingKeys::Dir);
    SaveFileDialog->setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    SaveFileDialog->selectFile(FileName);
    for (;;) {
        const bool chosen = SaveFileDialog->exec() == QDialog::Accepted;
        // Relative names resolve in the folder last shown, as the dialog leaves it.
        QDir::setCurrent(SaveFileDialog->directory().absolutePath());
        if (!chosen || SaveFileDialog->selectedFiles().isEmpty())
            return QString();
        const QString name = SaveFileDialog->selectedFiles().constFirst();
        const QString refusal = SaveRefusal(name);
        if (refusal.isEmpty())
            return name;
        QMessageBox::warning(this, QStringLiteral("Save As"), refusal.arg(name));
    }
}
