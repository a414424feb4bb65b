/*
 * Writes the session's profiles, as CollectProfiles gathers them, to a NetCDF-4 file laid out as a
 * contiguous ragged array. The profile dimension has one entry per series and obs has one per
 * measurement, and row_size says how many consecutive obs rows each profile owns. NcFile wraps the
 * netCDF C calls and keeps their first error, so WriteNetcdf can make every definition and write
 * in sequence and test once at the end. Everything goes to a temporary file that is renamed over
 * the target only after a clean close.
 */
#include "opendata/NetcdfExport.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "data/FileNames.h"
#include "opendata/ProfileColumns.h"

namespace vx {
namespace {

// Every non-finite double in the data is replaced by this value, and FillDouble declares it as the
// variable's fill value so readers treat it as missing.
constexpr double kFill = -999.0;
constexpr int kIntFill = -999;
constexpr const char* kTimeUnits = "seconds since 1970-01-01 00:00:00";

// The netCDF calls of one file; the first failure is kept and ends the work.
class NcFile {
  public:
    // NC_CLOBBER overwrites any existing file at path. When creation fails, open_ stays false and
    // status_ keeps that error, which no later call can replace.
    explicit NcFile(const std::string& path) {
        status_ = nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &id_);
        open_ = status_ == NC_NOERR;
    }
    // Closes a file left open by an early exit; Close clears open_ first, so the file is never
    // closed twice.
    ~NcFile() {
        if (open_)
            nc_close(id_);
    }
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    bool Ok() const { return status_ == NC_NOERR; }
    const char* Why() const { return nc_strerror(status_); }

    // Returns -1 when the definition fails.
    int Dim(const char* name, std::size_t length) {
        int d = -1;
        Check(nc_def_dim(id_, name, length, &d));
        return d;
    }
    int Var(const std::string& name, nc_type type, int dim) {
        int v = -1;
        Check(nc_def_var(id_, name.c_str(), type, 1, &dim, &v));
        return v;
    }
    void Text(int var, const char* name, const std::string& value) {
        // An empty value writes no attribute at all, so an empty standard name, comment or global
        // comment is simply left out.
        if (!value.empty())
            Check(nc_put_att_text(id_, var, name, value.size(), value.data()));
    }
    void Double(int var, const char* name, double value) {
        Check(nc_put_att_double(id_, var, name, NC_DOUBLE, 1, &value));
    }
    void Int(int var, const char* name, int value) {
        Check(nc_put_att_int(id_, var, name, NC_INT, 1, &value));
    }
    // Skipped once an error is kept; no_fill 0 turns filling on, with kFill as the value.
    void FillDouble(int var) {
        if (Ok())
            Check(nc_def_var_fill(id_, var, 0, &kFill));
    }
    void FillInt(int var) {
        if (Ok())
            Check(nc_def_var_fill(id_, var, 0, &kIntFill));
    }
    void EndDefinitions() { Check(nc_enddef(id_)); }
    // Works on a copy, so NaN and infinities become kFill without touching the caller's vector. An
    // empty vector or an earlier error writes nothing.
    void Put(int var, const std::vector<double>& values) {
        std::vector<double> filled(values);
        for (double& v : filled)
            if (!std::isfinite(v))
                v = kFill;
        if (Ok() && !filled.empty())
            Check(nc_put_var_double(id_, var, filled.data()));
    }
    void Bytes(int var, const char* name, const std::vector<signed char>& values) {
        Check(nc_put_att_schar(id_, var, name, NC_BYTE, values.size(), values.data()));
    }
    // Flags are stored as NC_BYTE, so each uint8_t becomes a signed char; values up to 127 keep
    // their number.
    void Put(int var, const std::vector<uint8_t>& values) {
        const std::vector<signed char> bytes(values.begin(), values.end());
        if (Ok() && !bytes.empty())
            Check(nc_put_var_schar(id_, var, bytes.data()));
    }
    void Put(int var, const std::vector<int>& values) {
        if (Ok() && !values.empty())
            Check(nc_put_var_int(id_, var, values.data()));
    }
    // A failing nc_close is kept like any other error, so Ok() afterwards tells whether every call
    // since creation succeeded.
    bool Close() {
        if (open_) {
            open_ = false;
            Check(nc_close(id_));
        }
        return Ok();
    }

  private:
    // Only the first failing status is kept, so Why() names the cause rather than a follow-on
    // error.
    void Check(int status) {
        if (status_ == NC_NOERR)
            status_ = status;
    }
    int id_ = -1;
    int status_ = NC_NOERR;
    bool open_ = false;
};

// Returns the smallest finite value, or the largest when max is true, and NaN when there is no
// finite value; callers test the result with isfinite. For {NaN, 3, 1} it gives 1, or 3 with max.
double MinOf(const std::vector<double>& v, bool max) {
    double out = std::nan("");
    for (const double x : v)
        if (std::isfinite(x) && (std::isnan(out) || (max ? x > out : x < out)))
            out = x;
    return out;
}

void DefineCoordinate(NcFile& nc, int var, const char* standard, const char* longName,
                      const char* units, const char* axis) {
    nc.Text(var, "standard_name", standard);
    nc.Text(var, "long_name", longName);
    nc.Text(var, "units", units);
    nc.Text(var, "axis", axis);
    nc.FillDouble(var);
}

// Drops the fraction of a second and breaks the time down as UTC, whatever the machine's zone. For
// example, 90.7 becomes 00:01:30 of the epoch's day.
std::string IsoText(double unixSeconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// "profile 2" or "profiles 1, 3".
std::string Named(const std::string& list) {
    return (list.find(',') == std::string::npos ? "profile " : "profiles ") + list;
}

// What the times of the file are: UTC, or the local time of the
// instrument clock (any time-zone marker but 0), converted to UTC when the
// user gave the offset.
std::string TimeComment(const Profiles& p) {
    // With no local-clock profile, every time is UTC. Otherwise the comment says whether the given
    // offset converted the local times, and it names as GMT the profiles that ProfileList lists
    // when passed false.
    const std::string local = ProfileList(p, p.ClockLocal);
    if (local.empty())
        return "UTC: the instrument clock kept GMT.";
    std::string out;
    if (p.UtcOffsetMinutes)
        out = "UTC. The instrument clock kept local time in " + Named(local) +
              "; its readings are converted to UTC with the offset " +
              UtcOffsetText(*p.UtcOffsetMinutes) + " given at export.";
    else
        out = "Local time of the instrument clock in " + Named(local) +
              ", whose offset from UTC is not known: these values count from 1970-01-01 "
              "00:00:00 of that clock, not of UTC.";
    if (const std::string gmt = ProfileList(p, p.ClockLocal, false); !gmt.empty())
        out += " In " + Named(gmt) + " the clock kept GMT: UTC.";
    return out;
}

std::string GlobalComment(const Profiles& p) {
    std::string out;
    // Sentences are joined by single spaces. When none applies, the result is empty and Text
    // writes no global comment.
    const auto add = [&out](const std::string& sentence) {
        out += (out.empty() ? "" : " ") + sentence;
    };
    if (const std::string local = ProfileList(p, p.ClockLocal); !local.empty()) {
        if (p.UtcOffsetMinutes)
            add("The times of " + Named(local) +
                " were kept in local time and are converted to UTC with the offset " +
                UtcOffsetText(*p.UtcOffsetMinutes) + " given at export.");
        else
            add("The times of " + Named(local) +
                " are the local time of the instrument clock, whose offset from UTC is not "
                "known; time_coverage_start and time_coverage_end are local time too.");
    }
    // A profile counts as having no position when its latitude is NaN; its longitude is not
    // checked.
    std::vector<char> unknown(p.Series.size());
    for (std::size_t k = 0; k < unknown.size(); ++k)
        unknown[k] = std::isnan(p.Latitude[k]);
    if (const std::string none = ProfileList(p, unknown); !none.empty())
        add("No known position for " + Named(none) + ".");
    if (const std::string given = ProfileList(p, p.PositionGiven); !given.empty())
        add("The position of " + Named(given) +
            " was given by the user at export; it was not recorded with the measurements.");
    return out;
}

std::string HistoryOptions(const NetcdfOptions& o) {
    std::string out;
    if (o.Series >= 1)
        out += " --series " + std::to_string(o.Series);
    if (o.UtcOffsetMinutes)
        out += " --utc-offset " + UtcOffsetField(*o.UtcOffsetMinutes);
    if (o.Position) {
        char text[64];
        std::snprintf(text, sizeof text, " --position %.6g,%.6g", o.Position->Lat, o.Position->Lon);
        out += text;
    }
    if (o.Teos10)
        out += " --teos10";
    if (o.QcFlags)
        out += " --qc-flags";
    if (o.HideFlagged)
        out += " --hide-flagged";
    return out;
}

// The quality flags of a data variable: NAME_qc, named in the variable's
// ancillary_variables, with the CF flag attributes.
int DefineFlags(NcFile& nc, int dataVar, const ProfileColumn& c, int obsDim) {
    // The flag variable shares obs with its data variable, so flag row i belongs to value row i.
    // flag_values and flag_meanings pair up by position, from 1 pass to 9 missing.
    const std::string name = c.Name + "_qc";
    const int v = nc.Var(name, NC_BYTE, obsDim);
    nc.Text(v, "standard_name", "status_flag");
    nc.Text(v, "long_name", "quality flag of " + c.LongName);
    nc.Bytes(v, "flag_values", {1, 2, 3, 4, 9});
    nc.Text(v, "flag_meanings", "pass not_evaluated suspect fail missing");
    nc.Text(v, "comment",
            "tests after the IOOS QARTOD manual for CTD data: gross range, spike, rate of "
            "change, flat line, density inversion, pressure in the down-cast; a derived value "
            "has the worst flag of its inputs");
    nc.Text(dataVar, "ancillary_variables", name);
    return v;
}

}  // namespace

std::string IsoUtc(double unixSeconds) {
    return IsoText(unixSeconds, "%Y-%m-%dT%H:%M:%SZ");
}

std::string IsoLocal(double unixSeconds) {
    return IsoText(unixSeconds, "%Y-%m-%dT%H:%M:%S");
}

FileResult WriteNetcdf(Session& s, const ChannelCatalogue& cat, const std::string& file,
                       const NetcdfOptions& o) {
    // An empty set of profiles is an error, worded either for the one chosen series or for the
    // whole file.
    const Profiles p = CollectProfiles(s, cat, o);
    if (p.Series.empty())
        return FileResult::Fail(o.Series >= 1 ? "Series " + std::to_string(o.Series) +
                                                    " holds no measurements."
                                              : "The file holds no measurements.");
    // The data go to FILE.new~ first, so an existing file stays untouched until the new one is
    // complete.
    const std::string temp = file + ".new~";
    {
        // The enclosing block ends NcFile's life, which closes the temporary file before the
        // rename below.
        NcFile nc(temp);
        // All definitions and attributes must come before EndDefinitions, and every Put after it.
        const int profileDim = nc.Dim("profile", p.Series.size());
        const int obsDim = nc.Dim("obs", p.MeasurementNo.size());

        const int profileVar = nc.Var("profile", NC_INT, profileDim);
        nc.Text(profileVar, "cf_role", "profile_id");
        nc.Text(profileVar, "long_name", "measurement series number");
        const int timeVar = nc.Var("time", NC_DOUBLE, profileDim);
        DefineCoordinate(nc, timeVar, "time", "time of the first measurement of the series",
                         kTimeUnits, "T");
        nc.Text(timeVar, "calendar", "standard");
        const std::string timeComment = TimeComment(p);
        nc.Text(timeVar, "comment", timeComment);
        const int latVar = nc.Var("lat", NC_DOUBLE, profileDim);
        DefineCoordinate(nc, latVar, "latitude", "latitude at the start of the series",
                         "degrees_north", "Y");
        const int lonVar = nc.Var("lon", NC_DOUBLE, profileDim);
        DefineCoordinate(nc, lonVar, "longitude", "longitude at the start of the series",
                         "degrees_east", "X");
        if (const std::string given = ProfileList(p, p.PositionGiven); !given.empty())
            for (const int v : {latVar, lonVar})
                nc.Text(v, "comment",
                        "The position of " + Named(given) + " was given by the user at export.");
        // row_size together with sample_dimension makes the ragged array: profile k owns the next
        // Count[k] obs rows. With counts 3 and 2, rows 0 to 2 belong to the first profile and rows
        // 3 to 4 to the second.
        const int rowVar = nc.Var("row_size", NC_INT, profileDim);
        nc.Text(rowVar, "long_name", "number of measurements in the profile");
        nc.Text(rowVar, "sample_dimension", "obs");

        const bool processed = !o.Processing.empty();
        const int numberVar = nc.Var("measurement_number", NC_INT, obsDim);
        nc.Text(numberVar, "long_name",
                processed ? "row number of the processed profile"
                          : "measurement number in the instrument's memory");
        // sample_count is written only for processed output whose RowCounts has exactly one entry
        // per obs row; otherwise countVar stays -1 and is never used.
        const bool counted = processed && o.RowCounts.size() == p.MeasurementNo.size();
        const int countVar = counted ? nc.Var("sample_count", NC_INT, obsDim) : -1;
        if (counted)
            nc.Text(countVar, "long_name", "number of measurements averaged into the row");
        const int obsTimeVar = nc.Var("measurement_time", NC_DOUBLE, obsDim);
        nc.Text(obsTimeVar, "long_name", "time of the measurement");
        nc.Text(obsTimeVar, "units", kTimeUnits);
        nc.Text(obsTimeVar, "calendar", "standard");
        nc.Text(obsTimeVar, "comment", timeComment);
        nc.FillDouble(obsTimeVar);

        std::vector<int> columnVars, flagVars;
        // Each column becomes a double variable on obs. Depth is itself the vertical coordinate,
        // so only the other columns name it among their coordinates.
        for (const ProfileColumn& c : p.Columns) {
            const int v = nc.Var(c.Name, NC_DOUBLE, obsDim);
            nc.Text(v, "standard_name", c.StandardName);
            nc.Text(v, "long_name", c.LongName);
            nc.Text(v, "units", c.Units);
            if (!c.Comment.empty())
                nc.Text(v, "comment", c.Comment);
            nc.FillDouble(v);
            if (c.Name == "depth") {
                nc.Text(v, "axis", "Z");
                nc.Text(v, "positive", "down");
            } else if (c.Name == "pressure") {
                nc.Text(v, "positive", "down");
            }
            if (c.Name != "depth")
                nc.Text(v, "coordinates", "time lat lon depth");
            columnVars.push_back(v);
            // flagVars holds -1 for a column without flags, so its flags are skipped when the data
            // are written.
            flagVars.push_back(c.Flags.empty() ? -1 : DefineFlags(nc, v, c, obsDim));
        }

        const MeasStore& st = s.Store;
        // source is the set's .VX8 file name without directories; it is used in the title, the
        // summary and the default history.
        const std::string source = FileNameOnly(SetFilePath(st.FileBase, ".VX8"));
        const std::string instrument =
            ConfigText(st.Header.ChannelFlags, st.Header.ModelIndex, true);
        const std::string created = IsoUtc(o.CreatedUnix);
        nc.Text(NC_GLOBAL, "Conventions", "CF-1.8, ACDD-1.3");
        nc.Text(NC_GLOBAL, "featureType", "profile");
        nc.Text(NC_GLOBAL, "cdm_data_type", "Profile");
        nc.Text(NC_GLOBAL, "title", "Profiles of " + source);
        nc.Text(NC_GLOBAL, "summary",
                "Measurements of a " + instrument + " profiling instrument, serial number " +
                    std::to_string(st.Header.InstrumentNo) +
                    ", one profile per measurement series.");
        nc.Text(NC_GLOBAL, "instrument", instrument);
        nc.Int(NC_GLOBAL, "instrument_serial_number", st.Header.InstrumentNo);
        nc.Text(NC_GLOBAL, "source", o.Source.empty() ? source : o.Source);
        if (!o.WithoutCreatedTime)
            nc.Text(NC_GLOBAL, "date_created", created);
        // history reads "CREATED PROGRAM COMMAND", where COMMAND is either the caller's
        // HistoryCommand or "netcdf SOURCE" followed by the rebuilt options. Without a creation
        // time, the line starts at PROGRAM.
        nc.Text(NC_GLOBAL, "history",
                (o.WithoutCreatedTime ? std::string() : created + " ") + o.Program + " " +
                    (o.HistoryCommand.empty() ? "netcdf " + source + HistoryOptions(o)
                                              : o.HistoryCommand));
        if (processed)
            nc.Text(NC_GLOBAL, "processing", o.Processing);
        // Caller attributes follow the built-in ones in their given order.
        for (const auto& [name, value] : o.Attributes)
            nc.Text(NC_GLOBAL, name.c_str(), value);
        nc.Text(NC_GLOBAL, "comment", GlobalComment(p));
        // Time coverage is written only when some measurement time is finite. It uses the local
        // form, without Z, when any profile kept local time.
        if (const double t0 = MinOf(p.MeasurementTime, false); std::isfinite(t0)) {
            const auto iso = p.AnyLocalTimes() ? IsoLocal : IsoUtc;
            nc.Text(NC_GLOBAL, "time_coverage_start", iso(t0));
            nc.Text(NC_GLOBAL, "time_coverage_end", iso(MinOf(p.MeasurementTime, true)));
        }
        // Geospatial bounds are written only when some latitude is finite; longitudes get their
        // own minimum and maximum.
        if (const double lat0 = MinOf(p.Latitude, false); std::isfinite(lat0)) {
            nc.Double(NC_GLOBAL, "geospatial_lat_min", lat0);
            nc.Double(NC_GLOBAL, "geospatial_lat_max", MinOf(p.Latitude, true));
            nc.Double(NC_GLOBAL, "geospatial_lon_min", MinOf(p.Longitude, false));
            nc.Double(NC_GLOBAL, "geospatial_lon_max", MinOf(p.Longitude, true));
        }
        nc.EndDefinitions();

        // Missing latitudes, longitudes and times become kFill through the double Put.
        nc.Put(profileVar, p.Series);
        nc.Put(timeVar, p.Time);
        nc.Put(latVar, p.Latitude);
        nc.Put(lonVar, p.Longitude);
        nc.Put(rowVar, p.Count);
        nc.Put(numberVar, p.MeasurementNo);
        if (counted)
            nc.Put(countVar, o.RowCounts);
        nc.Put(obsTimeVar, p.MeasurementTime);
        for (std::size_t c = 0; c < p.Columns.size(); ++c) {
            nc.Put(columnVars[c], p.Columns[c].Values);
            if (flagVars[c] >= 0)
                nc.Put(flagVars[c], p.Columns[c].Flags);
        }
        // Close records its own failure like any other call, so this one test covers the whole
        // file. On failure the partial temporary file is removed and the first netCDF message is
        // reported.
        if (!nc.Close() || !nc.Ok()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return FileResult::Fail("Cannot write " + file + ": " + nc.Why());
        }
    }
    std::error_code ec;
    // The target is replaced only here. If the rename fails, the temporary file is removed and the
    // system's message is reported; ec is reused for the removal.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return FileResult::Fail("Cannot write " + file + ": " + ec.message());
    }
    return {};
}

}  // namespace vx
