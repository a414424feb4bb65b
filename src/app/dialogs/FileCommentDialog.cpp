/*
 * Builds the profile-output dialog: the list of profile formats, the cast-or-all content choice,
 * an optional thinning box, a UTC-offset field, and two accept buttons that record their target
 * before closing. Every change of format, content, thinning or offset runs Refresh. Refresh parses
 * the offset and, once a plan source is set, asks it for a plan with the current choices, draws
 * the plan in the preview and lets its checks enable the buttons. SetPlanSource adds the preview
 * and shows the thinning box on its first call; until then only the offset and the port decide the
 * buttons.
 */
#include "app/dialogs/FileCommentDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialogs/ProfilePreview.h"
#include "export/ProfileFormats.h"
#include "text/UtcOffsetText.h"

namespace vx {

FileCommentDialog::FileCommentDialog(int format, bool upCast, const Link& link, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFileCommDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));

    auto* label = new QLabel(tr("Output format"), this);
    formats_ = new QListWidget(this);
    formats_->setObjectName(QStringLiteral("lbFormat"));
    label->setBuddy(formats_);
    for (int i = 0; i < kProfileFormatCount; ++i)
        formats_->addItem(QString::fromStdString(ProfileFormatOf(i).ListText));
    // An out-of-range format selects row 0; for example 18 or -1 shows the first format.
    formats_->setCurrentRow(format >= 0 && format < kProfileFormatCount ? format : 0);

    auto* box = new QGroupBox(tr("Content"), this);
    box->setObjectName(QStringLiteral("rgContent"));
    content_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(box);
    const QString cast = upCast ? tr("Up-cast") : tr("Down-cast");
    for (const QString& text : {cast, tr("All selected measurements")}) {
        auto* radio = new QRadioButton(text, box);
        // Ids follow insertion order: the cast button gets 0 and All selected measurements gets 1,
        // which Content() relies on.
        content_->addButton(radio, static_cast<int>(content_->buttons().size()));
        column->addWidget(radio);
    }
    content_->button(0)->setChecked(true);
    thin_ = new QCheckBox(tr("Thin for the receiver"), this);
    thin_->setObjectName(QStringLiteral("cbThin"));
    thin_->setVisible(false);
    // The times of a series whose clock kept local time go out in UTC when
    // its offset is given.
    auto* offsetLabel = new QLabel(tr("Clock's offset from UTC:"), this);
    utcOffset_ = new QLineEdit(this);
    utcOffset_->setObjectName(QStringLiteral("edUtcOffset"));
    utcOffset_->setPlaceholderText(tr("not known"));
    offsetLabel->setBuddy(utcOffset_);
    utcOffsetError_ = new QLabel(QString::fromLatin1(kInvalidUtcOffset), this);
    utcOffsetError_->setObjectName(QStringLiteral("lblUtcOffsetError"));
    utcOffsetError_->setWordWrap(true);
    utcOffsetError_->setVisible(false);

    // The address labels the button only for a network link that has one; otherwise it reads Comm
    // port.
    comm_ = new QPushButton(
        link.Network && !link.Address.isEmpty() ? link.Address : tr("Comm port"), this);
    comm_->setObjectName(QStringLiteral("btnComm"));
    comm_->setIcon(
        style()->standardIcon(link.Network ? QStyle::SP_DriveNetIcon : QStyle::SP_ComputerIcon));
    comm_->setEnabled(link.Usable);
    // Kept apart from the button's enabled state, which Refresh also clears when a check fails or
    // the offset is bad.
    usable_ = link.Usable;
    file_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("File"), this);
    file_->setObjectName(QStringLiteral("btnFile"));
    file_->setDefault(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // Both buttons carry the accept role, but each one's own clicked handler sets target_ before
    // calling accept.
    buttons->addButton(comm_, QDialogButtonBox::AcceptRole);
    buttons->addButton(file_, QDialogButtonBox::AcceptRole);
    connect(comm_, &QPushButton::clicked, this, [this] {
        target_ = Target::CommPort;
        accept();
    });
    connect(file_, &QPushButton::clicked, this, [this] {
        target_ = Target::File;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The buttons decide themselves; the box's accepted signal has nothing to add.
    connect(formats_, &QListWidget::currentRowChanged, this, [this] { FormatChanged(); });
    // A double click acts as File only while File is enabled, so it is held to the same checks.
    connect(formats_, &QListWidget::itemDoubleClicked, this, [this] {
        if (file_->isEnabled())
            file_->click();
    });
    connect(content_, &QButtonGroup::idClicked, this, [this] { Refresh(); });
    connect(thin_, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(utcOffset_, &QLineEdit::textChanged, this, [this] { Refresh(); });

    auto* layout = new QHBoxLayout(this);
    auto* choices = new QVBoxLayout;
    choices->addWidget(label);
    choices->addWidget(formats_, 1);
    choices->addWidget(box);
    choices->addWidget(thin_);
    auto* offset = new QHBoxLayout;
    offset->addWidget(offsetLabel);
    offset->addWidget(utcOffset_, 1);
    choices->addLayout(offset);
    choices->addWidget(utcOffsetError_);
    choices->addWidget(buttons);
    layout->addLayout(choices);
    // The format row was set before currentRowChanged was connected, so FormatChanged never ran;
    // an SSP start forces All here instead.
    if (Format() == profile::Ssp)
        content_->button(1)->setChecked(true);
    resize(340, 460);
}

int FileCommentDialog::Format() const {
    // currentRow is -1 with no current row, which counts as the first format.
    return std::max(formats_->currentRow(), 0);
}

ProfileContent FileCommentDialog::Content() const {
    // Any id but 1, including -1 for nothing checked, means the cast.
    return content_->checkedId() == 1 ? ProfileContent::All : ProfileContent::Cast;
}

bool FileCommentDialog::Thin() const {
    return thin_->isChecked();
}

void FileCommentDialog::SetUtcOffset(const QString& text) {
    utcOffset_->setText(text);
}

std::optional<int> FileCommentDialog::UtcOffsetMinutes() const {
    return ParseUtcOffset(utcOffset_->text().toStdString());
}

void FileCommentDialog::SetPlanSource(PlanSource source) {
    source_ = std::move(source);
    // The preview is made once; later calls only replace the source and redraw.
    if (!preview_) {
        preview_ = new ProfilePreview(this);
        // layout() is the horizontal layout built in the constructor, so the preview sits beside
        // the choices with stretch 1.
        static_cast<QHBoxLayout*>(layout())->addWidget(preview_, 1);
        thin_->setVisible(true);
        resize(760, 520);
    }
    Refresh();
}

void FileCommentDialog::FormatChanged() {
    // The SSP datagram takes every selected measurement.
    if (Format() == profile::Ssp)
        content_->button(1)->setChecked(true);
    Refresh();
}

void FileCommentDialog::Refresh() {
    const std::optional<int> offset = UtcOffsetMinutes();
    // Nothing goes out with an offset that is not one.
    const bool offsetGood = offset || utcOffset_->text().trimmed().isEmpty();
    utcOffsetError_->setVisible(!offsetGood);
    bool passed = true;
    if (source_) {
        // A limit of 0 or less disables the thinning box, and Thin goes to the plan as false even
        // when the box stays ticked.
        const int limit = RowLimit(Format(), 0);
        thin_->setEnabled(limit > 0);
        // An unparsable offset reaches the plan as none, while offsetGood keeps the buttons off.
        plan_ = source_({Format(), Content(), Thin() && limit > 0, offset});
        preview_->Show(plan_, limit);
        passed = plan_.Checks.Passed();
    }
    // Comm also needs a usable port; File needs only passing checks and a good offset.
    comm_->setEnabled(usable_ && passed && offsetGood);
    file_->setEnabled(passed && offsetGood);
}

}  // namespace vx
