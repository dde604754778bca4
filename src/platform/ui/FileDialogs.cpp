#include "FileDialogs.h"

#include "FormLook.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileSystemModel>
#include <QLineEdit>

namespace {

// Selects the name box of a file dialog as the dialog opens or enters another folder. The
// dialog itself may put a name into the box until the user acts (a file chosen in its list, a
// folder it has read), so the box is selected again at the user's first key in it, unless the
// user has clicked into it meanwhile.
class TNameBoxSelector : public QObject {
public:
    TNameBoxSelector(QFileDialog* dialog, QLineEdit* box) : QObject(box), dialog_(dialog), box_(box)
    {
        dialog->installEventFilter(this);
        box->installEventFilter(this);
        if (auto* folders = dialog->findChild<QFileSystemModel*>())
            connect(folders, &QFileSystemModel::rootPathChanged, this, &TNameBoxSelector::Select);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            Select();
        } else if (watched == box_ && awaitingInput_) {
            if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
                box_->selectAll();
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
                awaitingInput_ = false;
        }
        return false;
    }

private:
    void Select()
    {
        box_->selectAll();
        awaitingInput_ = true;
    }

    QObject* dialog_;
    QLineEdit* box_;
    bool awaitingInput_ = false;
};

// A name the user types wins over files chosen in the list before: while the name is typed, the
// dialog may pick out a folder whose name begins the same, and would then open that folder.
void LetTypedNameWin(QFileDialog* dialog, QLineEdit* box)
{
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
            QObject::connect(box, &QLineEdit::textEdited, view, [view]() { view->clearSelection(); });
    }
}

} // namespace

QFileDialog* NewFileDialog(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(parent, caption);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(mode);
    dialog->setNameFilter(SourceFileFilter());
    if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        new TNameBoxSelector(dialog, box);
        LetTypedNameWin(dialog, box);
    }
    return dialog;
}
