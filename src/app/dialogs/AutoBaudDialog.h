// "Find communication speed": one probe per serial port, all at once, each
// on its own thread; a row per port shows how far its probe is and what it
// found, and the user gives ports the roles "Instr" and "Aux". The rows are
// refreshed from the probes' atomic state by a 100 ms timer; their trace
// lines reach the trace by queued calls. OK and Cancel abort the probes
// that still work and wait for their threads to end.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "app/dialogs/PortProbeRoles.h"
#include "app/dialogs/AutoBaudRows.h"
#include "link/SerialProbe.h"

class QPushButton;
class QTableWidget;
class QTimer;

namespace vx {

class AutoBaudDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Find communication speed";
    static constexpr int kRefreshMs = 100;

    // The probes start when the dialog is first shown.
    AutoBaudDialog(std::vector<PortEntry> ports, ProbeSetup setup, Trace& log,
                 QWidget* parent = nullptr);
    ~AutoBaudDialog() override;

    // Every row: its port, the speed and parity found (0 and ' ' when
    // nothing answered) and its role.
    std::vector<ProbeAssignment> Assignments() const;
    // A probe is still at work.
    bool Searching() const;
    // OK and Cancel: the probes are stopped and their results taken.
    void done(int result) override;

  public slots:
    // The 100 ms refresh: rows rewritten, roles proposed, the timer stopped
    // once no probe works.
    void Timer1Timer();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void StartProbes();
    void StopProbes();
    void GiveRole(ProbeRole role);
    void ShowRows();

    ProbeSetup setup_;
    Trace& log_;
    std::vector<AutoBaudRow> rows_;
    std::vector<std::unique_ptr<SerialProbeThread>> probes_;
    bool started_ = false;
    bool stopped_ = false;
    QTableWidget* lvPorts_;
    QTimer* Timer1_;
};

}  // namespace vx
