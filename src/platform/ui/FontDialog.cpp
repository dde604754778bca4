/*
 * Adds a colour combo box to the non-native font dialog, listing the classic palette, each entry
 * with a swatch icon and its QColor as item data. The combo goes into the first group that holds a
 * check box, or at the end of the dialog's layout when no such group exists. SetCurrentColor
 * selects a colour by its value, and SelectedColor reads back the current item's data.
 */
#include "FontDialog.h"

#include "ClassicColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

namespace {

// The group of the dialog that holds strike-out and underline.
QGroupBox* EffectsGroup(QFontDialog* dialog)
{
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        // The first group containing any check box is taken as the effects group.
        if (!group->findChildren<QCheckBox*>().isEmpty())
            return group;
    }
    return nullptr;
}

} // namespace

TFontDialog::TFontDialog(QWidget* parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog);
    ColorBox = new QComboBox(this);
    for (const TNamedColor& color : ClassicColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(color.Rgb));
        ColorBox->addItem(QIcon(swatch), QString::fromLatin1(color.Name), QColor(color.Rgb));
    }
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Co&lor:"), this);
    label->setBuddy(ColorBox);
    row->addWidget(label);
    row->addWidget(ColorBox, 1);
    if (QGroupBox* effects = EffectsGroup(this); effects && effects->layout())
        qobject_cast<QBoxLayout*>(effects->layout())->addLayout(row);
    else
        layout()->addItem(row);
}

void TFontDialog::SetCurrentColor(const QColor& color)
{
    // Matching is by QColor equality, so a colour outside the palette is appended once, named by
    // its hex code, and found again on later calls.
    int index = ColorBox->findData(color);
    if (index < 0) {
        ColorBox->addItem(color.name(), color);
        index = ColorBox->count() - 1;
    }
    ColorBox->setCurrentIndex(index);
}

QColor TFontDialog::SelectedColor() const
{
    return ColorBox->currentData().value<QColor>();
}
