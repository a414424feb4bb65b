// "Remove spikes": a range of measurements of a file on disk is
// replaced, channel by channel, by a straight line between the last good
// measurement before the range and the first good one after it.
#pragma once

#include <functional>
#include <string>

#include "data/ChannelCatalogue.h"
#include "data/FileSet.h"
#include "seawater/DerivedChannels.h"

namespace vx {

inline constexpr const char* kSpikeDialogCaption = "Delete measurements from file";
inline constexpr const char* kProcessFilePrefix = "Process file: ";
inline constexpr const char* kSelectFileTitle = "Select file";
inline constexpr const char* kFirstToDeleteLabel = "First measurement to delete:";
inline constexpr const char* kLastToDeleteLabel = "Last measurement to delete:";
inline constexpr const char* kDeleteValuesFromLabel = "Delete vales from";  // sic
inline constexpr const char* kOxygenSaturationLabel = "Oxygen saturation";
inline constexpr const char* kAllValuesLabel = "All values";
inline constexpr const char* kPositionLabel = "Position";
inline constexpr const char* kInvalidDataEntered = "Invalid data entered.";

struct SpikeCheckBox {
    std::string Label;
    bool Checked = false;
    bool Enabled = true;
};

// The dialog DeleteDialog without its widgets.
struct SpikeForm {
    std::string Caption = kSpikeDialogCaption;
    std::string FirstText;  // Edit1: first measurement number to delete
    std::string LastText;   // Edit2: last measurement number to delete
    SpikeCheckBox Sal;      // cbSal: salinity and conductivity
    SpikeCheckBox Cond;     // cbCond: the salinity box's twin, always disabled
    SpikeCheckBox Temp;     // cbTemp
    SpikeCheckBox Ox;       // cbOx
    SpikeCheckBox Opt1;     // cbOpt1
    SpikeCheckBox Opt2;     // cbOpt2
    SpikeCheckBox Svel;     // cbSvel
    SpikeCheckBox Depth;    // cbDepth: the pressure field
    SpikeCheckBox All{kAllValuesLabel};
    SpikeCheckBox Pos{kPositionLabel, false, false};  // enabled by unticking "All values"

    // A box counts as selected when it or "All values" is ticked.
    bool Selected(const SpikeCheckBox& box) const { return box.Checked || All.Checked; }
};

// The dialog as shown for the open file: caption "Process file: " + the
// file name, boxes labelled with the file's channel headings, nothing ticked.
SpikeForm SpikeFormFor(const ChannelCatalogue& cat, const Session& s, const std::string& fileName);

// "All values" clicked: ticks or unticks every channel box with it and
// enables "Position" only when it is unticked.
void SetAllValues(SpikeForm& form, bool checked);
// The salinity box drives its disabled conductivity twin.
void SetSalinity(SpikeForm& form, bool checked);

// A text that is not an integer counts as 0.
int MeasNoOfText(const std::string& text);

// Repairs the form's range of the file set `base` in place (main
// file and the ".OX2", ".OP2", ".GP2" companions the file has), record by
// record; unselected fields keep their bytes. The store must hold that file
// set (it supplies record indices, series starts and channel flags); when it
// holds another one, `base` is opened first. A bad range shows the error
// box kInvalidDataEntered, changes nothing and fails with that text; file
// errors fail with the file layer's text (not shown).
FileResult RemoveSpikesInFile(Session& s, const std::string& base, const SpikeForm& form);

// The menu command "Remove spikes...": closes the displayed file, asks for
// a file ("Select file"), opens it (converting older versions), shows the
// form through `showDialog` (false: Cancel) and applies it. The store is
// left empty and the file is not reopened.
CommandResult RemoveSpikesCommand(Session& s, ChannelCatalogue& cat,
                                  const std::function<bool(SpikeForm&)>& showDialog);

}  // namespace vx
