#include "app/dialogs/Computing.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace vx {

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TComputing"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Blocks the other windows while it shows, without a nested exec(): the
    // loop that drives it keeps running.
    setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(QString::fromLatin1(kDefaultLabel), this);
    label_->setObjectName(QStringLiteral("lblComputing"));
    bar_ = new QProgressBar(this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto* all = new QVBoxLayout(this);
    all->addWidget(label_);
    all->addWidget(bar_);
    all->addWidget(cancel_, 0, Qt::AlignHCenter);
    // The whole-file operations run to their end (a half-converted file must
    // not be saved); a loop that can stop turns the button on.
    cancel_->setVisible(false);
    setMinimumWidth(300);
}

ProgressDialog::~ProgressDialog() {
    Finish();
}

void ProgressDialog::Start(std::string_view caption, long long total) {
    cancelled_ = false;
    if (!caption.empty())
        label_->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    // A bar of unknown length for a loop without a total.
    bar_->setRange(0, static_cast<int>(std::clamp(total, 0LL, static_cast<long long>(INT_MAX))));
    bar_->setValue(0);
    if (!running_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    running_ = true;
    show();
    QApplication::processEvents();
}

bool ProgressDialog::Step(long long done) {
    if (running_ && bar_->maximum() > 0)
        bar_->setValue(
            static_cast<int>(std::clamp(done, 0LL, static_cast<long long>(bar_->maximum()))));
    QApplication::processEvents();
    return !cancelled_;
}

void ProgressDialog::Finish() {
    if (!running_)
        return;  // callers may finish twice (on the way out of an error)
    running_ = false;
    hide();
    label_->setText(QString::fromLatin1(kDefaultLabel));
    QApplication::restoreOverrideCursor();
}

void ProgressDialog::SetCancellable(bool on) {
    cancel_->setVisible(on);
}

void ProgressDialog::reject() {
    cancelled_ = true;  // stays up until the loop has seen it
}

}  // namespace vx
