#include "multigraph/MultigraphTexts.h"

#include "data/FileNames.h"
#include "export/ExportFormat.h"
#include "multigraph/CurveValues.h"
#include "views/LegendText.h"

namespace vx {

std::string MultigraphCaption(const Session& s) {
    std::string out = "Multigraph - " + InstrumentText(s) + " Ref: ";
    AppendInteger(out, s.Store.Header.InstrumentNo);
    out += " - ";
    if (!s.Store.FileBase.empty())
        out += FileNameOnly(SetFilePath(s.Store.FileBase, ".VX8"));
    return out;
}

std::string ValueFieldText(double value, int decimals, char separator) {
    std::string out;
    if (IsPlottable(value))
        AppendFixed(out, value, decimals, separator);
    return out;
}

std::string GraphBaseItem(GraphBase base, const ChannelCatalogue& cat, const TimeUnitChoice& unit) {
    if (base == GraphBase::Time)
        return "Time (" + unit.Name + ")";
    return cat.Depth.Heading + " (" + cat.Depth.Unit + ")";
}

std::string DisplayedRangeText(const Session& s) {
    static constexpr std::string_view kPrefix = "Data displayed from";
    for (std::string& line : LegendLines(s, ViewState{}))
        if (line.starts_with(kPrefix))
            return std::move(line);
    return std::string(kPrefix) + ": ";
}

}  // namespace vx
