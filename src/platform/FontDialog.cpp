/*
 * Adds a colour choice to Qt's font dialog. It is a combo box of sixteen named colours, each shown
 * with a 12×12 swatch, placed in the dialog's effects group when one is found and otherwise added
 * to the dialog's own layout. SetCurrentColor selects a colour, adding an entry when the list
 * lacks it, and SelectedColor reads the colour back from the current entry's data.
 */
#include "FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

namespace {

struct TNamedColor {
    const char* Name;
    QRgb Rgb;
};

// The sixteen colours of the classic palette, as the font dialog offers them.
constexpr TNamedColor NamedColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// The group of the dialog that holds strike-out and underline.
QGroupBox* EffectsGroup(QFontDialog* dialog)
{
    // The first group box that holds any check box is taken as the effects group.
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty())
            return group;
    }
    // The constructor then falls back to the dialog's top-level layout.
    return nullptr;
}

} // namespace

TFontDialog::TFontDialog(QWidget* parent) : QFontDialog(parent)
{
    // EffectsGroup searches the dialog's own child widgets, which only the Qt-drawn dialog has.
    setOption(QFontDialog::DontUseNativeDialog);
    ColorBox = new QComboBox(this);
    for (const TNamedColor& color : NamedColors) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(color.Rgb));
        // The colour is stored as item data, so findData and currentData can work on colours
        // rather than on names.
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
    // Matches the stored QColor: QColor(0xFF0000) finds "Red", while a colour not in the list gets
    // a new entry named by its hex form, such as "#123456".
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
