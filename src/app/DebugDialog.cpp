#include "app/DebugDialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vx {

DebugDialog::DebugDialog(QWidget* parent) : QDialog(parent), memo_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TdlgDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    memo_->setReadOnly(true);
    // A long session must not grow the memo without end.
    memo_->setMaximumBlockCount(5000);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    resize(640, 360);
}

void DebugDialog::Append(const QString& line) {
    memo_->appendPlainText(line);
}

}  // namespace vx
