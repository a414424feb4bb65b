/*
 * Chains an IridiumLink into the dialogue's hooks. Each hook the constructor installs first calls
 * the one it replaced, kept in previous_, then feeds the link, and the destructor puts the old
 * hooks back. Text splits received text into lines itself, so the lines of a running download,
 * which do not reach the Line hook, are counted for acknowledgements.
 */
#include "IridiumPump.h"

namespace vx {

namespace {

// Longest partial line kept. Further characters of a longer line are dropped, but the line is
// still counted.
constexpr std::size_t kMaxPartial = 4096;

}  // namespace

IridiumPump::IridiumPump(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter,
                         const AppSettings& settings, std::function<bool()> connection)
    : dialogue_(dialogue), link_(comm, waiter, settings), previous_(dialogue.Hooks) {
    link_.Connection = std::move(connection);
    link_.DownloadRunning = [this] { return Downloading(); };
    DialogueHooks& h = dialogue_.Hooks;
    h.Text = [this](std::string_view text) {
        if (previous_.Text)
            previous_.Text(text);
        Text(text);
    };
    h.Line = [this](const std::string& line) {
        if (previous_.Line)
            previous_.Line(line);
        Line(line);
    };
    h.Key = [this](char c) {
        if (previous_.Key)
            previous_.Key(c);
        link_.TypedChar(c);
    };
    h.PumpTasks = [this] {
        if (previous_.PumpTasks)
            previous_.PumpTasks();
        link_.Tick();
    };
    h.ModemFailure = [this] {
        if (previous_.ModemFailure)
            previous_.ModemFailure();
        link_.Failure();
    };
}

IridiumPump::~IridiumPump() {
    // The installed hooks capture this, so they must be replaced before the pump is destroyed.
    DialogueHooks& h = dialogue_.Hooks;
    h.Text = previous_.Text;
    h.Line = previous_.Line;
    h.Key = previous_.Key;
    h.PumpTasks = previous_.PumpTasks;
    h.ModemFailure = previous_.ModemFailure;
}

bool IridiumPump::Downloading() const {
    return DownloadRunning ? DownloadRunning() : dialogue_.Download() != nullptr;
}

void IridiumPump::Text(std::string_view text) {
    link_.ReceivedText(text);
    const bool downloading = Downloading();
    // The download's lines: each one counts towards the next "*". A line
    // that had begun before the download is the instrument's menu, not
    // part of the dump.
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts once, because the second terminator finds the partial line
            // empty. A line counts only if it began during a download and one is still running.
            if (!partial_.empty() && partialInDownload_ && downloading)
                link_.DownloadLine(partial_);
            partial_.clear();
        } else {
            if (partial_.empty())
                partialInDownload_ = downloading;
            if (partial_.size() < kMaxPartial)
                partial_ += c;
        }
    }
}

void IridiumPump::Line(const std::string& line) {
    link_.ReceivedLine(line);
    // A download's lines are counted in Text, so terminal lines are counted only outside one.
    if (!Downloading())
        link_.TerminalLine(line);
}

}  // namespace vx
