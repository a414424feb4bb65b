// LiveGraphDialog "Turbidity": the turbidity of the last day of up to ten
// moored stations, read from the data files their reads wrote, one line
// each, with the newest turbidity, depth and supply voltage beside it.
#pragma once

#include <QDialog>
#include <vector>

#include "data/Interfaces.h"
#include "stations/StationTable.h"

class QCustomPlot;
class QCPGraph;
class QLabel;
class QWidget;

namespace vx {

class LiveGraphDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxSlots = 10;
    static constexpr double kWindowDays = 1.0;

    // `table` is the station reader's; it must outlive the window.
    LiveGraphDialog(const Clock& clock, const StationTable& table, QWidget* parent = nullptr);
    ~LiveGraphDialog() override;

    // Adds the station (and, for a reference, every active slave) and shows the window.
    void OpenFor(int station);
    // False when the station is shown already or every slot is taken.
    bool AddStation(int station);
    // Reads every slot's files again (after each completed read).
    void RefreshAll();
    // How turbidity is named (0 FTU, 1 NTU).
    void SetTurbUnit(int unit) { turbUnit_ = unit; }

    int SlotCount() const { return static_cast<int>(slots_.size()); }
    int SlotStation(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).Station; }
    QCPGraph* SlotGraph(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).Graph; }
    // The slot's "Turb: ", "Depth: " and "Voltage: " labels (0, 1, 2) and its name (3).
    QLabel* SlotLabel(int slot, int which) const;
    QCustomPlot* Plot() const { return plot_; }

    // The colour of a slot's line.
    static QColor SlotColour(int slot);

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    struct Slot {
        int Station = -1;
        QCPGraph* Graph = nullptr;
        QWidget* Dot = nullptr;
        QLabel *Name = nullptr, *Turb = nullptr, *Depth = nullptr, *Voltage = nullptr;
        bool Placeholder = false;  // the single point (now, 0) of an empty series
    };
    void RefreshSlot(Slot& s);
    void UpdateAxes();
    void FreeSlots();

    const Clock& clock_;
    const StationTable& table_;
    QCustomPlot* plot_;
    QWidget* panel_;
    std::vector<Slot> slots_;
    int turbUnit_ = 0;
};

}  // namespace vx
