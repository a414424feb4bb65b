// "Adjust measurement values": offsets added to the channels of all or of
// the selected measurements, optionally re-deriving salinity and sound
// velocity from the new temperature and pressure.
#pragma once

#include <QDialog>
#include <array>

#include "data/ChannelCatalogue.h"
#include "seawater/DerivedChannels.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vx {

class OffsetDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Adjust measurement values";

    OffsetDialog(const Session& s, const ChannelCatalogue& cat, QWidget* parent = nullptr);

    // OK converts all eight offsets; one that is no number keeps the
    // dialog open (the field is focused, no message).
    void accept() override;
    // Valid after OK.
    const AdjustOffsets& Offsets() const { return offsets_; }

  private:
    enum Field { Sal, Cond, Temp, Ox, Svel, Press, Opt1, Opt2, FieldCount };
    void Follow(bool autoTicked);

    const Session& s_;
    std::string heading1_, heading2_;
    std::array<QLineEdit*, FieldCount> edits_{};
    std::array<QLabel*, FieldCount> labels_{};
    QCheckBox* auto_;
    QRadioButton* all_;
    QRadioButton* selected_;
    AdjustOffsets offsets_;
};

// The menu command: without a file "No file opened"; else the dialog, then
// the save dialog and the adjustment (AdjustMeasurements).
CommandResult RunAdjustDialog(QWidget* parent, Session& s, const ChannelCatalogue& cat);

}  // namespace vx
