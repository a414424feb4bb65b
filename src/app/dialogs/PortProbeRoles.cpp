/*
 * Runs a serial-port probe dialog: one table row per port, one SerialProbeThread per row, and
 * three buttons that give the selected row a role. The probes start the first time the dialog is
 * shown, and a timer polls them every kRefreshMs. On each tick, finished probes propose a role for
 * their row and the cells are redrawn. Trace lines written on probe threads are queued to the
 * dialog's thread. done() stops and joins every probe, delivers the queued lines, and draws the
 * rows a last time. Assignments() then reads the roles and results, and RunAutoBaud wraps all of
 * this as one modal call.
 */
#include "app/dialogs/PortProbeRoles.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/AutoBaudDialog.h"

namespace vx {

namespace {

// The order must match both the header labels and the cells array in ShowRows; ColCount is the
// number of columns, seven.
enum Column { ColPort, ColSpeed, ColParity, ColCts, ColDsr, ColState, ColRole, ColCount };

}  // namespace

// ShowRows and GiveRole call item()->setText without checking for null, so every cell gets an item
// here. rows_ keeps the port order it is given.
AutoBaudDialog::AutoBaudDialog(std::vector<PortEntry> ports, ProbeSetup setup, Trace& log,
                           QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), log_(log) {
    setObjectName(QStringLiteral("dlgAutoBaud"));
    setWindowTitle(tr(kCaption));
    for (PortEntry& p : ports)
        rows_.push_back({std::move(p)});

    lvPorts_ = new QTableWidget(static_cast<int>(rows_.size()), ColCount, this);
    lvPorts_->setObjectName(QStringLiteral("lvPorts"));
    lvPorts_->setHorizontalHeaderLabels(
        {tr("Port"), tr("Speed"), tr("Parity"), tr("CTS"), tr("DSR"), tr("State"), tr("Role")});
    lvPorts_->verticalHeader()->hide();
    lvPorts_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPorts_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvPorts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column as wide as what it shows, so the device paths stay readable.
    lvPorts_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvPorts_->horizontalHeader()->setStretchLastSection(true);
    // Creates one empty item per cell so that later item(row, col) calls find something.
    for (int row = 0; row < lvPorts_->rowCount(); ++row)
        for (int col = 0; col < ColCount; ++col)
            lvPorts_->setItem(row, col, new QTableWidgetItem);
    // Before the probes start a row reads its port and "Searching".
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int row = static_cast<int>(i);
        lvPorts_->item(row, ColPort)->setText(QString::fromStdString(ProbePortName(rows_[i].Port)));
        lvPorts_->item(row, ColState)->setText(tr("Searching"));
    }
    // Selects the first row so the role buttons have a row to act on from the start; with no
    // ports, GiveRole finds no current row and does nothing.
    if (!rows_.empty())
        lvPorts_->selectRow(0);

    auto* btnInstr = new QPushButton(tr("Instrument"), this);
    btnInstr->setObjectName(QStringLiteral("btnInstr"));
    auto* btnAux = new QPushButton(tr("Aux"), this);
    btnAux->setObjectName(QStringLiteral("btnAux"));
    auto* btnNone = new QPushButton(tr("None"), this);
    btnNone->setObjectName(QStringLiteral("btnNone"));
    // Each button acts on whichever row is current when it is clicked.
    connect(btnInstr, &QPushButton::clicked, this, [this] { GiveRole(ProbeRole::Instr); });
    connect(btnAux, &QPushButton::clicked, this, [this] { GiveRole(ProbeRole::Aux); });
    connect(btnNone, &QPushButton::clicked, this, [this] { GiveRole(ProbeRole::None); });
    auto* roleButtons = new QHBoxLayout;
    roleButtons->addWidget(btnInstr);
    roleButtons->addWidget(btnAux);
    roleButtons->addWidget(btnNone);
    roleButtons->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* all = new QVBoxLayout(this);
    all->addWidget(lvPorts_);
    all->addLayout(roleButtons);
    all->addWidget(buttons);
    resize(720, 300);

    // Created stopped; StartProbes starts it once the probes are running.
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kRefreshMs);
    connect(Timer1_, &QTimer::timeout, this, &AutoBaudDialog::Timer1Timer);
}

// StopProbes returns at once if done() has already run it.
AutoBaudDialog::~AutoBaudDialog() {
    // Closed without done() (its parent went): the threads end before the
    // dialog does; trace lines still under way are dropped with it.
    StopProbes();
}

// started_ stops a second hide and show from starting a second set of probes.
void AutoBaudDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_)
        StartProbes();
}

// Probes are pushed in row order, so probes_[i] always belongs to rows_[i]. Every probe is built
// and given its callback before any of them is started.
void AutoBaudDialog::StartProbes() {
    started_ = true;
    for (const AutoBaudRow& row : rows_) {
        auto probe = std::make_unique<SerialProbeThread>(row.Port, setup_);
        // Called on the probe's thread: the line is handed to this thread.
        probe->Probe().OnLog = [this](std::string_view line) {
            QMetaObject::invokeMethod(
                this, [this, text = std::string(line)] { log_.Line(text); }, Qt::QueuedConnection);
        };
        probes_.push_back(std::move(probe));
    }
    for (auto& p : probes_)
        p->Start();
    Timer1_->start();
}

// Called from both done() and the destructor; stopped_ makes the second call do nothing.
void AutoBaudDialog::StopProbes() {
    if (stopped_)
        return;
    stopped_ = true;
    Timer1_->stop();
    // All are told first, so that they wind down together.
    for (auto& p : probes_)
        p->Abort();
    for (auto& p : probes_)
        p->Join();
    // The callbacks are cleared only after every thread has joined, so none is reset while a
    // thread could still call it.
    for (auto& p : probes_)
        p->Probe().OnLog = nullptr;
}

// True while at least one probe is still working; false when there are no probes.
bool AutoBaudDialog::Searching() const {
    return std::any_of(probes_.begin(), probes_.end(),
                       [](const auto& p) { return p->Probe().Working(); });
}

// ProposeRole runs for every finished probe on every tick, not only once. After that, every row is
// redrawn, and the timer stops once no probe is working.
void AutoBaudDialog::Timer1Timer() {
    for (std::size_t i = 0; i < probes_.size(); ++i) {
        const SerProbe& probe = probes_[i]->Probe();
        if (!probe.Working())
            ProposeRole(rows_, i, probe.Kind());
    }
    ShowRows();
    if (!Searching())
        Timer1_->stop();
}

void AutoBaudDialog::ShowRows() {
    // Before StartProbes, probes_ is empty, so nothing is drawn and each row keeps its port and
    // "Searching".
    for (std::size_t i = 0; i < probes_.size() && i < rows_.size(); ++i) {
        const AutoBaudCells c = RowCells(rows_[i].Port, probes_[i]->Probe(), rows_[i].Role);
        // Pointers in column-enum order, so cells[col] is the text for column col.
        const std::string* cells[] = {&c.Port, &c.Speed, &c.Parity, &c.Cts,
                                      &c.Dsr,  &c.State, &c.Role};
        for (int col = 0; col < ColCount; ++col) {
            QTableWidgetItem* item = lvPorts_->item(static_cast<int>(i), col);
            const QString text = QString::fromStdString(*cells[col]);
            // A cell is written only when its text differs, so most cells are left alone on each
            // tick.
            if (item->text() != text)
                item->setText(text);
        }
    }
}

// Every row's Role cell is rewritten, not just the selected one, because SetRole receives the
// whole of rows_.
void AutoBaudDialog::GiveRole(ProbeRole role) {
    const int row = lvPorts_->currentRow();
    if (row < 0)
        return;
    SetRole(rows_, static_cast<std::size_t>(row), role);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        lvPorts_->item(static_cast<int>(i), ColRole)
            ->setText(QString::fromLatin1(ProbeRoleName(rows_[i].Role)));
}

// Logs "Cancel" for any result other than Accepted, then "Close" in every case. The probes are
// stopped before anything else, so no new lines or results arrive. The MetaCall events posted by
// the OnLog callbacks are then delivered, so their lines reach the log before "Close finished".
void AutoBaudDialog::done(int result) {
    if (result != QDialog::Accepted)
        log_.Line("dlgAutoBaud.Cancel");
    log_.Line("dlgAutoBaud.Close");
    StopProbes();
    // The probes' last trace lines are still on their way to this thread.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    ShowRows();
    log_.Line("dlgAutoBaud.Close finished");
    QDialog::done(result);
}

// Gives one entry per row, in row order. Speed and Parity keep their defaults, 0 and ' ', when the
// probe was still working or, if the dialog was never shown, no probe exists.
std::vector<ProbeAssignment> AutoBaudDialog::Assignments() const {
    std::vector<ProbeAssignment> out;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ProbeAssignment a;
        a.Port = rows_[i].Port.Number;
        a.Role = rows_[i].Role;
        // A probe still at work when the dialog closed has found nothing.
        if (i < probes_.size() && !probes_[i]->Probe().Working()) {
            a.Speed = static_cast<int>(probes_[i]->Probe().Speed());
            a.Parity = probes_[i]->Probe().Parity();
        }
        out.push_back(a);
    }
    return out;
}

// stable_partition moves the entry whose Number equals firstPort to the front and keeps the others
// in order. For example, ports 1, 2, 3 with firstPort 3 become 3, 1, 2; if no port matches, the
// order stays as given. Any result other than Accepted gives nullopt.
std::optional<std::vector<ProbeAssignment>> RunAutoBaud(QWidget* parent,
                                                        const std::vector<PortEntry>& ports,
                                                        int firstPort, Trace& log) {
    std::vector<PortEntry> ordered = ports;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [firstPort](const PortEntry& p) { return p.Number == firstPort; });
    AutoBaudDialog dlg(std::move(ordered), ProbeSetup{}, log, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Assignments();
}

}  // namespace vx
