/*
 * Builds the form for one station-table entry and checks it on OK. Load remembers the table and
 * index and fills the fields from that entry, or from add-mode defaults when the index is outside
 * the table. Entry starts from a copy of the stored entry, so members without a widget keep their
 * values, then overwrites the edited ones. accept runs CheckStationEntry on that result and closes
 * only when it is accepted. TypeChanged and RelationChanged keep the fields' enabled states
 * consistent: the second type resets and disables the relation buttons, and "Slave" forces the
 * automatic interval.
 */
#include "app/stations/StationEditDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "stations/StationEdit.h"

namespace vx {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

StationEditDialog::StationEditDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDlgEditStn"));
    setWindowTitle(QStringLiteral("Edit station"));
    auto* form = new QFormLayout;
    form_ = form;
    // Makes a named line edit with a maximum length and adds it as a labelled form row.
    const auto edit = [&](const char* name, const char* label, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        form->addRow(QString::fromLatin1(label), e);
        return e;
    };
    edtName_ = edit("edtName", "Name", static_cast<int>(kNameCapacity));
    edtFolder_ = new QLineEdit(this);
    edtFolder_->setObjectName(QStringLiteral("edtFolder"));
    edtFolder_->setReadOnly(true);
    loadBtn_ = new QPushButton(QStringLiteral("..."), this);
    loadBtn_->setObjectName(QStringLiteral("LoadBtn"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtFolder_, 1);
    folderRow->addWidget(loadBtn_);
    form->addRow(QStringLiteral("Folder name"), folderRow);
    edtPrefix_ = edit("edtPrefix", "Filename prefix", static_cast<int>(kNameCapacity));
    edtUrl_ = edit("edtUrl", "Station URL", static_cast<int>(kHostCapacity));
    cbType_ = new QComboBox(this);
    cbType_->setObjectName(QStringLiteral("cbType"));
    cbType_->addItems({QStringLiteral("T55"), QStringLiteral("QMS2")});
    form->addRow(QStringLiteral("Station type"), cbType_);
    edtUser_ = edit("edtUser", "Username", static_cast<int>(kNameCapacity));
    edtPass_ = edit("edtPass", "Password", static_cast<int>(kNameCapacity));
    edtPass_->setEchoMode(QLineEdit::Password);
    edtInt_ = new QLineEdit(this);
    edtInt_->setObjectName(QStringLiteral("edtInt"));
    cbInt_ = new QCheckBox(QStringLiteral("Auto interval"), this);
    cbInt_->setObjectName(QStringLiteral("cbInt"));
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(edtInt_);
    intervalRow->addWidget(new QLabel(QStringLiteral("min"), this));
    intervalRow->addWidget(cbInt_);
    form->addRow(QStringLiteral("Read interval"), intervalRow);
    // Up to eight characters, enough for a day count or the word "All" that Load writes for zero.
    edtDays_ = edit("edtDays", "Sync max days", 8);
    cbFTP_ = new QCheckBox(QStringLiteral("Use FTP"), this);
    cbFTP_->setObjectName(QStringLiteral("cbFTP"));
    cbActive_ = new QCheckBox(QStringLiteral("Active"), this);
    cbActive_->setObjectName(QStringLiteral("cbActive"));
    form->addRow(cbFTP_);
    form->addRow(cbActive_);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("rgRelasjon"));
    auto* groupLayout = new QHBoxLayout(group);
    const char* names[] = {"Stand alone", "Reference", "Slave"};
    for (int i = 0; i < 3; ++i) {
        relation_[i] = new QRadioButton(QString::fromLatin1(names[i]), group);
        groupLayout->addWidget(relation_[i]);
        // toggled fires for the button turned off as well as the one turned on, so RelationChanged
        // runs twice per change; it reads only the current state, so the second run changes
        // nothing.
        connect(relation_[i], &QRadioButton::toggled, this, [this] { RelationChanged(); });
    }
    form->addRow(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StationEditDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(cbType_, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
    // With the automatic interval ticked, the number field is not used, so it is disabled.
    connect(cbInt_, &QCheckBox::toggled, this, [this](bool on) { edtInt_->setEnabled(!on); });
    // The days field only matters with FTP, and the prefix label is renamed to match.
    connect(cbFTP_, &QCheckBox::toggled, this, [this](bool on) {
        edtDays_->setEnabled(on);
        // With FTP the prefix names the mirror's sub-folder.
        if (auto* label = qobject_cast<QLabel*>(form_->labelForField(edtPrefix_)))
            label->setText(on ? QStringLiteral("Subfolder name")
                              : QStringLiteral("Filename prefix"));
    });
    // Cancelling the chooser returns an empty string and leaves the field as it was; a chosen
    // folder always ends in '/', which ViewGraphOrFile relies on when it appends the prefix.
    connect(loadBtn_, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder name"),
                                                              edtFolder_->text());
        if (!dir.isEmpty())
            edtFolder_->setText(dir.endsWith(QChar('/')) ? dir : dir + QChar('/'));
    });
}

// Index 1 is "QMS2", matching the order given to addItems and the mapping in Load and Entry.
void StationEditDialog::TypeChanged() {
    const bool buoy = cbType_->currentIndex() == 1;
    // Every type change puts the relation back to "Stand alone", and for the second type the
    // relation buttons are disabled.
    relation_[0]->setChecked(true);
    for (QRadioButton* r : relation_)
        r->setEnabled(!buoy);
    // FTP is kept only for the second type; for the first it is unticked.
    if (!buoy)
        cbFTP_->setChecked(false);
    edtDays_->setEnabled(cbFTP_->isChecked());
}

// A slave's interval is cleared and forced to automatic, and both interval controls are disabled;
// otherwise the number field is enabled only while the automatic box is unticked.
void StationEditDialog::RelationChanged() {
    const bool slave = relation_[2]->isChecked();
    if (slave) {
        edtInt_->clear();
        cbInt_->setChecked(true);
    }
    edtInt_->setEnabled(!slave && !cbInt_->isChecked());
    cbInt_->setEnabled(!slave);
}

void StationEditDialog::Load(const StationTable& table, int index) {
    table_ = &table;
    index_ = index;
    // Add-mode defaults: automatic interval and active, everything else as a default-constructed
    // record.
    StationStoredRecord e;
    e.Interval = kAutoInterval;
    e.Active = true;
    if (index >= 0 && index < static_cast<int>(table.size()))
        e = table[static_cast<std::size_t>(index)].S;
    edtName_->setText(Q(e.Name));
    // In edit mode the name cannot change; StationPage::Edit finds the entry again by this name
    // after the dialog closes.
    edtName_->setReadOnly(index >= 0);
    edtFolder_->setText(Q(e.Folder));
    cbType_->setCurrentIndex(e.Type == StationType::QMS2 ? 1 : 0);
    // TypeChanged runs before the FTP, relation and interval fields are set, because it resets the
    // relation and may clear FTP; the assignments below then restore the stored values.
    TypeChanged();
    edtPrefix_->setText(Q(e.Prefix));
    edtUrl_->setText(Q(e.Host));
    edtUser_->setText(Q(e.User));
    edtPass_->setText(Q(e.Password));
    cbFTP_->setChecked(e.UseFtp);
    // A sync limit of zero is shown as "All"; Entry reads "All" back as 0, because the text does
    // not parse.
    edtDays_->setText(e.SyncDays == 0 ? QStringLiteral("All") : QString::number(e.SyncDays));
    edtDays_->setEnabled(e.UseFtp);
    cbActive_->setChecked(e.Active);
    // The stored relation is used directly as the index into the three buttons.
    relation_[static_cast<int>(e.Relation)]->setChecked(true);
    cbInt_->setChecked(e.Interval == kAutoInterval);
    edtInt_->setText(e.Interval == kAutoInterval ? QString() : QString::number(e.Interval));
    edtInt_->setEnabled(e.Interval != kAutoInterval);
    edtName_->setFocus();
}

// In edit mode the stored entry is the starting point; in add mode a default record is.
StationStoredRecord StationEditDialog::Entry() const {
    StationStoredRecord e;
    if (table_ && index_ >= 0 && index_ < static_cast<int>(table_->size()))
        e = (*table_)[static_cast<std::size_t>(index_)].S;
    e.Name = edtName_->text().trimmed().toStdString();
    e.Folder = edtFolder_->text().toStdString();
    e.Prefix = edtPrefix_->text().toStdString();
    e.Host = edtUrl_->text().trimmed().toStdString();
    e.Type = cbType_->currentIndex() == 1 ? StationType::QMS2 : StationType::T55;
    e.User = edtUser_->text().toStdString();
    e.Password = edtPass_->text().toStdString();
    bool ok = false;
    const int interval = edtInt_->text().toInt(&ok);
    // An unusable interval becomes 10: "" or "0" gives 10, "15" gives 15, and a ticked automatic
    // box gives kAutoInterval whatever the text.
    e.Interval = cbInt_->isChecked() ? kAutoInterval : (ok && interval > 0 ? interval : 10);
    const int days = edtDays_->text().toInt(&ok);
    // A non-positive or unreadable day count, including "All", is stored as 0.
    e.SyncDays = ok && days > 0 ? days : 0;
    e.UseFtp = cbFTP_->isChecked();
    e.Active = cbActive_->isChecked();
    // The last checked relation button wins; the exclusive group leaves one checked.
    for (int i = 0; i < 3; ++i)
        if (relation_[i]->isChecked())
            e.Relation = static_cast<StationRelation>(i);
    return e;
}

// Until Load has given a table, OK does nothing and the dialog stays open.
void StationEditDialog::accept() {
    if (!table_)
        return;
    const EditVerdict v = CheckStationEntry(*table_, index_, Entry());
    // A non-empty message is shown whether or not the entry was accepted, so an accepted entry can
    // still carry one before the dialog closes.
    if (!v.Error.empty())
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(v.Error));
    if (!v.Accepted) {
        // On a rejected new entry the name is selected so it can be retyped at once.
        if (index_ < 0) {
            edtName_->setFocus();
            edtName_->selectAll();
        }
        return;
    }
    QDialog::accept();
}

}  // namespace vx
