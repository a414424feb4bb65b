#include "cli/DownloadConsoleUi.h"

#include "data/ChannelCatalogue.h"

namespace vx::cli {

namespace {
// A terminal line is rewritten at most this often: a fast line brings
// hundreds of measurements a second.
constexpr Millis kRedrawMs = 100;
}  // namespace

void DownloadConsoleUi::Show(std::string_view text, bool force) {
    if (!out_)
        return;
    pending_.assign(text);
    const Millis now = waiter_.Now();
    if (!force && now - shownAt_ < kRedrawMs)
        return;
    shownAt_ = now;
    // Pad over a longer text shown before.
    const std::size_t pad = shownWidth_ > pending_.size() ? shownWidth_ - pending_.size() : 0;
    std::fprintf(out_, "\r%s%*s", pending_.c_str(), static_cast<int>(pad), "");
    std::fflush(out_);
    shownWidth_ = pending_.size();
    lineShown_ = true;
    pending_.clear();
}

void DownloadConsoleUi::EndLine() {
    if (!out_ || !lineShown_)
        return;
    if (!pending_.empty())
        Show(std::string(pending_), true);
    std::fputs("\n", out_);
    std::fflush(out_);
    lineShown_ = false;
    shownWidth_ = 0;
}

void DownloadConsoleUi::Status(std::string_view text) {
    Show(text, true);
}

void DownloadConsoleUi::ProgressLabel(std::string_view text) {
    Show("Measurement " + std::string(text), false);
}

void DownloadConsoleUi::LiveHeader(const LiveHeaderView& view) {
    header_ = view;
    CheckLiveStart();
}

void DownloadConsoleUi::LiveAnalysed(int32_t flags, std::string_view interval) {
    analysedFlags_ = flags;
    if (!interval.empty())
        analysedInterval_ = std::string(interval);
    CheckLiveStart();
}

void DownloadConsoleUi::CheckLiveStart() {
    if (liveStartSeen_)
        return;
    const std::optional<LiveStart> start = Start();
    if (!start)
        return;
    liveStartSeen_ = true;
    if (OnLiveStart)
        OnLiveStart(*start);
}

void DownloadConsoleUi::LiveRecord(int) {
    ++liveRecords_;
    lastRecordAt_ = waiter_.Now();
}

std::optional<DownloadConsoleUi::LiveStart> DownloadConsoleUi::Start() const {
    // The instrument's own date and header lines are the better source; the
    // channels and spacing of its first measurement lines stand in for them.
    if (header_ && !header_->TypeName.empty() && !header_->Interval.empty())
        return LiveStart{header_->TypeName, header_->Interval, header_->InstrumentNo};
    if (analysedFlags_ != 0 && !analysedInterval_.empty())
        return LiveStart{ConfigText(analysedFlags_, 0, false), analysedInterval_,
                         header_ ? header_->InstrumentNo : 0};
    return std::nullopt;
}

}  // namespace vx::cli
