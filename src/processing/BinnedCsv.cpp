/*
 * Writes a binned or interpolated set as CSV text with CRLF line ends. The heading row holds the
 * key's name, "count" or "interpolation", and the short heading of each channel column in
 * Windows-1252. Each record then gets one line with its key, its sample count or interpolation
 * name, and its channel values. Density, depth and oxygen concentrations are computed from the
 * record's salinity, temperature and pressure, and a missing value leaves an empty field.
 */
#include "processing/BinnedCsv.h"

#include <cmath>
#include <cstdio>

#include "data/Windows1252.h"
#include "seawater/SeriesEquations.h"
#include "text/ExportFormat.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";

// The key gets up to ten significant digits with trailing zeros dropped, so 12.5 is written
// "12.5".
void AppendKey(std::string& out, double key) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", key);
    out += text;
}

void AppendValue(std::string& out, double v, const ChannelInfo& info) {
    // The comma always comes first, so a missing value still keeps the field count of the line.
    out += ',';
    if (std::isfinite(v) && Present(v))
        AppendFixed(out, v, info.Decimals, '.');
}

}  // namespace

std::string BinnedCsv(Session& binned, const ChannelCatalogue& cat, const BinnedRows& rows) {
    const std::vector<Column> columns = ColumnSet(cat, binned);
    std::string out = rows.By == BinAxis::Depth ? "depth" : "pressure";
    out += rows.Interpolated ? ",interpolation" : ",count";
    for (const Column& c : columns)
        if (IsChannelColumn(c.Id))
            out += "," + ToWindows1252(c.Info.ShortHeading);
    out += kCrLf;

    MeasStore& st = binned.Store;
    // Series 1 becomes current, or -1 when there is no series line. The profile depths are
    // recomputed before the first row is written.
    st.CurrentSeries = st.RefCount >= 1 ? 1 : -1;
    RecomputeProfileDepths(binned);
    // Concentrations use the air pressure of series 1, else 760.0.
    const double air = st.RefCount >= 1 ? st.Ref(1).AirPressure : 760.0;
    const DerivedFlags& f = st.Flags();
    for (int i = 0; i < st.Count(); ++i) {
        const MeasRecord& r = st.RecordAt(i);
        // Rows beyond rows.Key fall back to the record's own pressure as their key.
        AppendKey(out, i < static_cast<int>(rows.Key.size()) ? rows.Key[i] : r.Pressure);
        out += ',';
        if (rows.Interpolated)
            out += InterpolationName(*rows.Interpolated);
        else
            AppendInteger(out, i < static_cast<int>(rows.Count.size()) ? rows.Count[i] : 0);
        for (const Column& c : columns) {
            // A concentration is computed only from a present saturation; otherwise it is kMissing
            // and ends up as an empty field.
            const auto concentration = [&](double saturation) {
                return Present(saturation) ? OxygenConcentrationAt(binned, saturation, r.Salinity,
                                                                   r.Temperature, r.Pressure, air)
                                           : kMissing;
            };
            switch (c.Id) {
                case ColumnId::Salinity:
                    AppendValue(out, r.Salinity, c.Info);
                    break;
                case ColumnId::Conductivity:
                    AppendValue(out, r.Conductivity, c.Info);
                    break;
                case ColumnId::Temperature:
                    AppendValue(out, r.Temperature, c.Info);
                    break;
                case ColumnId::OxSaturation:
                    AppendValue(out, st.Oxygen(i), c.Info);
                    break;
                case ColumnId::OxConcentration:
                    AppendValue(out, concentration(st.Oxygen(i)), c.Info);
                    break;
                case ColumnId::Optional1:
                    AppendValue(out, binned.Optional.Opt1(i), c.Info);
                    break;
                case ColumnId::Opt1Concentration:
                    AppendValue(out, concentration(binned.Optional.Opt1(i)), c.Info);
                    break;
                case ColumnId::Optional2:
                    AppendValue(out, binned.Optional.Opt2(i), c.Info);
                    break;
                case ColumnId::Opt2Concentration:
                    AppendValue(out, concentration(binned.Optional.Opt2(i)), c.Info);
                    break;
                case ColumnId::Density:
                    AppendValue(out,
                                MeasurementDensity(binned, r.Salinity, r.Temperature, r.Pressure),
                                c.Info);
                    break;
                case ColumnId::SoundVel:
                    // Sound velocity is written only when the set has it, and depth only for a
                    // record with a pressure.
                    AppendValue(out, f.HasSoundVel ? r.SoundVel : kMissing, c.Info);
                    break;
                case ColumnId::Depth:
                    AppendValue(out, Present(r.Pressure) ? MeasurementDepth(binned, i) : kMissing,
                                c.Info);
                    break;
                // Other column ids write nothing.
                default:
                    break;
            }
        }
        out += kCrLf;
    }
    return out;
}

}  // namespace vx
