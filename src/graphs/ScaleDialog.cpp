#include "graphs/ScaleDialog.h"

#include "graphs/ChartTitles.h"
#include "graphs/ScaleText.h"

namespace vx {
namespace {

using Q = Quantity;

// Depth and sound velocity show whole numbers, the others one decimal. The
// shown values are widened by just under half a unit of the last digit so
// that the rounded numbers still enclose the data.
bool WholeNumbers(Quantity q) {
    return q == Q::Depth || q == Q::SoundVel;
}

double Tolerance(Quantity q) {
    return WholeNumbers(q) ? 0.9 : 0.09;
}

// Fields that are emptied, not only disabled, when the file lacks the channel.
bool EmptiedWhenAbsent(Quantity q) {
    return q != Q::Depth && q != Q::Salinity && q != Q::Conductivity && q != Q::Temperature;
}

std::string OptionalLabel(const ChannelInfo& e, bool present, const char* fallback) {
    return present && !e.ShortHeading.empty() ? e.ShortHeading : fallback;
}

std::string LabelOf(Quantity q, const Session& s, const ChannelCatalogue& cat,
                    const QuantityPresence& has) {
    const std::string& oxUnit = cat.OxConcentration.Unit;
    switch (q) {
        case Q::Depth:
            return s.Store.Flags().IsAirPressure ? "Air pressure" : "Depth";
        case Q::Salinity:
            return "Salinity";
        case Q::Conductivity:
            return "Conductivity";
        case Q::Temperature:
            return "Temperature";
        case Q::OxygenSat:
            return "Oxygen sat.%";
        case Q::OxygenConc:
            return "Oxygen " + oxUnit;
        case Q::Optional1:
            return OptionalLabel(cat.Optional1, has[Q::Optional1], "Option 1");
        case Q::Optional1Conc:
            return "Opt1 Ox " + oxUnit;
        case Q::Optional2:
            return OptionalLabel(cat.Optional2, has[Q::Optional2], "Option 2");
        case Q::Optional2Conc:
            return "Opt2 Ox " + oxUnit;
        case Q::Density:
            return DensityHeading(s);
        case Q::SoundVel:
            return "SoundVel";
        case Q::AbsoluteSalinity:
        case Q::ConservativeTemperature:
        case Q::Sigma0:
        case Q::BuoyancyFrequency:
            break;  // no rows: their charts follow their points
    }
    return {};
}

}  // namespace

ScaleDialog::ScaleDialog(Session& s, const ChannelCatalogue& cat, Scaling& scaling,
                         char decimalSeparator)
    : s_(s), cat_(cat), scaling_(scaling), separator_(decimalSeparator) {
    for (std::size_t k = 0; k < kScaledQuantityCount; ++k)
        rows_[k].Of = kScaleFieldOrder[k];
}

ScaleRow& ScaleDialog::Row(Quantity q) {
    for (ScaleRow& r : rows_)
        if (r.Of == q)
            return r;
    return rows_[0];
}

void ScaleDialog::SetTexts(Quantity q, std::string minText, std::string maxText) {
    ScaleRow& r = Row(q);
    r.MinText = std::move(minText);
    r.MaxText = std::move(maxText);
}

void ScaleDialog::Show() {
    atShow_ = scaling_;
    if (scaling_.Manual)
        ChooseManual();
    else
        ChooseAuto();
}

void ScaleDialog::ChooseAuto() {
    scaling_.Manual = false;
    // Without a file the automatic values are the defaults.
    scaling_.Values = AutomaticRanges(s_);
    Fill(false);
}

void ScaleDialog::ChooseManual() {
    scaling_.Manual = true;
    Fill(true);
}

void ScaleDialog::Fill(bool editable) {
    showingDefaults_ = !FileDisplayed(s_);
    const QuantityPresence has = PresenceOf(s_.Store.Flags());
    for (ScaleRow& r : rows_) {
        const bool present = showingDefaults_ || has[r.Of];
        r.Label = LabelOf(r.Of, s_, cat_, has);
        r.LabelEnabled = present;
        r.Enabled = editable && present;
        if (!present && EmptiedWhenAbsent(r.Of)) {
            r.MinText.clear();
            r.MaxText.clear();
            continue;
        }
        const MinMax v = scaling_.Values[r.Of];
        const int decimals = WholeNumbers(r.Of) ? 0 : 1;
        const double widen = WholeNumbers(r.Of) ? 0.499 : 0.0499;
        r.MinText = FixedText(v.Min - widen, decimals, separator_);
        r.MaxText = FixedText(v.Max + widen, decimals, separator_);
    }
}

bool ScaleDialog::Ok() {
    if (!scaling_.Manual)
        return false;
    const RangeValues data = showingDefaults_ ? scaling_.Values : AutomaticRanges(s_);
    RangeValues typed = data;
    bool encloses = true;
    for (const ScaleRow& r : rows_) {
        // A disabled field cannot have been edited: its bound stays the data's.
        if (!r.Enabled)
            continue;
        const double tolerance = Tolerance(r.Of);
        if (const auto v = NumberOfText(r.MinText)) {
            typed[r.Of].Min = *v;
            encloses = encloses && data[r.Of].Min + tolerance > *v;
        }
        if (const auto v = NumberOfText(r.MaxText)) {
            typed[r.Of].Max = *v;
            encloses = encloses && *v > data[r.Of].Max - tolerance;
        }
    }
    scaling_.Values = typed;
    if (encloses || showingDefaults_)
        return false;
    s_.Ui().Message(BoxKind::Warning, "Warning", kOutsideGraphWarning);
    return true;
}

void ScaleDialog::Cancel() {
    // Choosing "Auto" already replaced the values: the typed ones come back
    // with the mode.
    scaling_ = atShow_;
}

}  // namespace vx
