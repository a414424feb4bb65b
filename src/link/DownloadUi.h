// The window side of a download: the dialog pages, the two correction
// dialogs, the error list and the status labels. The download calls these;
// the desktop program draws them, the command-line tool prints some of
// them, and a silent download never asks. Every member has a default that
// does nothing, so a user of the download overrides only what it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr const char* kDateDialogCaption = "Error in date line";
inline constexpr const char* kRefDialogCaption = "Error in ref line";
// Both correction dialogs show this above the received line (the
// reference dialog too: it has always said "date line").
inline constexpr const char* kReceivedAtText = "The following date line is received at meas no.: ";

// The date dialog: the received line and the fields the user corrects.
// The fields are texts as typed; the download reads them after the dialog.
struct DateLineForm {
    std::string Line;
    int32_t NextMeasNo = 0;
    std::string Year, Month, Day, Hour, Minute, Second;  // prefilled from the current time
    std::string Interval = "5";
    bool Minutes = false;  // the interval is in minutes
};

// The reference dialog: instrument number and the channel boxes.
struct RefLineForm {
    std::string Line;
    int32_t NextMeasNo = 0;
    std::string InstrumentNo = "0";
    bool S = false, C = false, T = true, D = true, c = false, OX = false, OP = false, OF = false,
         OFOF = false, OT = false, OTOT = false;
};

// What the live page shows of the dump's own date and header.
struct LiveHeaderView {
    std::string Date;      // "yy-mm-dd"
    std::string Time;      // "hh-nn-ss"
    std::string Interval;  // "5 Sec", "2 Min"
    long InstrumentNo = 0;
    std::string TypeName;
};

struct LatLon {
    double Lat = -999.0;
    double Lon = -999.0;
};

class DownloadUi {
  public:
    virtual ~DownloadUi() = default;
    // "Waiting for start", "Starting instrument", "Receiveing masurement number".
    virtual void Status(std::string_view) {}
    // The progress label: the current measurement number, "Prefetch: 0123".
    virtual void ProgressLabel(std::string_view) {}
    virtual void ShowProgressPage() {}
    virtual void DateLineDialog(DateLineForm&) {}
    virtual void RefLineDialog(RefLineForm&) {}
    // The error list ("Error list"), shown after errors were masked.
    virtual void ShowErrorList(const std::vector<std::string>&) {}
    // Live mode: the dump's date and header lines were read.
    virtual void LiveHeader(const LiveHeaderView&) {}
    // Live mode: the start-line analysis found channels, and (when not
    // empty) an interval such as "5 sec" for an empty interval field.
    virtual void LiveAnalysed(int32_t /*flags*/, std::string_view /*interval*/) {}
    // Live mode: record `index` was completed (multigraph, sonar output).
    virtual void LiveRecord(int /*index*/) {}
    // The end-position page (live mode with GPS): the position entered,
    // or nothing for Cancel.
    virtual std::optional<LatLon> AskEndPosition(LatLon /*proposed*/) { return std::nullopt; }
    // The GPS panel's position when it is valid.
    virtual std::optional<LatLon> GpsPosition() { return std::nullopt; }
    // A file set was written; the main window opens it.
    virtual void Saved(const std::string& /*base*/) {}
    // The optional-channel parameters dialog, after a save with optional channels.
    virtual void OptionalChannelParameters() {}
};

}  // namespace vx
