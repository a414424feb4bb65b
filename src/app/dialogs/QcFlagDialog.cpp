/*
 * Asks for a channel and, when setting, a flag. Channel combo index 0 means all channels, and
 * index k means channels_[k−1]. Each flag entry carries its flag value as item data, which Flag()
 * reads back. When clearing, the flag combo is hidden and left out of the form, but it still holds
 * its entries.
 */
#include "app/dialogs/QcFlagDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include "graphs/QcStyle.h"
#include "processing/QcTests.h"

namespace vx {
namespace {

// The flags a user sets: pass clears a fault the tests found.
constexpr std::array<uint8_t, 4> kHandFlags = {qcflag::Suspect, qcflag::Fail, qcflag::Pass,
                                               qcflag::NotEvaluated};

}  // namespace

// channels_ keeps its own copy, so Channel() does not depend on the caller's vector.
QcFlagDialog::QcFlagDialog(const std::vector<QcChannel>& channels, bool setting,
                           const QString& range, QWidget* parent)
    : QDialog(parent), channels_(channels) {
    setWindowTitle(setting ? QStringLiteral("Set flag") : QStringLiteral("Clear flag"));
    channel_ = new QComboBox(this);
    channel_->addItem(QStringLiteral("All channels"));
    for (QcChannel c : channels_)
        channel_->addItem(QString::fromUtf8(QcChannelCaption(c)));
    flag_ = new QComboBox(this);
    for (uint8_t f : kHandFlags)
        flag_->addItem(QString::fromUtf8(QcFlagWord(f)), f);
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(range, this));
    form->addRow(QStringLiteral("&Channel:"), channel_);
    if (setting)
        form->addRow(QStringLiteral("&Flag:"), flag_);
    else
        flag_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Index 0 ("All channels"), or any index outside 1 to channels_.size(), gives nullopt.
std::optional<QcChannel> QcFlagDialog::Channel() const {
    const int k = channel_->currentIndex();
    if (k <= 0 || k > static_cast<int>(channels_.size()))
        return std::nullopt;
    return channels_[static_cast<std::size_t>(k - 1)];
}

// When clearing, the hidden combo is still on its first entry, kHandFlags[0].
uint8_t QcFlagDialog::Flag() const {
    return static_cast<uint8_t>(flag_->currentData().toInt());
}

}  // namespace vx
