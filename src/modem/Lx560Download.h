// The download of an LX560 unit's channel files into text files. It starts
// from the station block the unit has shown on the terminal, creates one
// file per channel with an instrument (an old file of the same name is kept
// under its backup name), asks the unit for its data with "F" and then
// takes the lines from the receive pump: a channel line goes to that
// channel's file, a "Date" line to both, "End" closes them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"
#include "modem/Lx560Files.h"

namespace vx {

inline constexpr const char* kLx560AskDownload = "Download from LX560?";
inline constexpr const char* kLx560Complete = "LX560 download complete.";

class Lx560Download final : public CharacterSink {
  public:
    static constexpr std::size_t kMaxLine = 4096;

    Lx560Download(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter);
    ~Lx560Download() override;
    Lx560Download(const Lx560Download&) = delete;
    Lx560Download& operator=(const Lx560Download&) = delete;

    // Creates the channel files in `folder` with the time stamp `stamp`
    // ("yyyymmdd_hhnnss"), shows their names on the terminal, takes the
    // character stream and sends "F". False with `error` when a file could
    // not be made (nothing is then taken or sent).
    bool Start(const Lx560Station& station, const Lx560NameParts& parts, const std::string& folder,
               const std::string& stamp, std::string& error);
    // Start, then waits until "End", no character for `idle` ms, or Cancel.
    // True when "End" came.
    bool Run(const Lx560Station& station, const Lx560NameParts& parts, const std::string& folder,
             const std::string& stamp, Millis idle, std::string& error);
    void Cancel();

    bool Active() const { return active_; }
    bool Complete() const { return complete_; }
    // "Date" lines counted, shown as progress.
    int DateLines() const { return dateLines_; }
    int DataLines() const { return dataLines_; }
    // The paths written, channel 1 and 2 (empty for a channel without a file).
    const std::string& FilePath(int channel) const { return paths_[channel == 2 ? 1 : 0]; }
    // The first write error, if any.
    const std::string& WriteError() const { return writeError_; }

    // A completed line, as the character handler passes it on.
    void Line(std::string_view line);
    void Chars(std::string_view text) override;
    bool Live() const override { return true; }

  private:
    void Write(int index, std::string_view line);
    void CloseFiles();
    void End();

    InstrumentDialogue& dialogue_;
    InstrumentPort& comm_;
    Waiter& waiter_;
    std::FILE* files_[2] = {nullptr, nullptr};
    std::string paths_[2];
    std::string line_;
    bool cut_ = false;
    bool active_ = false;
    bool complete_ = false;
    int dateLines_ = 0;
    int dataLines_ = 0;
    Millis lastCharAt_ = 0;
    std::string writeError_;
};

}  // namespace vx
