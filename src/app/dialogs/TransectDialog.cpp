/*
 * Builds a section along a transect from series picked in order. The left list offers the series
 * of the open set and of sets added by the file dialog or by dropped files. The right list holds
 * the section in track order and can be edited with Add, Remove, Up and Down. Each list widget has
 * a vector of SectionChoice kept row for row beside it, and every change updates both together. OK
 * reads the channel, levels, colour map and bin size, loads the picked casts and plans the section
 * into plan_; any failure is shown and the dialog stays open.
 */
#include "app/dialogs/TransectDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/FileNames.h"
#include "seawater/DerivedChannels.h"

namespace vx {
namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Optional2 and any value not listed share the last caption, so the switch always returns a
// string.
const char* ChannelCaption(SectionChannel c) {
    switch (c) {
        case SectionChannel::Salinity:
            return "Salinity";
        case SectionChannel::Temperature:
            return "Temperature";
        case SectionChannel::Conductivity:
            return "Conductivity";
        case SectionChannel::Density:
            return "Density (the density choice)";
        case SectionChannel::SoundVelocity:
            return "Sound velocity";
        case SectionChannel::Oxygen:
            return "Oxygen saturation";
        case SectionChannel::Optional1:
            return "Optional channel 1";
        case SectionChannel::Optional2:
        default:
            return "Optional channel 2";
    }
}

// Object names let code that holds only the dialog find each button.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TransectDialog::TransectDialog(const Session& like, QWidget* parent)
    : QDialog(parent), like_(like) {
    setObjectName(QStringLiteral("TransectDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAcceptDrops(true);
    offered_ = new QListWidget(this);
    offered_->setObjectName(QStringLiteral("Offered"));
    offered_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    picked_ = new QListWidget(this);
    picked_->setObjectName(QStringLiteral("Picked"));
    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("Channel"));
    // Each item keeps its channel as an int in its data, and accept() reads that int back with
    // currentData().
    for (const SectionChannel c : SectionChannels())
        channel_->addItem(QString::fromLatin1(ChannelCaption(c)), static_cast<int>(c));
    // findData gives -1 when Temperature is not among SectionChannels(), and the box then shows no
    // choice.
    channel_->setCurrentIndex(channel_->findData(static_cast<int>(SectionChannel::Temperature)));
    levels_ = new QLineEdit(this);
    levels_->setObjectName(QStringLiteral("Levels"));
    levels_->setPlaceholderText(QStringLiteral("automatic"));
    levels_->setToolTip(
        QStringLiteral("Levels separated by commas, rising, or one number for a spacing; empty: "
                       "about ten round levels over the data"));
    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("Colours"));
    // The map is stored as item data like the channel, and the first entry added, Viridis, is the
    // one shown at the start.
    for (const ColourMap m : {ColourMap::Viridis, ColourMap::Grey, ColourMap::BlueRed})
        colours_->addItem(QString::fromLatin1(ColourMapName(m)), static_cast<int>(m));
    bin_ = new QDoubleSpinBox(this);
    bin_->setObjectName(QStringLiteral("BinSize"));
    // One decimal and a floor of 0.1 m keep the bin size above zero.
    bin_->setRange(0.1, 1000);
    bin_->setDecimals(1);
    bin_->setValue(1.0);
    bin_->setSuffix(QStringLiteral(" m"));

    auto* addSet = Button(tr("Add &file..."), "AddSet", this);
    auto* pick = Button(tr("&Add >"), "Pick", this);
    auto* remove = Button(tr("< &Remove"), "Remove", this);
    auto* up = Button(tr("&Up"), "Up", this);
    auto* down = Button(tr("&Down"), "Down", this);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tr("Series of the sets (drop files here):"), this), 0, 0);
    lists->addWidget(new QLabel(tr("The section, in order along the track:"), this), 0, 2);
    lists->addWidget(offered_, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(pick);
    middle->addWidget(remove);
    middle->addStretch();
    lists->addLayout(middle, 1, 1);
    lists->addWidget(picked_, 1, 2);
    auto* order = new QVBoxLayout;
    order->addWidget(up);
    order->addWidget(down);
    order->addStretch();
    lists->addLayout(order, 1, 3);
    lists->addWidget(addSet, 2, 0, Qt::AlignLeft);

    auto* form = new QFormLayout;
    form->addRow(tr("&Channel:"), channel_);
    form->addRow(tr("&Levels:"), levels_);
    form->addRow(tr("C&olours:"), colours_);
    form->addRow(tr("&Bins of:"), bin_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(lists);
    all->addLayout(form);
    all->addWidget(buttons);
    resize(760, 460);

    connect(addSet, &QPushButton::clicked, this, [this] { AddSetFromDialog(); });
    connect(pick, &QPushButton::clicked, this, [this] { PickSelected(); });
    connect(offered_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Pick(offered_->row(item)); });
    connect(remove, &QPushButton::clicked, this, [this] { RemovePicked(); });
    connect(up, &QPushButton::clicked, this, [this] { MovePicked(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MovePicked(1); });

    // With no set loaded, or a loaded set without a file base, both lists start empty.
    if (like.Store.Loaded && !like.Store.FileBase.empty()) {
        std::string error;
        // An open set whose series cannot be read offers nothing; the error text is not shown
        // here.
        for (const SectionChoice& c : SectionChoicesOf(like, like.Store.FileBase, error)) {
            offeredChoices_.push_back(c);
            offered_->addItem(Text(SectionChoiceText(c)));
        }
        // A file of several placed casts is most often the survey line itself.
        int placed = 0;
        for (const SectionChoice& c : offeredChoices_)
            placed += c.Placed ? 1 : 0;
        if (placed >= 2)
            for (int row = 0; row < static_cast<int>(offeredChoices_.size()); ++row)
                if (offeredChoices_[static_cast<std::size_t>(row)].Placed)
                    Pick(row);
    }
}

// A set that yields no choices is reported in a warning that carries the error text, and the call
// returns false. Otherwise, each choice whose Series already equals an offered one is skipped. The
// call returns true even when every series was known and nothing was added.
bool TransectDialog::AddSet(const std::string& base) {
    std::string error;
    const std::vector<SectionChoice> choices = SectionChoicesOf(like_, base, error);
    if (choices.empty()) {
        like_.Ui().Message(BoxKind::Warning, kCaption, error);
        return false;
    }
    for (const SectionChoice& c : choices) {
        bool known = false;
        for (const SectionChoice& o : offeredChoices_)
            known = known || o.Series == c.Series;
        if (known)
            continue;
        offeredChoices_.push_back(c);
        offered_->addItem(Text(SectionChoiceText(c)));
    }
    return true;
}

void TransectDialog::AddSetFromDialog() {
    const std::optional<std::string> chosen =
        like_.Ui().AskOpenFileName("Open", kMeasurementFilter, like_.Store.FileBase);
    if (chosen)
        AddSet(BaseOfFileName(*chosen));
}

// A row out of range, such as -1 from a list with no item, does nothing. The choice is copied to
// the end of the section, and picking the same row twice adds it twice.
void TransectDialog::Pick(int row) {
    if (row < 0 || row >= static_cast<int>(offeredChoices_.size()))
        return;
    const SectionChoice& c = offeredChoices_[static_cast<std::size_t>(row)];
    pickedChoices_.push_back(c);
    picked_->addItem(Text(SectionChoiceText(c)));
}

// Rows are visited top to bottom, so the selected series join the section in list order, whatever
// order they were selected in.
void TransectDialog::PickSelected() {
    for (int row = 0; row < offered_->count(); ++row)
        if (offered_->item(row)->isSelected())
            Pick(row);
}

// currentRow() is -1 with no current item, and the range check then returns. Erasing from the
// vector and taking the item at the same index keeps the vector and the list aligned row for row.
void TransectDialog::RemovePicked() {
    const int row = picked_->currentRow();
    if (row < 0 || row >= static_cast<int>(pickedChoices_.size()))
        return;
    pickedChoices_.erase(pickedChoices_.begin() + row);
    delete picked_->takeItem(row);
}

// The series in row 2 moved with -1 goes to row 1 and stays current. A move past either end, or
// with no current row, does nothing.
void TransectDialog::MovePicked(int by) {
    const int row = picked_->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= static_cast<int>(pickedChoices_.size()))
        return;
    std::swap(pickedChoices_[static_cast<std::size_t>(row)],
              pickedChoices_[static_cast<std::size_t>(to)]);
    // The item taken out is put back at `to`, so the list shows the same swap made in
    // pickedChoices_.
    picked_->insertItem(to, picked_->takeItem(row));
    picked_->setCurrentRow(to);
}

// Only the Series of each picked choice is returned, in section order.
std::vector<SectionSeries> TransectDialog::Picked() const {
    std::vector<SectionSeries> out;
    for (const SectionChoice& c : pickedChoices_)
        out.push_back(c.Series);
    return out;
}

void TransectDialog::SetLevelsText(const QString& text) {
    levels_->setText(text);
}

void TransectDialog::SetChannel(SectionChannel c) {
    channel_->setCurrentIndex(channel_->findData(static_cast<int>(c)));
}

// The checks run in order (count, levels, loading, planning), and the first failure shows a
// warning and leaves the dialog open. plan_ is written only by PlanSection, and the dialog closes
// only when that succeeds.
void TransectDialog::accept() {
    const auto say = [this](const std::string& text) {
        like_.Ui().Message(BoxKind::Warning, kCaption, text);
    };
    if (pickedChoices_.size() < 2) {
        say("Pick two or more series for the section.");
        return;
    }
    SectionLook look;
    // The colour map goes into `look` before ParseSectionLevels receives it.
    look.Map = static_cast<ColourMap>(colours_->currentData().toInt());
    if (std::string error; !ParseSectionLevels(levels_->text().toStdString(), look, error)) {
        say("Levels: " + error + ".");
        return;
    }
    SectionOptions o;
    o.Channel = static_cast<SectionChannel>(channel_->currentData().toInt());
    o.BinSize = bin_->value();
    // Only the picked series are loaded, with the chosen channel and bin size; a load that is not
    // Ok reports its own error text.
    const SectionData casts = LoadSection(like_, Picked(), o);
    if (!casts.Ok) {
        say(casts.Error);
        return;
    }
    if (std::string error; !PlanSection(casts, o.BinSize, look, plan_, error)) {
        say(error);
        return;
    }
    QDialog::accept();
}

// Only drags that carry URLs are accepted, so text or other data shows no drop.
void TransectDialog::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

// URLs that are not local files are skipped. Each local file is reduced to its base name and added
// as a set, so a failing file shows its own warning and the rest are still added.
void TransectDialog::dropEvent(QDropEvent* e) {
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            AddSet(BaseOfFileName(url.toLocalFile().toStdString()));
    e->acceptProposedAction();
}

}  // namespace vx
