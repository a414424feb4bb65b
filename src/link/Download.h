// The download: turns the text dump of an instrument's memory into the
// measurement store and a file set. It asks for the dump ("F"), follows it
// line by line through date, header and data lines, checks the
// measurement numbers, lets the user mend what cannot be read, and saves.
// The same machine records a live log (the instrument measures now) and
// reads lines fed to it from elsewhere (an HTTP page, a station file).
//
// It is driven by events: Start, the characters from the receive pump,
// Stop and Cancel, and a 100 ms start timer on the waiter. Run wraps them
// in a wait for the end, as a modal dialog would.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BurstFile.h"
#include "Dialogue.h"
#include "DownloadUi.h"
#include "DumpGrammar.h"
#include "InstrumentPort.h"
#include "Waiter.h"
#include "data/Session.h"

namespace vx {

// Messages of the download.
namespace dlmsg {
inline constexpr const char* kInstrumentEmpty = "Instrument empty";
inline constexpr const char* kTimeout =
    "Timeout from instrument.\r\nStart instrument and restart readout.";
inline constexpr const char* kSkipped = " measurements skiped in readout.";
inline constexpr const char* kWillMask = "Errors in readout will be masked!";
inline constexpr const char* kAskMask = "Errors in readout. Do you want to mask these errors?";
inline constexpr const char* kCheckConnections =
    "Check all connections and press F3 to start new readout.";
inline constexpr const char* kNoData = "No data read from instrument.";
inline constexpr const char* kLargeGap = "Large gap in measurement number truncated at meas no.: ";
inline constexpr const char* kWaiting = "Waiting for start";
inline constexpr const char* kStarting = "Starting instrument";
inline constexpr const char* kReceiving = "Receiveing masurement number";
inline constexpr const char* kSaveTitle = "Save downloaded data as";
// Asked before the data of a download are thrown away for want of a file name.
inline constexpr const char* kDiscard = "Discard the downloaded data?";
}  // namespace dlmsg

enum class DownloadPhase { Waiting = 0, Header = 1, Data = 2, Ended = 3 };
enum class ModalResult { None = 0, Ok = 1, Cancel = 2 };

// What the caller asks for.
struct DownloadRequest {
    bool Silent = false;     // no dialogs at all (call list, calibration readouts)
    bool Save = true;        // write a file set at the end
    std::string TargetBase;  // silent downloads: the base name to write (overwritten)
    bool Live = false;       // live logging: the instrument measures now
    bool Http = false;       // the dump comes as the page "dump.htm"
    // A download fed with lines (a station file, an imported text): no
    // request is sent and no start timer runs.
    bool Fed = false;
    // Where the save dialog starts, and the name it proposes.
    std::string Folder;
    std::string ProposedName;
    // GPS positions enabled, and "Save with downloaded data" checked.
    bool GpsPositions = false;
    bool GpsSaveWithData = false;
    // An Iridium link with handshake: numbers may run backwards.
    bool IridiumHandshake = false;
    // Run ends with Cancel when nothing was received for this long (0: never).
    Millis IdleTimeout = 0;
    // Run asks this first when the line has gone silent for IdleTimeout: true
    // when the connection was brought back (the wait starts afresh and the
    // download goes on where it was), false to cancel. The modem's answers
    // reach the terminal while it runs.
    std::function<bool()> Reconnect;
};

// How it ended, as the callers read it.
struct DownloadOutcome {
    ModalResult Result = ModalResult::None;
    bool Finished = false;
    bool Empty = false;      // "NO DATA"
    bool Error = false;      // bad values or gaps
    bool DateError = false;  // a date line did not read
    bool Saved = false;
    int ErrorCount = 0;
    int Records = 0;        // in the store
    std::string SaveError;  // why the file set could not be written
    std::string SavedBase;
};

class Download final : public CharacterSink {
  public:
    static constexpr Millis kTick = 100;
    static constexpr int kFirstWaitTicks = 10;
    static constexpr int kRetryWaitTicks = 20;
    // A line longer than this is cut (the rest up to its end is dropped).
    static constexpr std::size_t kMaxLine = 4096;
    // The prefetch list holds at most this many lines (a full memory).
    static constexpr std::size_t kMaxPrefetchLines = 200000;
    // A measurement number may run ahead of the last one by this much.
    static constexpr int32_t kMaxStep = 10;
    // A connection brought back this many times in a row without a character
    // coming after it is given up: the far end has nothing more to say.
    static constexpr int kMaxSilentReconnects = 3;
    // The lines of a dump kept in memory stop growing at this size.
    static constexpr std::size_t kMaxReceivedText = std::size_t{64} << 20;

    Download(Session& session, InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter,
             DownloadUi& ui);
    ~Download() override;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // FormShow: resets everything and starts (sends "F", or requests the
    // HTTP page; nothing for a fed or live download).
    void Start(const DownloadRequest& request);
    // Start, then wait until the download has ended; the outcome.
    DownloadOutcome Run(const DownloadRequest& request);
    bool Ended() const { return result_ != ModalResult::None; }
    DownloadOutcome Outcome() const;

    // The buttons.
    void Stop();
    void Cancel();
    // Closing the dialog: the live log file goes, the prefetch list is cleared.
    void Close();

    // CharacterSink: the receive pump's characters.
    void Chars(std::string_view text) override;
    bool Live() const override { return request_.Live; }
    bool Silent() const override { return request_.Silent; }
    // A completed line, as OnChar passes it on.
    void Line(const std::string& line);

    // --- live mode -----------------------------------------------------------
    // "Start" on the entry page: wakes the instrument to measure, and tells
    // it to ("L") when it came up in its menu.
    void StartLive();
    struct LiveEntry {
        std::string Type, InstrumentNo, Interval, Date, Time;
        std::string LatDeg, LatMin, LatHem, LonDeg, LonMin, LonHem;
        // The date and time are only the page's proposal (the user did not
        // type them): the series starts when its first measurement comes.
        bool StampFirstRecord = false;
    };
    // OK on the entry page: validates (showing the message of the first
    // field in error and returning false), writes the live log file and
    // starts recording. `logFolder` is the measurement folder.
    bool AcceptLiveEntry(const LiveEntry& entry, const std::string& logFolder);
    const std::string& LiveLogFile() const { return liveLogName_; }
    // The lines of a memory dump asked for by the user (not silent, not fed),
    // each with CR LF, as they came: what the user still has when the program
    // closes before the dump could be saved.
    const std::string& ReceivedText() const { return received_; }
    // The save at the end was given up because the program is closing.
    bool ClosedUnsaved() const { return closedUnsaved_; }
    // The type and interval the start-line analysis found so far.
    int32_t AnalysedFlags() const { return analysedFlags_; }

    // --- imports (DownloadImport.cpp) -----------------------------------------------
    // A station file: the channels, instrument number and model come from its
    // head, its first date line starts the one series with `interval` seconds
    // (a date error in it is handled as in a dump); the date lines that follow
    // start no series. Then its data lines are fed, and Stop saves.
    void StartStation(int32_t flags, long instrumentNo, int model, const std::string& dateLine,
                      int interval);
    // A burst file read back becomes one series of pressures with the times
    // of the burst, saved as at the end of a dump.
    void TakeBurst(const BurstRecording& burst);

    // --- state, read by the dialog and the tests --------------------------------
    DownloadPhase Phase() const { return phase_; }
    int32_t TypeFlags() const { return typeFlags_; }
    int SubType() const { return subType_; }
    long InstrumentNo() const { return instrumentNo_; }
    const std::vector<std::string>& ErrorList() const { return errorList_; }
    int RecordCount() const { return recordIndex_ + 1; }
    // Bad values, gaps and overflows so far, and whether a date line failed.
    int ErrorCount() const { return errorCount_; }
    bool DateErrorSeen() const { return dateError_; }
    // The measurement number of the last data line read.
    int32_t LastNumber() const { return lastNo_; }

  private:
    void Reset();
    void StartTimerTick();
    void Finish(ModalResult result);
    // The line went silent: the request's Reconnect, with the download
    // taken off the line meanwhile. False: cancel.
    bool Reconnect();
    void OnChar(char c);
    void LineDone(char ender);
    void OnLine(std::string& line);
    void Phase0(std::string& line);
    void Phase1(std::string& line);
    void Phase2(std::string& line);
    void HeaderPhaseDone();
    void EndOfData();

    void DateLine(const std::string& line, bool interactive);
    void HeaderLine(const std::string& line);
    void DataLine(std::string_view line);
    bool NewRecord(int32_t number);
    void FlagError();
    void HandlePrefetch();
    void LiveStartLine(const std::string& line);
    void LiveMeasured(int index);
    void AppendLiveLog(const std::string& line);
    void KeepReceived(const std::string& line);
    void DeleteLiveLog();

    // The save at the end (DownloadSave.cpp).
    bool SaveAtEnd();
    bool CheckSkipped();
    bool ChooseBase(std::string& base);
    bool FolderWritable(const std::string& base);
    void PrepareHeader();
    void MaskErrorsNow();

    void Send(std::string_view text);

    Session& s_;
    InstrumentDialogue& dialogue_;
    InstrumentPort& comm_;
    Waiter& waiter_;
    DownloadUi& ui_;
    DownloadRequest request_;

    // flags
    bool active_ = false;
    bool finished_ = false;
    bool empty_ = false;
    bool saved_ = false;
    bool inChar_ = false;
    std::string pendingChars_;
    Millis lastCharAt_ = 0;
    ModalResult result_ = ModalResult::None;
    DownloadPhase phase_ = DownloadPhase::Waiting;
    std::string line_;
    std::string work_;  // the completed line being handled
    bool lineCut_ = false;
    std::string savedBase_;
    std::string saveError_;
    std::string received_;
    bool closedUnsaved_ = false;

    // the start timer
    Waiter::TickerId timer_ = 0;
    int ticks_ = 0;
    bool waking_ = false;
    bool reconnecting_ = false;
    int silentReconnects_ = 0;

    // HTTP: the reply's header lines are skipped up to the first empty line.
    bool httpHeader_ = false;

    // the pending series header
    DateBytes pendingDate_{};
    int pendingInterval_ = 5;
    LatLon pendingPos_;
    bool dateParsed_ = false;
    bool dateJustParsed_ = false;
    bool headerDone_ = false;
    bool newSeries_ = false;
    bool anyHeader_ = false;
    bool typeKnown_ = false;
    float airPressure_ = static_cast<float>(dump::kDefaultAirPressure);
    bool anyAirPressure_ = false;
    int16_t integration_ = -2;
    int16_t timeZone_ = -999;
    int memoryStart_ = -1;
    bool prefetch_ = false;
    std::vector<std::string> prefetchLines_;
    std::string lastDateLine_;

    // numbers
    int32_t firstNo_ = 0;
    int32_t lastNo_ = 0;
    bool anyNumber_ = false;
    int recordIndex_ = 0;      // the largest record index so far
    int current_ = 0;          // the record the values of a line go to
    bool haveRecord_ = false;  // the line being read has a record
    bool haveAnyRecord_ = false;
    MeasRecord firstSlot_;
    bool recordsFull_ = false;
    bool station_ = false;    // a station file: its date lines start no series
    bool keepTimes_ = false;  // the records carry their own times (a burst)

    // errors
    bool error_ = false;
    int errorCount_ = 0;
    bool dateError_ = false;
    std::vector<std::string> errorList_;

    // instrument
    int32_t typeFlags_ = 13;
    int subType_ = 0;
    long instrumentNo_ = 0;
    std::string typeName_;
    bool oxygenSeen_ = false;
    float maxOxygen_ = -1e30f;

    // live mode
    std::ofstream liveLog_;
    std::string liveLogName_;
    int32_t analysedFlags_ = 0;
    bool analysedAny_ = false;
    Millis lastAnalysedAt_ = 0;
    bool intervalFilled_ = false;
    std::optional<LatLon> endPosition_;
    bool stampFirstRecord_ = false;
    dump::DataLine fields_;  // reused for every data line
};

// The base name a save dialog's choice stands for: the name without its
// extension, unless that extension (dot included) is longer than 4
// characters, when it belongs to the name.
std::string DownloadBaseName(const std::string& chosen);

// A silent readout for the call routines: a Download in silent mode into
// `fileName` (empty: into memory only), as InstrumentDialogue's hook.
DownloadResult RunSilentDownload(Session& session, InstrumentDialogue& dialogue,
                                 InstrumentPort& comm, Waiter& waiter, const std::string& fileName);

}  // namespace vx
