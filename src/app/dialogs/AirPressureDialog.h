// "Update barometric pressure": the air pressure of each series of the open
// file (in mbar or mm Hg), and for instruments that measure neither
// salinity nor conductivity also its salinity and chart datum. OK stores
// the cells that convert and saves the series lines.
#pragma once

#include <QDialog>
#include <map>
#include <utility>

#include "data/Session.h"

class QTableWidget;
class QTableWidgetItem;

namespace vx {

class AirPressureDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Update barometric pressure";
    static constexpr const char* kCaptionWithSalinity =
        "Update barometric pressure / salinity / Chart Datum (dbar)";

    // `mbar`: the millibar setting; `salinityDecimals`: of the salinity channel.
    AirPressureDialog(Session& s, bool mbar, int salinityDecimals, QWidget* parent = nullptr);

    void accept() override;

  private:
    enum Column { Ser, First, Date, Time, Pressure, Salinity, ChartDatum, Columns };
    void Fill();
    // An edited cell re-shown formatted, or the stored value when it does not convert.
    void Reformat(QTableWidgetItem* item);
    QString Shown(int series, int column) const;

    Session& s_;
    bool mbar_;
    int salinityDecimals_;
    bool withSalinity_;  // the salinity and chart datum columns
    QTableWidget* grid_;
    bool filling_ = false;
    // The values the user has typed, by cell: only these are stored, and as
    // typed, so that neither a value shown rounded nor a typed one is
    // written back rounded.
    std::map<std::pair<int, int>, double> typed_;
};

// The menu text for the open file.
const char* BarPressMenuText(const Session& s);

// The menu command (the caller has checked that a file is open). True when
// the series lines were saved; the caller then recomputes the pressure-
// corrected optional oxygen values.
bool RunBarPressDialog(QWidget* parent, Session& s, bool mbar, int salinityDecimals);

}  // namespace vx
