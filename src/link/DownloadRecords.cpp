// The download's date, header and data lines: the series they start, the
// instrument type they name (asked for when it does not read) and the
// records their values go to.
#include <algorithm>
#include <cmath>

#include "Download.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "equations/Pss78.h"

namespace vx {

namespace {

// The ASCII flow-control characters. XOFF pauses the instrument while a dialog waits for the user;
// XON lets it send again.
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

// Clamps to 0..255, so -3 gives 0 and 300 gives 255.
uint8_t DateByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The channel-1 and channel-2 bits of an optional-channel code.
struct OptionalBits {
    // Both are zero when the code is not an optional-channel code.
    int32_t First = 0, Second = 0;
};
// Case matters here: 'P' and 'p' are different codes. 'P' has no channel-2 bit, so in DataLine its
// first value takes channel 1.
OptionalBits BitsOfCode(char a, char b) {
    if (a != 'O')
        return {};
    switch (b) {
        case 'P':
            return {ch::Optional1, 0};
        case 'T':
            return {ch::Opt1Turbidity, ch::Opt2Turbidity};
        case 'F':
            return {ch::Opt1Fluorescence, ch::Opt2Fluorescence};
        case 'p':
            return {ch::Opt1OpticalOx, ch::Opt2OpticalOx};
        case 'S':
            return {ch::Opt1OS, ch::Opt2OS};
        default:
            return {};
    }
}

}  // namespace

// Parses a date line into the pending date, interval, position and time zone, which NewRecord uses
// for the next series it starts. Only an interactive call can start a series.
void Download::DateLine(const std::string& line, bool interactive) {
    // Stays -999 unless the line says GMT, which gives 0.
    timeZone_ = -999;
    // Outside live mode an earlier date error is kept, so it still counts below until the dialog
    // clears it.
    if (request_.Live)
        dateError_ = false;
    // Phase2 compares later date lines with this one to skip lines that a resumed satellite link
    // sends again.
    lastDateLine_ = line;
    const dump::DateLine d = dump::ParseDateLine(line);
    if (d.DateError)
        dateError_ = true;
    if (d.Gmt)
        timeZone_ = 0;
    pendingPos_ = d.HasPosition ? LatLon{d.Latitude, d.Longitude} : LatLon{};
    int year = d.Year, month = d.Month, day = d.Day;
    int hour = d.Hour, minute = d.Minute, second = d.Second;
    int interval = d.Interval;

    if (interactive && dateError_ && !request_.Live && !request_.Silent) {
        Send(std::string_view(&kXoff, 1));
        const CivilDateTime now = DecodeDateTime(s_.Time().Now());
        DateLineForm form;
        form.Line = line;
        // The dialog shows the measurement number that comes next: 1 before any number was read.
        form.NextMeasNo = anyNumber_ ? lastNo_ + 1 : 1;
        // The fields are prefilled with the current time, with the year as two digits.
        form.Year = std::to_string(now.Year % 100);
        form.Month = std::to_string(now.Month);
        form.Day = std::to_string(now.Day);
        form.Hour = std::to_string(now.Hour);
        form.Minute = std::to_string(now.Minute);
        form.Second = std::to_string(now.Second);
        ui_.DateLineDialog(form);
        // Falls back on text that does not read, is not finite, or exceeds 1e6 in size; for
        // example, "abc" for the hour gives 0.
        const auto number = [](const std::string& text, int fallback) {
            double v = 0;
            if (!dump::ReadNumber(text, v) || !std::isfinite(v) || std::fabs(v) > 1e6)
                return fallback;
            return static_cast<int>(v);
        };
        // Wraps any value into 0..m-1, so an hour of -1 gives 23 and an hour of 25 gives 1.
        const auto positive = [](int v, int m) { return ((v % m) + m) % m; };
        year = positive(number(form.Year, 97), 100);
        // Clamps and then maps 0 to 1, so a month of 13 gives 12 and -5 gives 1.
        month = std::clamp(number(form.Month, 1), 0, 12);
        month = month == 0 ? 1 : month;
        day = std::clamp(number(form.Day, 1), 0, 31);
        day = day == 0 ? 1 : day;
        hour = positive(number(form.Hour, 0), 24);
        minute = positive(number(form.Minute, 0), 60);
        second = positive(number(form.Second, 0), 60);
        // The interval in seconds: "2" with Minutes ticked gives 120, and an unreadable entry
        // gives 5.
        interval = number(form.Interval, 5) * (form.Minutes ? 60 : 1);
        dateError_ = false;
        Send(std::string_view(&kXon, 1));
    }

    pendingDate_ = DateBytes{DateByte(year), DateByte(month),  DateByte(day),
                             DateByte(hour), DateByte(minute), DateByte(second)};
    const bool known = interval != dump::kUnknownInterval;
    // A date error or an unknown interval gives 5 seconds. The clamp keeps the value in range for
    // the int16_t casts in NewRecord.
    pendingInterval_ = dateError_ || !known ? 5 : std::clamp(interval, -32768, 32767);
    // dateParsed_ is set only when the interval is known, so Phase1 calls HeaderPhaseDone only
    // after a date line with an interval and a completed header.
    if (interactive && !dateError_) {
        newSeries_ = true;
        if (known) {
            dateParsed_ = true;
            dateJustParsed_ = true;
        }
    }
    // In live mode every date line asks for the type again, so HeaderPhaseDone waits for the next
    // header line.
    if (request_.Live) {
        headerDone_ = false;
        typeFlags_ = 0;
        typeKnown_ = false;
    }
}

// The first header line, or any line while the type is still unknown, reads the type word. Every
// header line updates the air pressure, the integration and the prefetch state.
void Download::HeaderLine(const std::string& line) {
    const bool first = !anyHeader_ || !typeKnown_;
    const dump::HeaderLine h = dump::ParseHeaderLine(line, first);
    if (first) {
        typeFlags_ = 13;
        std::string word = h.TypeWord;
        // "REF" marks the type as known but keeps the flags at 13.
        if (word == "REF") {
            typeKnown_ = true;
        } else {
            const int32_t flags = ParseChannelCode(word, "D");
            // The word counts as known only if it yields flags and ConfigText of those flags is
            // exactly as long as the word.
            const bool known = flags != 0 && ConfigText(flags, 0, false).size() == word.size();
            if (known) {
                typeFlags_ = flags;
                subType_ = ModelFromId(word, (flags & (ch::Salinity | ch::Conductivity)) != 0);
                typeName_ = word;
                typeKnown_ = true;
            } else if (request_.Live) {
                // the live entry page names the type
            } else if (request_.Silent) {
                // The type stays unknown, so headerDone_ stays false and the next header line
                // tries again.
                FlagError();
            } else {
                // Each ticked box in the dialog adds its channel bits; if no box is ticked, the
                // type falls back to 13.
                Send(std::string_view(&kXoff, 1));
                RefLineForm form;
                form.Line = line;
                form.NextMeasNo = anyNumber_ ? lastNo_ + 1 : 1;
                ui_.RefLineDialog(form);
                double no = 0;
                // The instrument number is taken only if it reads and is below 2e9 in size, so it
                // fits a 32-bit long.
                if (dump::ReadNumber(form.InstrumentNo, no) && std::fabs(no) < 2e9)
                    instrumentNo_ = static_cast<long>(no);
                int32_t f = 0;
                f |= form.S ? ch::Salinity : 0;
                f |= form.C ? ch::Conductivity : 0;
                f |= form.T ? ch::Temperature : 0;
                f |= form.D ? ch::Pressure : 0;
                f |= form.c ? ch::SoundVel : 0;
                f |= form.OX ? ch::Oxygen : 0;
                f |= form.OP ? ch::Optional1 : 0;
                f |= form.OF ? ch::Opt1Fluorescence : 0;
                f |= form.OFOF ? ch::Opt1Fluorescence | ch::Opt2Fluorescence : 0;
                f |= form.OT ? ch::Opt1Turbidity : 0;
                f |= form.OTOT ? ch::Opt1Turbidity | ch::Opt2Turbidity : 0;
                typeFlags_ = f != 0 ? f : 13;
                typeName_ = ConfigText(typeFlags_, 0, false);
                typeKnown_ = true;
                Send(std::string_view(&kXon, 1));
            }
        }
        // This runs after the dialog, so an instrument number given on the header line wins over
        // the typed one.
        if (h.HasInstrumentNo)
            instrumentNo_ = h.InstrumentNo;
    }
    anyHeader_ = true;
    // Every header line overwrites the air pressure. anyAirPressure_ stays set once any line had a
    // value, and PrepareHeader writes it into HeaderOptions.
    airPressure_ = static_cast<float>(h.AirPressure);
    anyAirPressure_ = anyAirPressure_ || h.HasAirPressure;
    // Clamped to the int16_t range before the cast.
    integration_ = static_cast<int16_t>(std::clamp(h.Integration, -32768, 32767));
    // While prefetch_ is set, Phase2 buffers the data lines until "end of data" and then orders
    // them from memoryStart_.
    if (h.Prefetch) {
        prefetch_ = true;
        memoryStart_ = h.MemoryStart;
    }
    headerDone_ = typeKnown_;
}

void Download::FlagError() {
    error_ = true;
    ++errorCount_;
}

// Maps a measurement number to store index number - firstNo_ and prepares that record. It returns
// false, and clears haveRecord_, when the index is below 0 or reaches kMaxRecords.
bool Download::NewRecord(int32_t number) {
    // In live mode a number below 1, or a repeat of a number above 999, is replaced by the next
    // one; for example, lastNo_ 1200 followed by 1200 gives 1201.
    if (request_.Live && anyNumber_ && ((number > 999 && number == lastNo_) || number < 1))
        number = lastNo_ + 1;
    if (!anyNumber_) {
        anyNumber_ = true;
        firstNo_ = number;
    } else if (request_.IridiumHandshake && number < lastNo_) {
        // A resumed link sends the lines again from where it broke off.
        lastNo_ = number - 1;
    } else if (number < lastNo_ || (haveAnyRecord_ && number > lastNo_ + kMaxStep)) {
        // A step backwards, or a jump larger than kMaxStep, counts as an error and is forced to
        // lastNo_ + 1; for example, lastNo_ 50 followed by 40 gives 51. Consecutive gaps add only
        // one "Large gap" entry.
        FlagError();
        if (errorList_.empty() || errorList_.back().compare(0, 9, "Large gap") != 0)
            errorList_.push_back(dlmsg::kLargeGap + std::to_string(lastNo_));
        number = lastNo_ + 1;
    }
    // Computed in 64 bits so that a number near 2e9 minus a negative firstNo_ cannot overflow.
    const int64_t index = static_cast<int64_t>(number) - firstNo_;
    if (index < 0 || index >= kMaxRecords) {
        // Before the first measurement, or beyond what a file holds.
        if (!recordsFull_ && index >= kMaxRecords) {
            recordsFull_ = true;
            FlagError();
        }
        haveRecord_ = false;
        return false;
    }
    const int i = static_cast<int>(index);
    // A line sent again by a resumed satellite link: it keeps the time stamp
    // its record was given (a series start), and a series whose date line
    // came since does not start at it.
    const bool resent =
        request_.IridiumHandshake && haveAnyRecord_ && i <= recordIndex_ && i < s_.Store.Count();
    // The very first record starts from the firstSlot_ template; every other record starts empty.
    MeasRecord r = (i == 0 && !haveAnyRecord_) ? firstSlot_ : MeasRecord{};
    if (resent) {
        const MeasRecord& before = s_.Store.RecordAt(i);
        r.Date = before.Date;
        r.Interval = before.Interval;
    }
    // A new series stamps its first record with the pending date and interval and adds a series
    // line. RecordPos is 1-based, so index 4 gives 5. Past kMaxRefLines the record is still
    // stamped but no line is added.
    if (newSeries_ && !resent) {
        if (stampFirstRecord_) {
            // A live series starts with its first measurement, not when the
            // entry page was opened.
            pendingDate_ = BytesFromDateTime(s_.Time().Now());
            stampFirstRecord_ = false;
        }
        r.Date = pendingDate_;
        r.Interval = static_cast<int16_t>(pendingInterval_);
        MeasStore& st = s_.Store;
        if (st.RefCount < kMaxRefLines) {
            RefLine& l = st.Ref(++st.RefCount);
            l = RefLine{};
            l.RecordPos = i + 1;
            l.StartMeasNo = number;
            l.Start = pendingDate_;
            l.Interval = static_cast<int16_t>(pendingInterval_);
            l.AirPressure = airPressure_;
            l.StartLat = pendingPos_.Lat;
            l.StartLon = pendingPos_.Lon;
            l.Integration = integration_;
            l.TimeZone = timeZone_;
        }
        newSeries_ = false;
    }
    r.MeasNo = number;
    // The channel values start as missing; DataLine fills in the ones present on the line.
    r.Salinity = r.Conductivity = r.Temperature = r.Pressure = r.SoundVel = kMissing;
    // Numbers skipped leave empty records behind; their side values are
    // missing too, so that the repair fills them.
    for (int k = s_.Store.Count(); k < i; ++k) {
        s_.Store.SetOxygen(k, static_cast<float>(kMissing));
        s_.Optional.SetRawPair(k, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    }
    // Oxygen and the optional pair are reset for this record as well, so a value absent from the
    // line stays missing.
    s_.Store.Put(i, r);
    s_.Store.SetOxygen(i, static_cast<float>(kMissing));
    s_.Optional.SetRawPair(i, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    if (request_.Live && request_.GpsPositions && request_.GpsSaveWithData)
        if (const std::optional<LatLon> p = ui_.GpsPosition()) {
            s_.Store.SetPosition(i, Position{p->Lat, p->Lon});
            s_.Store.MutableFlags().HasPositions = true;
        }
    // recordIndex_ is the highest index filled. current_ is the index being filled, and is lower
    // when a resent line rewrites an earlier record.
    recordIndex_ = std::max(recordIndex_, i);
    current_ = i;
    lastNo_ = number;
    haveRecord_ = true;
    haveAnyRecord_ = true;
    return true;
}

// An N field opens a record, and the fields after it go into that record. Fields before any N, or
// after an N that NewRecord rejected, are dropped.
void Download::DataLine(std::string_view line) {
    dump::ParseDataLine(line, fields_);
    if (fields_.TooManyFields)
        FlagError();
    haveRecord_ = false;
    // Reset for each line, and shared by all optional kinds on that line.
    bool slot1Taken = false;
    for (std::size_t k = 0; k < fields_.Count; ++k) {
        const dump::DataField& f = fields_.Fields[k];
        // A bad value is kept as missing, so that masking repairs it.
        const double v = f.Bad ? kMissing : f.Value;
        if (f.Bad)
            FlagError();
        const char a = f.Code[0], b = f.Code[1];
        if (b == 0) {
            if (a == 'N') {
                // A bad number opens no record, so the values that follow are dropped, unless an
                // earlier N on the same line opened one.
                if (f.Bad)
                    continue;
                const double n = std::round(f.Value);
                // Rounded, then clamped to ±2e9 so the cast to int32_t stays in range; for
                // example, 12.6 gives 13.
                NewRecord(static_cast<int32_t>(std::clamp(n, -2e9, 2e9)));
                continue;
            }
            if (!haveRecord_)
                continue;
            MeasRecord& r = s_.Store.RecordAt(current_);
            switch (a) {
                case 'S':
                case 'C':
                    (a == 'S' ? r.Salinity : r.Conductivity) = v;
                    // A value with more than two decimals switches model 0 to 5.
                    if (subType_ == 0 && f.Decimals > 2)
                        subType_ = 5;
                    break;
                case 'T':
                    r.Temperature = v;
                    break;
                case 'P':
                    r.Pressure = v;
                    break;
                case 'c':
                    r.SoundVel = v;
                    break;
                default:
                    break;
            }
            continue;
        }
        if (!haveRecord_)
            continue;
        if (a == 'O' && b == 'X') {
            s_.Store.SetOxygen(current_, static_cast<float>(v));
            if (!f.Bad) {
                oxygenSeen_ = true;
                // SaveAtEnd multiplies all oxygen values by 100 when this maximum stays below 1.5
                // and the instrument number is below 200.
                maxOxygen_ = std::max(maxOxygen_, static_cast<float>(v));
            }
            continue;
        }
        const OptionalBits bits = BitsOfCode(a, b);
        // Codes with no optional-channel bits are skipped.
        if (bits.First == 0)
            continue;
        // The first value of a kind goes to channel 1 unless the type has
        // that kind on channel 2 only; a second value goes to channel 2.
        const bool slot1 =
            !slot1Taken && ((typeFlags_ & bits.First) != 0 || (typeFlags_ & bits.Second) == 0);
        if (slot1) {
            s_.Optional.SetOpt1(current_, static_cast<float>(v));
            slot1Taken = true;
        } else {
            s_.Optional.SetOpt2(current_, static_cast<float>(v));
        }
    }
    if (!haveRecord_)
        return;
    MeasRecord& r = s_.Store.RecordAt(current_);
    // Salinity is computed from conductivity, temperature and pressure only when salinity is
    // missing and conductivity is above -100. Otherwise, conductivity is computed from salinity
    // when conductivity is missing and salinity is above -100. A record that has both values keeps
    // them as read.
    if (r.Salinity == kMissing && r.Conductivity > -100)
        r.Salinity = SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure);
    else if (r.Conductivity == kMissing && r.Salinity > -100)
        r.Conductivity = ConductivityFromSalinity(r.Salinity, r.Temperature, r.Pressure);
}

}  // namespace vx
