// What an unattended download shows: the measurement number as it comes,
// on one line of a terminal, and what the instrument's start lines said
// about a live recording.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "link/DownloadUi.h"
#include "link/Waiter.h"

namespace vx::cli {

class DownloadConsoleUi final : public DownloadUi {
  public:
    // `out` null: nothing is shown (standard error is not a terminal).
    DownloadConsoleUi(std::FILE* out, const Waiter& waiter) : out_(out), waiter_(waiter) {}
    ~DownloadConsoleUi() override { EndLine(); }

    void Status(std::string_view text) override;
    void ProgressLabel(std::string_view text) override;
    void LiveHeader(const LiveHeaderView& view) override;
    void LiveAnalysed(int32_t flags, std::string_view interval) override;
    void LiveRecord(int index) override;

    // Clears the progress line so that a message can follow.
    void EndLine();

    // What the live start lines gave: the type name, the interval ("5 Sec")
    // and the instrument number, once the type and the interval are known.
    struct LiveStart {
        std::string Type, Interval;
        long InstrumentNo = 0;
    };
    std::optional<LiveStart> Start() const;
    // Called once, from inside the line that made Start() known, so that
    // the recording can begin before the next line is read.
    std::function<void(const LiveStart&)> OnLiveStart;
    // Live records completed, and when the last one came (waiter time).
    int LiveRecords() const { return liveRecords_; }
    Millis LastRecordAt() const { return lastRecordAt_; }

  private:
    void Show(std::string_view text, bool force);
    void CheckLiveStart();

    std::FILE* out_;
    const Waiter& waiter_;
    bool lineShown_ = false;
    std::size_t shownWidth_ = 0;
    Millis shownAt_ = -1000;
    std::string pending_;

    std::optional<LiveHeaderView> header_;
    int32_t analysedFlags_ = 0;
    std::string analysedInterval_;
    bool liveStartSeen_ = false;
    int liveRecords_ = 0;
    Millis lastRecordAt_ = 0;
};

}  // namespace vx::cli
