/*
 * Edits a copy of the port bindings shown beside the machine's ports. Bind and Remove change only
 * bindings_, then call Refresh. Refresh merges bindings_ into a copy of ports_ with
 * ReplaceBindings and rebuilds the table from PortChoices, so ports_ itself never changes.
 * FreeNumber proposes the next unused number from 200 up. The caller reads the edited map through
 * Bindings().
 */
#include "app/dialogs/PortBindingsDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

// Where free numbers are looked for first: above the machine's own families.
constexpr int kFirstSuggested = 200;

}  // namespace

PortBindingsDialog::PortBindingsDialog(const PortMap& ports, const PortBindings& bindings,
                                   QWidget* parent)
    : QDialog(parent), ports_(ports), bindings_(bindings) {
    setObjectName(QStringLiteral("dlgPortBindings"));
    setWindowTitle(QString::fromLatin1(kCaption));

    // Two read-only columns, port name and detail, with one whole row selectable at a time. Each
    // row's port number is kept in the UserRole data of column 0.
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("tblPorts"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Device")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setMinimumWidth(480);

    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("spnPort"));
    // Offered numbers run from 1 to PortMap::kLastPort.
    number_->setRange(1, PortMap::kLastPort);
    number_->setPrefix(QStringLiteral("Com"));
    device_ = new QLineEdit(this);
    device_->setObjectName(QStringLiteral("edDevice"));
    device_->setPlaceholderText(QStringLiteral("/dev/pts/3"));
    bind_ = new QPushButton(QStringLiteral("&Bind"), this);
    bind_->setObjectName(QStringLiteral("btnBind"));
    remove_ = new QPushButton(QStringLiteral("&Remove"), this);
    remove_->setObjectName(QStringLiteral("btnRemove"));
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lblError"));
    error_->setStyleSheet(QStringLiteral("color: #b00000"));

    connect(bind_, &QPushButton::clicked, this, [this] {
        // The device text is trimmed. The edit is cleared only after a successful bind, so
        // rejected text stays for correction.
        if (Bind(number_->value(), device_->text().trimmed()))
            device_->clear();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow();
        // The port number comes from the UserRole data, not from the displayed name.
        if (row >= 0)
            Remove(table_->item(row, 0)->data(Qt::UserRole).toInt());
    });
    // Remove is enabled only on a bound row, so the machine's own ports cannot be removed. The
    // item check covers rows that exist before their items are set during Refresh.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        remove_->setEnabled(row >= 0 && table_->item(row, 0) &&
                            bindings_.count(table_->item(row, 0)->data(Qt::UserRole).toInt()));
    });

    auto* entry = new QHBoxLayout;
    entry->addWidget(number_);
    entry->addWidget(device_, 1);
    entry->addWidget(bind_);
    entry->addWidget(remove_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel(
        QStringLiteral("The serial ports, and the port numbers bound to devices (bound ones "
                       "in bold). A binding\ngives a port number to any device, for example "
                       "the pseudo-terminal of a simulator."),
        this));
    all->addWidget(table_, 1);
    all->addLayout(entry);
    all->addWidget(error_);
    all->addWidget(buttons);
    Refresh();
    // Suggested after Refresh, so the initial bindings are already counted as used.
    number_->setValue(FreeNumber());
}

int PortBindingsDialog::FreeNumber() const {
    // Works on a copy, so merging the bindings leaves ports_ unchanged.
    PortMap shown = ports_;
    ReplaceBindings(shown, {}, bindings_);
    // If List gives no value, the list is empty and every number counts as free.
    const std::vector<PortEntry> all = shown.List().value_or(std::vector<PortEntry>{});
    const auto used = [&](int n) {
        return std::any_of(all.begin(), all.end(),
                           [n](const PortEntry& e) { return e.Number == n; });
    };
    // Searches 200 up to kLastPort - 1. For example, with 200 and 201 taken it returns 202; with
    // none free it falls back to 200.
    for (int n = kFirstSuggested; n < PortMap::kLastPort; ++n)
        if (!used(n))
            return n;
    return kFirstSuggested;
}

bool PortBindingsDialog::Bind(int number, const QString& device) {
    // BindingError's reason, if any, goes into the red label, and bindings_ is left unchanged.
    if (const auto why = BindingError(number, device.toStdString())) {
        error_->setText(QString::fromStdString(*why));
        return false;
    }
    error_->clear();
    // A number that is already bound gets the new device in place of its old one.
    bindings_[number] = device.toStdString();
    Refresh();
    number_->setValue(FreeNumber());
    return true;
}

void PortBindingsDialog::Remove(int number) {
    // Erasing a number that is not bound changes nothing but the refresh.
    bindings_.erase(number);
    Refresh();
}

void PortBindingsDialog::Refresh() {
    PortMap shown = ports_;
    ReplaceBindings(shown, {}, bindings_);
    const std::vector<PortChoice> choices = PortChoices(shown);
    // All rows are dropped and rebuilt, so the table always matches the merged map.
    table_->setRowCount(0);
    for (const PortChoice& c : choices) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* port = new QTableWidgetItem(QString::fromStdString(ComPortName(c.Number)));
        port->setData(Qt::UserRole, c.Number);
        auto* path = new QTableWidgetItem(QString::fromStdString(c.Detail));
        // Bound ports are shown in bold, as the label above the table explains.
        if (bindings_.count(c.Number)) {
            QFont bold = port->font();
            bold.setBold(true);
            port->setFont(bold);
            path->setFont(bold);
        }
        table_->setItem(row, 0, port);
        table_->setItem(row, 1, path);
    }
    table_->resizeColumnToContents(0);
    // The rebuild leaves no row chosen by the user, so Remove waits for a new selection.
    remove_->setEnabled(false);
}

}  // namespace vx
