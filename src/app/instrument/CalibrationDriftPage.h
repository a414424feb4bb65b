// The Drift page of "Calibrate from raw data": the readings of the three
// reference rows at the bath temperatures of a group, their drift and
// distribution fits, the drift files, the graphs of the fits and the write
// of a row's coefficients into the instrument's sensor list.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibration/DriftCal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vx {

class CalibrationDriftPage : public QWidget {
    Q_OBJECT
  public:
    using CodeValues = std::vector<std::pair<std::string, std::string>>;
    struct Hooks {
        std::function<std::string()> Instrument;
        std::function<void(const std::string&)> SetInstrument;
        // Saves the text under a name proposed from the prefix; opens a file
        // of the prefix and gives its path and text.
        std::function<void(const char* prefix, const std::string& text)> SaveFile;
        std::function<std::optional<std::pair<std::string, std::string>>(const char* prefix)>
            OpenFile;
        std::function<void(const CodeValues&)> Write;
        std::function<void(const QString& title, const cal::QuadraticFit& fit)> ShowGraph;
        std::function<void(const QString& message)> Refuse;
    };

    CalibrationDriftPage(Hooks hooks, QWidget* parent = nullptr);

    const cal::DriftTable& Table() const { return table_; }
    cal::DriftGroup Group() const { return group_; }
    const cal::DriftFits& Fits() const { return fits_; }
    void SetWriteEnabled(bool on);

    // "Calc": the four fits of the group.
    void Calc();

  private:
    void ShowGrid();
    void CommitCell(int row, int column);
    void MoveToValueCell(int row, int column, int previousRow, int previousColumn);
    void SetGroup(cal::DriftGroup group);
    void ShowFit(QLineEdit* const (&fields)[3], const cal::QuadraticFit& fit);
    void SaveDriftFile();
    void OpenDriftFile();
    void WriteRow();
    void Graph(bool firstRow, bool distribution);

    Hooks hooks_;
    cal::DriftTable table_;
    cal::DriftGroup group_ = cal::DriftGroup::Low;
    cal::DriftFits fits_;
    QTableWidget* grid_;
    QLabel* headings_[5];
    QRadioButton *rbLow_, *rbHigh_;
    QRadioButton *rbHighReading_, *rbLowReading_;
    QLineEdit* drift1_[3];
    QLineEdit* ford1_[3];
    QLineEdit* drift2_[3];
    QLineEdit* ford2_[3];
    QLabel* driftLabels_[2][3];
    QLabel* fordLabels_[2][3];
    QPushButton* btnWrite_;
    bool showing_ = false;
};

}  // namespace vx
