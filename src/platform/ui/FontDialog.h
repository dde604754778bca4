#pragma once

#include <QColor>
#include <QFontDialog>

class QComboBox;

// The font dialog with the text colour among its effects, beside strike-out and underline.
class TFontDialog : public QFontDialog {
    Q_OBJECT

public:
    explicit TFontDialog(QWidget* parent = nullptr);

    void SetCurrentColor(const QColor& color);
    QColor SelectedColor() const;

    QComboBox* ColorBox = nullptr;
};
