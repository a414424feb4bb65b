/*
 * Collects what a split needs in request_: the base name of the input file set, the base names of
 * the first and last parts, and the series number to split at. Open passes the chosen base to the
 * openInput_ callback and then runs the series selection, and the two Save buttons fill the output
 * names. After each name change, ForgetOutputsNamingTheInput clears any output equal to the input
 * and ShowNames refreshes the read-only fields. OK hands request_ to SplitFileSet and keeps its
 * outcome in result_.
 */
#include "app/dialogs/SplitFileDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/dialogs/MeasurementSelectDialog.h"
#include "data/FileNames.h"
#include "seawater/DerivedChannels.h"

namespace vx {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The object name lets the field be looked up with findChild, as RunSplitSeriesSelection does with
// the selection dialog's fields.
QLineEdit* ReadOnly(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

}  // namespace

bool RunSplitSeriesSelection(QWidget* parent, Session& s, bool withCancel) {
    SeriesSelectionModel model(s);
    if (!model.Open())
        return false;
    MeasurementSelectDialog dlg(model, withCancel, parent);
    dlg.setWindowTitle(QString::fromLatin1(SplitFileDialog::kSplitSelectCaption));
    // The first, last and count fields are disabled and their disabled text takes the palette's
    // Button colour, so only the series list stays usable; a field not found by name is skipped.
    for (const char* name : {"edFirst", "edLast", "edCount"})
        if (auto* e = dlg.findChild<QLineEdit*>(QString::fromLatin1(name))) {
            e->setEnabled(false);
            QPalette p = e->palette();
            p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Button));
            e->setPalette(p);
        }
    for (const char* name : {"cbUpCast", "cbMask"})
        if (auto* c = dlg.findChild<QCheckBox*>(QString::fromLatin1(name)))
            c->setEnabled(false);
    // withCancel is passed to the dialog unchanged; the return reports only whether exec ended
    // with Accepted.
    return dlg.exec() == QDialog::Accepted;
}

SplitFileDialog::SplitFileDialog(Session& s, std::function<bool(const std::string&)> openInput,
                             QWidget* parent)
    : QDialog(parent), s_(s), openInput_(std::move(openInput)) {
    setObjectName(QStringLiteral("TSplitFileDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    inFile_ = ReadOnly("EditInFile", this);
    file1_ = ReadOnly("EditFile1", this);
    file2_ = ReadOnly("EditFile2", this);
    ser_ = new QLineEdit(this);
    ser_->setObjectName(QStringLiteral("EditSer"));
    // Accepts empty text or up to four digits, so "1234" is allowed but "12345" and "-1" are not.
    ser_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ser_));
    auto* loadBtn = new QPushButton(tr("&Open..."), this);
    loadBtn->setObjectName(QStringLiteral("LoadBtn"));
    auto* save1 = new QPushButton(tr("Save &as..."), this);
    save1->setObjectName(QStringLiteral("SaveBtn1"));
    auto* save2 = new QPushButton(tr("Sa&ve as..."), this);
    save2->setObjectName(QStringLiteral("SaveBtn2"));
    selBtn_ = new QPushButton(tr("&Select..."), this);
    selBtn_->setObjectName(QStringLiteral("SelBtn"));
    // Both stay off until LoadInput has opened an input, since a series is picked from the open
    // file.
    ser_->setEnabled(false);
    selBtn_->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Input file name:"), this), 0, 0);
    grid->addWidget(inFile_, 0, 1);
    grid->addWidget(loadBtn, 0, 2);
    grid->addWidget(new QLabel(tr("First part of file:"), this), 1, 0);
    grid->addWidget(file1_, 1, 1);
    grid->addWidget(save1, 1, 2);
    grid->addWidget(new QLabel(tr("Last part of file:"), this), 2, 0);
    grid->addWidget(file2_, 2, 1);
    grid->addWidget(save2, 2, 2);
    grid->addWidget(new QLabel(tr("Split at series number:"), this), 3, 0);
    grid->addWidget(ser_, 3, 1);
    grid->addWidget(selBtn_, 3, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);
    setMinimumWidth(480);

    connect(loadBtn, &QPushButton::clicked, this, [this] { LoadInput(); });
    connect(selBtn_, &QPushButton::clicked, this, [this] { ChooseSeries(true); });
    connect(save1, &QPushButton::clicked, this, [this] { ChooseOutput(1); });
    connect(save2, &QPushButton::clicked, this, [this] { ChooseOutput(2); });
}

void SplitFileDialog::ShowNames() {
    inFile_->setText(Q(FileNameOnly(request_.Input)));
    file1_->setText(Q(FileNameOnly(request_.First)));
    file2_->setText(Q(FileNameOnly(request_.Last)));
}

void SplitFileDialog::ForgetOutputsNamingTheInput() {
    // An output never names the input, however it is spelt.
    if (request_.Input.empty())
        return;
    // An empty name is skipped, so it never counts as matching; a cleared output shows as an empty
    // field after ShowNames.
    if (!request_.First.empty() && SameFileSet(request_.First, request_.Input))
        request_.First.clear();
    if (!request_.Last.empty() && SameFileSet(request_.Last, request_.Input))
        request_.Last.clear();
}

void SplitFileDialog::LoadInput() {
    const std::optional<std::string> chosen =
        s_.Ui().AskOpenFileName("Open", kMeasurementFilter, s_.Store.FileBase);
    if (!chosen)
        return;
    const std::string base = BaseOfFileName(*chosen);
    // Only the base of the chosen name is kept, and it is taken only when that base with .VX8
    // exists; otherwise a warning is shown and nothing changes.
    if (!FileExists(SetFilePath(base, ".VX8"))) {
        s_.Ui().Warning(SplitInputMissingText(base), true);
        return;
    }
    // The input is recorded and shown before openInput_ runs; if that call fails, the branch below
    // undoes all three steps.
    request_.Input = base;
    ForgetOutputsNamingTheInput();
    ShowNames();
    selBtn_->setEnabled(true);
    if (!openInput_(base)) {
        request_.Input.clear();
        ShowNames();
        selBtn_->setEnabled(false);
        return;
    }
    // SelCount is cleared first; ChooseSeries(false) then writes SelSeries into the field whatever
    // the selection dialog returns.
    s_.Sel.SelCount = 0;
    ChooseSeries(false);
}

void SplitFileDialog::ChooseSeries(bool withCancel) {
    // With withCancel true the field changes only on OK; with false it always takes SelSeries.
    // Either way the field and the button end up enabled.
    if (RunSplitSeriesSelection(this, s_, withCancel) || !withCancel)
        ser_->setText(QString::number(s_.Sel.SelSeries));
    ser_->setEnabled(true);
    selBtn_->setEnabled(true);
}

void SplitFileDialog::ChooseOutput(int part) {
    // target refers into request_, so assigning it updates First or Last directly; its current
    // value is also the name offered first.
    std::string& target = part == 1 ? request_.First : request_.Last;
    const char* title = part == 1 ? "Save first part as" : "Save last part as";
    const std::optional<std::string> chosen =
        s_.Ui().AskSaveFileName(title, kMeasurementFilter, target);
    // A cancelled or empty answer keeps the old name; a set whose .VX8 already exists is taken
    // only if the replace question is answered yes.
    if (chosen && !chosen->empty()) {
        const std::string base = BaseOfFileName(*chosen);
        if (!FileExists(SetFilePath(base, ".VX8")) ||
            s_.Ui().AskYesNo(SplitReplaceText(base), BoxKind::Confirmation, true))
            target = base;
    }
    ForgetOutputsNamingTheInput();
    ShowNames();
}

void SplitFileDialog::accept() {
    // The series text goes in as typed and can be empty; result_ keeps what SplitFileSet returns,
    // for Result().
    request_.AtSeries = ser_->text().toStdString();
    result_ = SplitFileSet(s_, request_);
    QDialog::accept();
}

}  // namespace vx
