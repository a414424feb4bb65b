/*
 * Builds the list-export options dialog from three radio groups, an Other-delimiter field and two
 * check boxes, and turns their state into ExportChoices. Follow runs at start and after each radio
 * click; it asks ExportDialogFor which of the GPS and U/D boxes the session allows and sets them.
 * It feeds that call the GPS wish kept in gpsWanted_ rather than the box, so a box Follow cleared
 * comes back ticked once allowed again. RunListExport seeds the dialog from the last choices, runs
 * it modally, stores Choices back into last and passes them to ExportListCommand.
 */
#include "app/dialogs/ExportDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vx {

namespace {

// Button ids are the item indices 0, 1, 2, which the callers map to enum values and delimiters;
// the group box comes back through box for the layout.
QButtonGroup* RadioGroup(QWidget* owner, const char* name, const QString& title,
                         const QStringList& items, QGroupBox** box) {
    *box = new QGroupBox(title, owner);
    (*box)->setObjectName(QString::fromLatin1(name));
    auto* group = new QButtonGroup(owner);
    auto* column = new QVBoxLayout(*box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], *box);
        group->addButton(radio, i);
        column->addWidget(radio);
    }
    return group;
}

// An id with no button, such as one past the last item, leaves the group unchanged.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

}  // namespace

ExportDialog::ExportDialog(const Session& s, const ExportChoices& initial, QWidget* parent)
    : QDialog(parent), s_(s), gpsWanted_(initial.IncludeGps) {
    setObjectName(QStringLiteral("TExportDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));

    QGroupBox* contentsBox = nullptr;
    QGroupBox* delimiterBox = nullptr;
    QGroupBox* typeBox = nullptr;
    contents_ = RadioGroup(this, "RadioGroup1", tr("&Contents"),
                           {tr("All measurements in one file"), tr("All series in separate files"),
                            tr("Selected measurements")},
                           &contentsBox);
    delimiter_ = RadioGroup(this, "RadioGroup2", tr("&Delimiter"),
                            {tr("Semicolon"), tr("Tab"), tr("Other")}, &delimiterBox);
    fileType_ =
        RadioGroup(this, "RadioGroup3", tr("&File type"), {tr("Standard"), tr("MSDOS")}, &typeBox);
    other_ = new QLineEdit(QString(QLatin1Char(kOtherDelimiterDefault)), delimiterBox);
    other_->setObjectName(QStringLiteral("EditDelimiter"));
    other_->setMaxLength(1);
    // One printable ASCII character: the list is written in a one-byte code page.
    other_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!-~ ]?")), other_));
    delimiterBox->layout()->addWidget(other_);
    gps_ = new QCheckBox(tr("Include &GPS position"), this);
    gps_->setObjectName(QStringLiteral("CheckBoxPos"));
    ud_ = new QCheckBox(tr("Include &U/D-cast"), this);
    ud_->setObjectName(QStringLiteral("cbUD"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(contentsBox, 0, 0);
    grid->addWidget(delimiterBox, 0, 1);
    grid->addWidget(typeBox, 1, 0);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(gps_);
    boxes->addWidget(ud_);
    boxes->addStretch();
    grid->addLayout(boxes, 1, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);

    Check(contents_, static_cast<int>(initial.Contents));
    // Maps the separator to a radio id: ';' to 0, tab to 1, any other character to 2 (Other).
    const int delimiter = initial.Separator == ';' ? 0 : initial.Separator == '\t' ? 1 : 2;
    Check(delimiter_, delimiter);
    // Only a printable non-space character is copied into the field; a space or control separator
    // leaves the default character there.
    if (delimiter == 2 && initial.Separator > ' ' && initial.Separator <= '~')
        other_->setText(QString(QLatin1Char(initial.Separator)));
    Check(fileType_, initial.Msdos ? 1 : 0);
    ud_->setChecked(initial.WithUD);
    Follow();

    connect(contents_, &QButtonGroup::idClicked, this, [this] { Follow(); });
    connect(delimiter_, &QButtonGroup::idClicked, this, [this] { Follow(); });
    connect(fileType_, &QButtonGroup::idClicked, this, [this] { Follow(); });
    connect(gps_, &QCheckBox::clicked, this, [this](bool on) { gpsWanted_ = on; });
    contents_->checkedButton()->setFocus();
}

ExportChoices ExportDialog::Choices() const {
    ExportChoices c;
    // checkedId is -1 when nothing is checked; clamping to 0 turns that into the first contents
    // choice.
    c.Contents = static_cast<ExportContents>(std::max(contents_->checkedId(), 0));
    switch (delimiter_->checkedId()) {
        case 1:
            c.Separator = '\t';
            break;
        case 2:
            // An empty field falls back to the default character; otherwise the first character is
            // taken as Latin-1, which the validator limits to printable ASCII or space.
            c.Separator =
                other_->text().isEmpty() ? kOtherDelimiterDefault : other_->text().at(0).toLatin1();
            break;
        default:
            c.Separator = ';';
    }
    c.Msdos = fileType_->checkedId() == 1;
    // A disabled box counts as unticked whatever its mark shows, so Follow's enabling decides what
    // is exported.
    c.IncludeGps = gps_->isEnabled() && gps_->isChecked();
    c.WithUD = ud_->isEnabled() && ud_->isChecked();
    return c;
}

void ExportDialog::Follow() {
    ExportChoices c = Choices();
    // The stored wish replaces the box's own state, so the answer does not depend on a tick that
    // Follow itself cleared earlier.
    c.IncludeGps = gpsWanted_;
    const ExportDialogState state = ExportDialogFor(s_, c);
    other_->setEnabled(delimiter_->checkedId() == 2);
    gps_->setEnabled(state.GpsEnabled);
    gps_->setChecked(state.GpsChecked);
    ud_->setEnabled(state.UDEnabled);
}

void ExportDialog::accept() {
    if (delimiter_->checkedId() == 2 && other_->text().isEmpty()) {
        other_->setFocus();  // an empty delimiter would run the columns together
        return;
    }
    QDialog::accept();
}

CommandResult RunListExport(QWidget* parent, Session& s, const ChannelCatalogue& cat,
                            const ExportFormat& format, ExportChoices& last,
                            const std::vector<SeriesQc>* hideBy) {
    if (!s.Store.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return CommandResult::Cancelled;
    }
    ExportChoices initial = last;
    // Only IncludeGps is reset; contents, delimiter, file type and U/D carry over from last.
    initial.IncludeGps = DefaultExportChoices(s).IncludeGps;
    ExportDialog dlg(s, initial, parent);
    dlg.setWindowTitle(QString::fromLatin1(ExportDialog::kExportCaption));
    if (dlg.exec() != QDialog::Accepted)
        return CommandResult::Cancelled;
    // last is updated after OK and before the export runs, so the choices are kept even if the
    // export then fails.
    last = dlg.Choices();
    return ExportListCommand(s, cat, last, format, hideBy);
}

}  // namespace vx
