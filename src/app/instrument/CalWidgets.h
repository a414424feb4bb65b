// Small widget makers shared by the pages of the raw-data calibration dialog.
#pragma once

#include <QPushButton>
#include <QString>

namespace vx {

// A named button that Enter in the dialog's fields does not press.
inline QPushButton* CalButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace vx
