/*
 * Edits the three depth sections through five line edits and two checkboxes. Each field is brought
 * to its shown form when it is left. A field left with no number is reported later, from a
 * zero-delay timer, so the focus change can finish before the error box opens and the focus is
 * given back. OK checks all fields again in order, makes section 3 start after section 2 and
 * builds sections_. RunSectionsDialog then copies these into the settings and stores them.
 */
#include "app/dialogs/SectionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/NumberText.h"
#include "data/SettingsRegistry.h"

namespace vx {

namespace {

constexpr double kSmallestValue = 0.1;
constexpr double kSmallestStart = 1;

}  // namespace

// The value goes through the field's own text, so it equals what the field will show. For example,
// an increment of "0.04" becomes 0.1, and a start of "0.5" becomes 1, then is written with no
// decimals.
std::optional<double> SectionFieldValue(const QString& text, SectionField kind) {
    const std::optional<double> typed = NumberOfText(text);
    if (!typed)
        return std::nullopt;
    double value = std::max(*typed, kSmallestValue);
    if (kind == SectionField::Start)
        value = std::max(value, kSmallestStart);
    // The value is what the field shows afterwards.
    return NumberOfText(SectionFieldText(value, kind));
}

// Starts are shown with no decimals and increments with one.
QString SectionFieldText(double value, SectionField kind) {
    return QString::fromStdString(FixedText(value, kind == SectionField::Start ? 0 : 1));
}

SectionsDialog::SectionsDialog(const std::array<DepthSection, 3>& sections, Prompter& ui,
                                       QWidget* parent)
    : QDialog(parent), ui_(ui), sections_(sections) {
    setObjectName(QStringLiteral("TConfigSectionsDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));

    const struct {
        const char* name;
        double value;
    } fields[FieldCount] = {
        {"edIncrement1", sections[0].Increment}, {"edStart2", sections[1].Start},
        {"edIncrement2", sections[1].Increment}, {"edStart3", sections[2].Start},
        {"edIncrement3", sections[2].Increment},
    };
    // The fields table follows the order of the Field enum, so edits_[f] matches KindOf(f). Each
    // edit is filtered for FocusOut.
    for (int f = 0; f < FieldCount; ++f) {
        edits_[f] = new QLineEdit(SectionFieldText(fields[f].value, KindOf(f)), this);
        edits_[f]->setObjectName(QString::fromLatin1(fields[f].name));
        edits_[f]->installEventFilter(this);
    }
    // Section 1 always starts at the surface.
    auto* start1 = new QLineEdit(QStringLiteral("0"), this);
    start1->setObjectName(QStringLiteral("edStart1"));
    start1->setEnabled(false);

    enabled2_ = new QCheckBox(tr("Enabled"), this);
    enabled2_->setObjectName(QStringLiteral("cbEnabled2"));
    enabled2_->setChecked(sections[1].Active);
    enabled3_ = new QCheckBox(tr("Enabled"), this);
    enabled3_->setObjectName(QStringLiteral("cbEnabled3"));
    // Section 3 starts ticked only if section 2 is active too, so the rule holds from the start.
    enabled3_->setChecked(sections[1].Active && sections[2].Active);
    // Section 3 continues section 2: it cannot be on without it.
    connect(enabled2_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            enabled3_->setChecked(false);
    });
    // Each handler acts only in the direction that cannot set the other one off again, so the pair
    // cannot loop.
    connect(enabled3_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            enabled2_->setChecked(true);
    });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Start"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Increment"), this), 0, 2);
    grid->addWidget(new QLabel(tr("Section 1"), this), 1, 0);
    grid->addWidget(start1, 1, 1);
    grid->addWidget(edits_[Increment1], 1, 2);
    grid->addWidget(new QLabel(tr("Section 2"), this), 2, 0);
    grid->addWidget(edits_[Start2], 2, 1);
    grid->addWidget(edits_[Increment2], 2, 2);
    grid->addWidget(enabled2_, 2, 3);
    grid->addWidget(new QLabel(tr("Section 3"), this), 3, 0);
    grid->addWidget(edits_[Start3], 3, 1);
    grid->addWidget(edits_[Increment3], 3, 2);
    grid->addWidget(enabled3_, 3, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that eventFilter can tell when the focus is moving to Cancel.
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);

    QWidget* order[] = {edits_[Increment1], edits_[Start2],     edits_[Increment2], enabled2_,
                        edits_[Start3],     edits_[Increment3], enabled3_,          buttons};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    edits_[Increment1]->setFocus();
}

SectionField SectionsDialog::KindOf(int field) {
    return field == Start2 || field == Start3 ? SectionField::Start : SectionField::Increment;
}

// The base filter's result is returned, so the edit still receives its FocusOut.
bool SectionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box among them) does
        // not leave the field; Cancel throws the fields away unchecked.
        const bool leaves = reason != Qt::ActiveWindowFocusReason &&
                            reason != Qt::PopupFocusReason &&
                            QApplication::focusWidget() != cancel_;
        for (int f = 0; leaves && f < FieldCount; ++f)
            if (watched == edits_[f])
                Left(f);
    }
    return QDialog::eventFilter(watched, event);
}

// A number is rewritten in its shown form at once. reporting_ prevents a second report while an
// error box is open, and pending_ prevents a second timer from being queued.
void SectionsDialog::Left(int field) {
    QLineEdit* edit = edits_[field];
    if (const std::optional<double> value = SectionFieldValue(edit->text(), KindOf(field))) {
        edit->setText(SectionFieldText(*value, KindOf(field)));
        return;
    }
    if (reporting_ || pending_ >= 0)
        return;
    // The focus is still on its way to the next widget; it is given back
    // once it has arrived there.
    pending_ = field;
    QTimer::singleShot(0, this, [this] { ReportPending(); });
}

// The field is checked again when the timer fires. Nothing is reported if the dialog has been
// closed or the text has since become a number.
void SectionsDialog::ReportPending() {
    const int field = pending_;
    pending_ = -1;
    if (field < 0 || !isVisible() || SectionFieldValue(edits_[field]->text(), KindOf(field)))
        return;
    Report(field, kInvalidData);
}

// While the error box is open, reporting_ keeps Left from queuing more reports. The field then
// gets the focus back with its text selected.
void SectionsDialog::Report(int field, const char* message) {
    reporting_ = true;
    ui_.Error(message);
    edits_[field]->setFocus();
    edits_[field]->selectAll();
    reporting_ = false;
}

// Clearing pending_ makes a report that is still queued return at once, because its field is then
// -1.
void SectionsDialog::accept() {
    pending_ = -1;  // OK reports what it finds itself
    std::array<double, FieldCount> values{};
    for (int f = 0; f < FieldCount; ++f) {
        const SectionField kind = KindOf(f);
        // The rules of leaving a field hold for a field OK is pressed in
        // too: an increment of 0 would make a grid without end.
        const std::optional<double> value = SectionFieldValue(edits_[f]->text(), kind);
        if (!value) {
            Report(f, kind == SectionField::Start ? kInvalidDepth : kInvalidIncrement);
            return;
        }
        edits_[f]->setText(SectionFieldText(*value, kind));
        values[f] = *value;
    }
    // For example, with section 2 starting at 10 and section 3 at 5, section 3 becomes 11 and its
    // field shows "11". This also applies when section 3 is off.
    if (values[Start3] <= values[Start2]) {
        values[Start3] = values[Start2] + 1;
        edits_[Start3]->setText(SectionFieldText(values[Start3], SectionField::Start));
    }
    // Section 1 is always on and always starts at 0. Section 3 is on only with section 2.
    sections_[0] = DepthSection{0, values[Increment1], true};
    sections_[1] = DepthSection{values[Start2], values[Increment2], enabled2_->isChecked()};
    sections_[2] = DepthSection{values[Start3], values[Increment3],
                                enabled2_->isChecked() && enabled3_->isChecked()};
    QDialog::accept();
}

// The sections are written into values, stored, and then flushed, only on OK.
bool RunSectionsDialog(QWidget* parent, AppSettings& values, SettingsStore& store, Prompter& ui) {
    SectionsDialog dlg(values.Sections, ui, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values.Sections = dlg.Sections();
    StoreDepthSections(values.Sections, store);
    store.Flush();
    return true;
}

}  // namespace vx
