/*
 * Builds the measurement list in one pass over a range of records, as Windows-1252 bytes with CR
 * LF line ends. ListBuilder first turns the options' range into record indices and, when flags are
 * to be written or used for hiding, gets the quality flags. It then writes either the standard
 * header, position lines, optional no-position note and heading, or the single MSDOS heading,
 * followed by one line per record. During the walk the session's current series is switched to
 * each record's own series for the derived values, and restored at the end. ListText keeps the
 * whole text in memory, while WriteList hands it to a replacement file in chunks.
 */
#include "export/ListExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/Windows1252.h"
#include "processing/QcFile.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kMmHgPerMbar = 0.7500616;

// Coordinates at or below -998 count as not set. The position lines skip a start or end pair when
// either of its coordinates is unset.
bool PositionDefined(double v) {
    return v > -998;
}

int Decimals(const ChannelInfo& e) {
    return e.Decimals;
}

// Appends T(x): the degree-minute text in Windows-1252 bytes.
void AppendDegreeMinute(std::string& out, double x, const char* letters, char sep, bool splitFields,
                        char fieldSep) {
    // The negated form also sends NaN here. Anything that is not within ±180 gets a fixed
    // placeholder text instead of degrees and minutes.
    if (!(x >= -180 && x <= 180)) {
        out += "     -           ";
        return;
    }
    // A tiny shift away from zero before truncating. For example, x = 58.9999999999 becomes about
    // 59.0000000083, so trunc gives 59 and about 0.0000005 minutes, instead of 58 degrees and
    // 59.99999999 minutes.
    x += x >= 0 ? 1.0 / 120000000 : -1.0 / 120000000;
    const double whole = std::trunc(x);
    // Degrees are written without a sign; the hemisphere letter at the end carries it: letters[0]
    // for zero and above, letters[1] below zero.
    AppendInteger(out, static_cast<long long>(std::fabs(whole)));
    // The split form gives three fields, e.g. "59; 12.3456; N" with ';'. The joined form uses the
    // Windows-1252 degree byte and an apostrophe: "59° 12.3456' N".
    if (splitFields) {
        out += fieldSep;
    } else {
        out += '\xB0';
    }
    out += ' ';
    AppendFixed(out, std::fabs(x - whole) * 60.0, 4, sep);
    if (splitFields) {
        out += fieldSep;
    } else {
        out += '\'';
    }
    out += ' ';
    out += x >= 0 ? letters[0] : letters[1];
}

// Follows which series a walk through the records is in. A record with Interval 0 keeps the
// current series. Any other record looks up the reference line starting at its measurement number
// and takes that series, or -1 when no line starts there.
struct SeriesTracker {
    int series;
    void Update(const MeasStore& st, const MeasRecord& r) {
        if (r.Interval == 0)
            return;
        series = -1;
        for (int k = 1; k <= st.RefCount; ++k)
            if (st.Ref(k).StartMeasNo == r.MeasNo) {
                series = k;
                break;
            }
    }
};

// Writes the list for one set of options. It keeps references to the session, store, catalogue,
// options and format, so these must outlive it. It also holds its own copy of the store's derived
// flags and the file base converted to Windows-1252, taken when it is constructed.
class ListBuilder {
  public:
    ListBuilder(Session& s, const ChannelCatalogue& cat, const ListOptions& o,
                const ExportFormat& f)
        : s_(s),
          st_(s.Store),
          cat_(cat),
          o_(o),
          f_(f),
          flags_(s.Store.Flags()),
          base1252_(ToWindows1252(s.Store.FileBase)) {}

    // Calls `flush` whenever the buffer has grown past `chunk` bytes; stops
    // when it returns false.
    template <typename Flush>
    void Build(std::string& out, std::size_t chunk, Flush flush) {
        // The range must be resolved first, because RunQc tests exactly first_..last_ and
        // NoPositionNote walks the same range.
        ResolveRange();
        // Flags are needed for the QC columns, which only the standard layout writes, and for
        // hiding, which both layouts do.
        if ((o_.QcFlags && !o_.Msdos) || o_.HideFlagged)
            RunQc();
        if (o_.Msdos) {
            MsdosHeading(out);
        } else {
            Header(out);
            Positions(out);
            if (o_.Teos10)
                NoPositionNote(out);
            Heading(out);
        }
        // The user's current series is saved here and put back after the loop, including when a
        // failed flush breaks the loop off.
        const int userSeries = st_.CurrentSeries;
        // The first record's series is looked up directly, since the walk may begin in the middle
        // of a series.
        SeriesTracker tracker{st_.SeriesOfRecord(first_)};
        for (int i = first_; i <= last_; ++i) {
            const MeasRecord& r = st_.RecordAt(i);
            // The tracker is advanced before the hide test. A hidden record that starts a series
            // therefore still switches the series for the records after it.
            tracker.Update(st_, r);
            if (o_.HideFlagged && Hidden(i))
                continue;
            // Derived values take the latitude, datum and salinity of the
            // record's own series.
            if (tracker.series >= 1)
                st_.CurrentSeries = tracker.series;
            if (o_.Msdos)
                MsdosLine(out, i, r, tracker.series);
            else
                DataLine(out, i, r, tracker.series);
            // With WriteList the buffer is written and cleared once it reaches the chunk size, and
            // a false return ends the walk early. ListText passes the largest size_t, so its
            // callback is never reached.
            if (out.size() >= chunk && !flush(out))
                break;
        }
        st_.CurrentSeries = userSeries;
    }

  private:
    void Sep(std::string& out) const { out += o_.Separator; }

    // With Series >= 1, First and Last are measurement numbers and are looked up as record
    // indices; otherwise they are already indices.
    void ResolveRange() {
        if (o_.Series >= 1) {
            first_ = st_.IndexOfMeasNo(o_.First);
            last_ = st_.IndexOfMeasNo(o_.Last);
        } else {
            first_ = o_.First;
            last_ = o_.Last;
        }
        // Both ends are clamped into the store, and last_ may end up at first_ - 1, meaning no
        // records. With 100 records, First 120 and Last 150 give 99..99. First 10 and Last 5 give
        // last 9, an empty range. An empty store gives 0..-1.
        first_ = std::clamp(first_, 0, std::max(st_.Count() - 1, 0));
        last_ = std::clamp(last_, first_ - 1, st_.Count() - 1);
    }

    bool SeriesExported(int k) const { return o_.Series < 1 || k == o_.Series; }

    // Writes the file line, then one line per exported series with interval, integration, air
    // pressure, reference salinity and chart datum. Each series line has the same six fields, even
    // where some of them stay empty.
    void Header(std::string& out) const {
        // Padded in characters: the Windows-1252 bytes are one each.
        std::string name = ToWindows1252(FileNameOnly(st_.FileBase));
        // The name is padded to at least eight characters, e.g. "cast" becomes "cast    ".
        if (name.size() < 8)
            name.resize(8, ' ');
        out += "From file: " + name;
        Sep(out);
        out += "Instrument no.:";
        Sep(out);
        AppendInteger(out, st_.Header.InstrumentNo);
        out += kCrLf;
        for (const char* h : {"Ser", "Interval (sec)", "Integration", "Air pressure", "Salinity",
                              "Chart Datum (dbar)"}) {
            out += h;
            Sep(out);
        }
        out += kCrLf;
        const std::string salinityUnit = ToWindows1252(cat_.Entry(ChannelEntry::Salinity).Unit);
        for (int k = 1; k <= st_.RefCount; ++k) {
            if (!SeriesExported(k))
                continue;
            const RefLine& l = st_.Ref(k);
            AppendInteger(out, k);
            Sep(out);
            AppendInteger(out, l.Interval);
            Sep(out);
            // Integration is written only when ModelIndex is above 0. A value of -1 writes Burst,
            // 0 writes no, -2 leaves the field empty, and any other value is written as a number.
            if (st_.Header.ModelIndex > 0) {
                if (l.Integration == -1)
                    out += "Burst";
                else if (l.Integration == 0)
                    out += "no";
                else if (l.Integration != -2)
                    AppendInteger(out, l.Integration);
            }
            Sep(out);
            // Air pressure is written only when bit 0 of HeaderOptions is set, as AirPressure
            // divided by kMmHgPerMbar with two decimals.
            if (st_.Header.HeaderOptions & 1)
                AppendFixed(out, l.AirPressure / kMmHgPerMbar, 2, f_.DecimalSeparator);
            Sep(out);
            // The reference salinity is shown only when density is computed without a salinity or
            // conductivity channel. A value at or below -900 counts as unset, and 35.0 is written
            // instead, followed by the salinity unit.
            if (flags_.DensityComputable && !flags_.HasSalOrCond) {
                AppendFixed(out, l.RefSalinity <= -900 ? 35.0 : l.RefSalinity,
                            Decimals(cat_.Entry(ChannelEntry::Salinity)), f_.DecimalSeparator);
                out += salinityUnit;
            }
            Sep(out);
            // The chart datum is written whenever it is set, whatever the channels.
            if (l.ChartDatum != 0)
                AppendFixed(out, l.ChartDatum, 3, f_.DecimalSeparator);
            out += kCrLf;
        }
    }

    // Fourteen fields, matching the Positions heading: series and point name; both coordinates as
    // degree-minute text; both split into degree, minute and letter fields; then both as decimal
    // degrees with five decimals and a letter.
    void PositionLine(std::string& out, int k, const char* point, double lat, double lon) const {
        const char sep = o_.Separator;
        AppendInteger(out, k);
        Sep(out);
        out += point;
        Sep(out);
        AppendDegreeMinute(out, lat, "NS", f_.DecimalSeparator, false, sep);
        Sep(out);
        AppendDegreeMinute(out, lon, "EW", f_.DecimalSeparator, false, sep);
        Sep(out);
        AppendDegreeMinute(out, lat, "NS", f_.DecimalSeparator, true, sep);
        Sep(out);
        AppendDegreeMinute(out, lon, "EW", f_.DecimalSeparator, true, sep);
        Sep(out);
        AppendFixed(out, std::fabs(lat), 5, f_.DecimalSeparator);
        Sep(out);
        out += lat > 0 ? 'N' : 'S';
        Sep(out);
        AppendFixed(out, std::fabs(lon), 5, f_.DecimalSeparator);
        Sep(out);
        out += lon > 0 ? 'E' : 'W';
        out += kCrLf;
    }

    // Position lines are written only when the GPS choice is on and the current series has a start
    // position. A series without a start gets no line, and one with a start but no end gets only
    // its Start line.
    void Positions(std::string& out) const {
        if (!o_.IncludeGps || !st_.SeriesHasStartPos())
            return;
        bool first = true;
        for (const char* h :
             {"Ser", "Point", "Text latitude", "Text longitude", "Deg", "Min", "Latitude", "Deg",
              "Min", "Longitude", "Decimal deg", "Latitude", "Decimal deg", "Longitude"}) {
            if (!first)
                Sep(out);
            out += h;
            first = false;
        }
        out += kCrLf;
        for (int k = 1; k <= st_.RefCount; ++k) {
            if (!SeriesExported(k))
                continue;
            const RefLine& l = st_.Ref(k);
            if (!PositionDefined(l.StartLat) || !PositionDefined(l.StartLon))
                continue;
            PositionLine(out, k, "Start:", l.StartLat, l.StartLon);
            if (!PositionDefined(l.EndLat) || !PositionDefined(l.EndLon))
                continue;
            // The midpoint longitude is the plain mean unless the track crosses 180°. Start 170
            // and end -160 give mean 5 and a difference of 330, so 180 is taken off, giving -175.
            // Start 179 and end -179 give 0, which becomes 180.
            double midLon = (l.StartLon + l.EndLon) / 2;
            if (std::fabs(l.StartLon - l.EndLon) > 180)
                midLon += midLon > 0 ? -180 : 180;
            PositionLine(out, k, "Mid:", (l.StartLat + l.EndLat) / 2, midLon);
            PositionLine(out, k, "End:", l.EndLat, l.EndLon);
        }
    }

    // The fields of DataLine must come in the same order, and under the same conditions, as these
    // headings; otherwise values end up under the wrong column names.
    void Heading(std::string& out) const {
        bool first = true;
        for (const Column& c : ColumnSet(cat_, s_)) {
            if (!first)
                Sep(out);
            out += ToWindows1252(c.Info.ShortHeading);
            first = false;
        }
        if (o_.Teos10)
            for (const char* h : {kAbsoluteSalinityHeading, kConservativeTemperatureHeading,
                                  kSigma0TextHeading, kBuoyancyHeading}) {
                Sep(out);
                out += ToWindows1252(h);
            }
        // The Dc/Uc column is written for any Series of 0 or more with WithUD set, and never for
        // -1 (all series).
        if (o_.Series >= 0 && o_.WithUD) {
            Sep(out);
            out += "Dc/Uc";
        }
        if (o_.QcFlags)
            for (const QcChannel c : qcChannels_) {
                Sep(out);
                out += std::string("QF:") + QcChannelKey(c);
            }
        if (o_.QcFlags) {
            Sep(out);
            out += "QF:worst";
        }
        out += kCrLf;
    }

    // The quality flags of every series the list reaches, with the
    // thresholds and the user's flags kept beside the set. Only the
    // channels the file has get a column, then the worst of them.
    void RunQc() {
        // Without flags from the caller, the tests run over the resolved range and the result is
        // kept in tested_. Otherwise qc_ keeps pointing at the caller's vector, as set by its
        // initializer.
        if (!o_.Qc) {
            tested_ = KeptSetQc(s_, first_, last_);
            qc_ = &tested_;
        }
        // The channel columns follow the first tested series' flags. With no series tested, only
        // QF:worst is written.
        for (const QcChannel c : kQcChannels)
            if (!qc_->empty() && qc_->front().Has(c))
                qcChannels_.push_back(c);
    }

    // The flags of the series holding record i, or nullptr.
    const SeriesQc* QcOf(int i) const { return SeriesQcAt(*qc_, i); }

    // Hidden and QcFields read qc_, which is set only once Build has called RunQc; both are called
    // only under the options that make Build do so. The sample index is the record index minus the
    // series' first record.
    bool Hidden(int i) const {
        const SeriesQc* qc = QcOf(i);
        return qc && qc->Hidden(i - qc->FirstRecord);
    }

    // The flag fields of record i: each channel's, then the worst; empty
    // where the record is in no series the tests ran on.
    void QcFields(std::string& out, int i) const {
        const SeriesQc* qc = QcOf(i);
        // The loop runs one step past the channels. With two channels, k is 0 and 1 for their
        // flags and 2 for the worst flag, giving three fields. Separators are written even without
        // flags, so the columns stay aligned.
        for (std::size_t k = 0; k <= qcChannels_.size(); ++k) {
            Sep(out);
            if (!qc)
                continue;
            const int sample = i - qc->FirstRecord;
            AppendInteger(
                out, k < qcChannels_.size() ? qc->Flag(qcChannels_[k], sample) : qc->Worst(sample));
        }
    }

    // "SA = SR (no position)" when a listed measurement has no place, with
    // the series concerned when others have one.
    void NoPositionNote(std::string& out) const {
        // Every listed record is checked, hidden ones too. Series numbers are collected once per
        // run of records, so a series is listed again only if it returns after another. With
        // series 1 placed and series 2 and 3 not, the note ends ": series 2, 3". When no record
        // has a place, the note has no numbers.
        std::string without;
        bool any = false, all = true;
        SeriesTracker tracker{st_.SeriesOfRecord(first_)};
        int noted = -2;
        for (int i = first_; i <= last_; ++i) {
            tracker.Update(st_, st_.RecordAt(i));
            if (MeasurementPlace(s_, i, tracker.series)) {
                all = false;
                continue;
            }
            any = true;
            if (tracker.series != noted && tracker.series >= 1) {
                without += (without.empty() ? "" : ", ") + std::to_string(tracker.series);
                noted = tracker.series;
            }
        }
        if (!any)
            return;
        out += kNoPositionNote;
        if (!all && !without.empty())
            out += ": series " + without;
        out += kCrLf;
    }

    // A value that is not Present leaves its field empty. The separators are always written, four
    // fields in all.
    void Teos10Fields(std::string& out, int i, int series) const {
        const Teos10Values v = MeasurementTeos10(s_, i, series);
        for (const double x : {v.SA, v.CT, v.Sigma0}) {
            Sep(out);
            if (Present(x))
                AppendFixed(out, x, 4, f_.DecimalSeparator);
        }
        Sep(out);
        // N2 is printed in exponent form, with each '.' replaced by the decimal separator:
        // 1.2345e-04 with ',' becomes 1,2345e-04.
        if (const double n2 = MeasurementBuoyancy(s_, i, series); Present(n2)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.4e", n2);
            for (char* c = text; *c; ++c)
                out += *c == '.' ? f_.DecimalSeparator : *c;
        }
    }

    // Oxygen concentration from a saturation, using the record's salinity, temperature and
    // pressure and the air pressure of the given series. The caller must pass a valid reference
    // line number.
    double Concentration(int series, const MeasRecord& r, double saturation) const {
        return OxygenConcentrationAt(s_, saturation, r.Salinity, r.Temperature, r.Pressure,
                                     st_.Ref(series).AirPressure);
    }

    // Saturation, and the concentration at the record's series (0 outside any series).
    void OxygenFields(std::string& out, int i, const MeasRecord& r, int series) const {
        const float saturation = st_.Oxygen(i);
        Value(out, saturation, cat_.Entry(ChannelEntry::Saturation));
        // Outside a valid series, 0 is written as the concentration; this field is never left
        // empty, unlike the concentration that follows an optional channel.
        const bool valid = series >= 1 && series <= st_.RefCount;
        Value(out, valid ? Concentration(series, r, saturation) : 0.0, cat_.OxConcentration);
    }

    void Value(std::string& out, double v, const ChannelInfo& e) const {
        Sep(out);
        AppendFixed(out, v, e.Decimals, f_.DecimalSeparator);
    }

    // Writes optional channel 0 or 1. When the flags mark that channel as OptOx or Rinko, a
    // concentration field follows, left empty outside a valid series.
    void OptionalChannel(std::string& out, int i, int series, const MeasRecord& r, int channel) {
        const float v = channel == 0 ? s_.Optional.Opt1(i) : s_.Optional.Opt2(i);
        Value(out, v, channel == 0 ? cat_.Optional1 : cat_.Optional2);
        const bool oxygen = channel == 0 ? (flags_.Opt1IsOptOx || flags_.Opt1IsRinko)
                                         : (flags_.Opt2IsOptOx || flags_.Opt2IsRinko);
        if (!oxygen)
            return;
        Sep(out);
        if (series >= 1 && series <= st_.RefCount)
            AppendFixed(
                out, Concentration(series, r, v),
                (channel == 0 ? cat_.Opt1OxConcentration : cat_.Opt2OxConcentration).Decimals,
                f_.DecimalSeparator);
    }

    void DateTimeFields(std::string& out, int i) const {
        Sep(out);
        const auto t = st_.DateTimeOf(i);
        // A record without date and time gets '-' in both the date and the time field, which keeps
        // the field count the same.
        if (!t) {
            out += '-';
            Sep(out);
            out += '-';
            return;
        }
        AppendDate(out, *t, f_);
        Sep(out);
        AppendTime(out, *t, f_);
    }

    void DataLine(std::string& out, int i, const MeasRecord& r, int series) {
        // The series number is whatever the tracker holds, and can be -1 when no series line was
        // found for the record.
        AppendInteger(out, series);
        Sep(out);
        AppendInteger(out, r.MeasNo);
        if (flags_.HasSalinity)
            Value(out, r.Salinity, cat_.Entry(ChannelEntry::Salinity));
        if (flags_.HasConductivity)
            Value(out, r.Conductivity, cat_.Entry(ChannelEntry::Conductivity));
        // Only a recorded temperature is written, so every field has its heading.
        if (flags_.HasTemperature)
            Value(out, r.Temperature, cat_.Entry(ChannelEntry::Temperature));
        if (flags_.HasOxygen)
            OxygenFields(out, i, r, series);
        if (flags_.HasOptionalFile) {
            if (flags_.HasOptional1 || flags_.HasOptional1Typed)
                OptionalChannel(out, i, series, r, 0);
            if (flags_.HasOptional2)
                OptionalChannel(out, i, series, r, 1);
        }
        if (flags_.DensityComputable)
            Value(out, MeasurementDensity(s_, r.Salinity, r.Temperature, r.Pressure), cat_.Density);
        if (flags_.HasSoundVel)
            Value(out, r.SoundVel, cat_.Entry(ChannelEntry::SoundVel));
        Value(out, MeasurementDepth(s_, i), cat_.Depth);
        DateTimeFields(out, i);
        // Positions are written with '.' as decimal separator whatever the format, and only while
        // the GPS display setting is on.
        if (flags_.HasPositions && s_.Settings.GpsDisplay) {
            const Position p = st_.PositionAt(i);
            Sep(out);
            AppendDegreeMinute(out, p.Lat, "NS", '.', false, o_.Separator);
            Sep(out);
            AppendDegreeMinute(out, p.Lon, "EW", '.', false, o_.Separator);
        }
        if (o_.Teos10)
            Teos10Fields(out, i, series);
        if (o_.Series >= 0 && o_.WithUD) {
            Sep(out);
            // Records up to and including TurnIndex count as down cast (1); later records count as
            // up cast (2).
            out += i <= s_.Sel.TurnIndex ? '1' : '2';
        }
        if (o_.QcFlags)
            QcFields(out, i);
        out += kCrLf;
    }

    // One heading field for the one salinity-or-conductivity field of the
    // lines: the channel whose values are written there.
    void MsdosHeading(std::string& out) const {
        // Picks conductivity only when there is conductivity but no salinity, the same choice
        // MsdosLine makes for its single field.
        const ChannelInfo& sc = !flags_.HasSalinity && flags_.HasConductivity
                                    ? cat_.Entry(ChannelEntry::Conductivity)
                                    : cat_.Entry(ChannelEntry::Salinity);
        const std::string fields[] = {"FileName",
                                      "Ser",
                                      "Meas ",
                                      sc.ShortHeading + " ",
                                      "Temp ",
                                      " %O2 ",
                                      cat_.OxConcentration.Unit,
                                      cat_.Density.Heading,
                                      "SounVel",
                                      cat_.Depth.Heading + "  ",
                                      "YYYY",
                                      "MM",
                                      "DD",
                                      "HH",
                                      "MM",
                                      "SS"};
        bool first = true;
        for (const std::string& field : fields) {
            if (!first)
                Sep(out);
            out += ToWindows1252(field);
            first = false;
        }
        out += kCrLf;
    }

    // Every MSDOS line has the same sixteen fields. Channels the file lacks are written as 0
    // rather than left out, and temperature is always written. The date comes from the record's
    // raw date bytes, with the year passed through YearOf.
    void MsdosLine(std::string& out, int i, const MeasRecord& r, int series) {
        out += base1252_;
        Sep(out);
        AppendInteger(out, series);
        Sep(out);
        AppendInteger(out, r.MeasNo);
        if (flags_.HasSalinity)
            Value(out, r.Salinity, cat_.Entry(ChannelEntry::Salinity));
        else if (flags_.HasConductivity)
            Value(out, r.Conductivity, cat_.Entry(ChannelEntry::Conductivity));
        else
            Value(out, 0, cat_.Entry(ChannelEntry::Salinity));
        Value(out, r.Temperature, cat_.Entry(ChannelEntry::Temperature));
        if (flags_.HasOxygen) {
            OxygenFields(out, i, r, series);
        } else {
            Value(out, 0, cat_.Entry(ChannelEntry::Saturation));
            Value(out, 0, cat_.OxConcentration);
        }
        Value(out,
              flags_.DensityComputable
                  ? MeasurementDensity(s_, r.Salinity, r.Temperature, r.Pressure)
                  : 0.0,
              cat_.Density);
        Value(out, flags_.HasSoundVel ? r.SoundVel : 0.0, cat_.Entry(ChannelEntry::SoundVel));
        Value(out, MeasurementDepth(s_, i), cat_.Depth);
        const DateBytes& d = r.Date;
        for (int v : {YearOf(d.Year), int(d.Month), int(d.Day), int(d.Hour), int(d.Minute),
                      int(d.Second)}) {
            Sep(out);
            AppendInteger(out, v);
        }
        out += kCrLf;
    }

    Session& s_;
    MeasStore& st_;
    const ChannelCatalogue& cat_;
    const ListOptions& o_;
    const ExportFormat& f_;
    const DerivedFlags flags_;
    const std::string base1252_;
    int first_ = 0, last_ = -1;
    std::vector<SeriesQc> tested_;  // when the caller gave no flags
    // Initialized from o_, which is declared earlier and therefore already bound when this runs.
    const std::vector<SeriesQc>* qc_ = o_.Qc;
    std::vector<QcChannel> qcChannels_;
};

}  // namespace

// Uses the joined form, so the field separator passed here is never written. The Windows-1252
// result is turned back into UTF-8.
std::string DegreeMinuteText(double x, const char* letters, char decimalSeparator) {
    std::string out;
    AppendDegreeMinute(out, x, letters, decimalSeparator, false, ';');
    return FromWindows1252(out);
}

std::string ListText(Session& s, const ChannelCatalogue& cat, const ListOptions& o,
                     const ExportFormat& f) {
    std::string out;
    // The chunk size is never reached, so the whole list stays in memory and is returned at once.
    ListBuilder(s, cat, o, f).Build(out, static_cast<std::size_t>(-1), [](std::string&) {
        return true;
    });
    return out;
}

FileResult WriteList(Session& s, const ChannelCatalogue& cat, const std::string& file,
                     const ListOptions& o, const ExportFormat& f) {
    // The list goes into a Replacement for the target file, and CommitOver puts it in place only
    // after writing and closing have succeeded.
    Replacement target(file);
    if (!target.Open())
        return FileResult::Fail(target.Error());
    std::string buffer;
    // The buffer is reserved at 128 KiB and flushed at 64 KiB. Each flush writes and clears it,
    // and a write failure stops the build. Whatever is left after the walk is written before
    // Close.
    buffer.reserve(1 << 17);
    ListBuilder(s, cat, o, f).Build(buffer, 1 << 16, [&](std::string& out) {
        const bool written = target.Write(out.data(), out.size());
        out.clear();
        return written;
    });
    target.Write(buffer.data(), buffer.size());
    if (!target.Close())
        return FileResult::Fail(target.Error());
    // An export replaces its file (after the user agreed): no backup.
    if (!target.CommitOver())
        return FileResult::Fail(target.Error());
    return {};
}

}  // namespace vx
