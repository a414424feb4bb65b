/*
 * Writes an LX560 unit's download into one text file per channel. Start resets the state, prepares
 * the files, registers the object as the dialogue's download and only then sends "F". Incoming
 * text reaches Chars, which builds lines and hands each one to Line, where channel, "Date" and
 * "End" lines are routed. End, Cancel and the destructor close the files, and each clears the
 * dialogue's download only while it still points at this object. The first write or close error is
 * kept, and it decides whether the download counts as complete.
 */
#include "Lx560Download.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "data/FileNames.h"
#include "data/FileSystem.h"
#include "modem/SafeName.h"

namespace vx {

Lx560Download::Lx560Download(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter)
    : dialogue_(dialogue), comm_(comm), waiter_(waiter) {}

// Unregistering here keeps the dialogue from holding a pointer to a destroyed sink.
Lx560Download::~Lx560Download() {
    CloseFiles();
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
}

bool Lx560Download::Start(const Lx560Station& station, const Lx560NameParts& parts,
                          const std::string& folder, const std::string& stamp, std::string& error) {
    // Start may be called again after an earlier run, so open files are closed and the counters,
    // the line buffer and the error are reset first.
    CloseFiles();
    active_ = complete_ = false;
    dateLines_ = dataLines_ = 0;
    line_.clear();
    cut_ = false;
    writeError_.clear();
    for (int ch = 1; ch <= 2; ++ch) {
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        paths_[i].clear();
        // A channel without an instrument keeps an empty path and a null file, so Write later
        // skips it.
        if (station.Channels[i].Type.empty())
            continue;
        const std::string name = Lx560FileName(parts, station, ch, stamp);
        const std::string path = JoinPath(folder, name);
        dialogue_.AddLine("File name for channel " + std::to_string(ch) + ": " + name);
        if (Files().Exists(path) && !Files().Rename(path, BackupName(path))) {
            error = "Could not keep the old " + path + ": " + std::strerror(errno);
            // If channel 2 fails, the file already created for channel 1 is closed but stays on
            // disk.
            CloseFiles();
            return false;
        }
        files_[i] = Files().Open(path, "wb");
        if (!files_[i]) {
            error = "Could not create " + path + ": " + std::strerror(errno);
            CloseFiles();
            return false;
        }
        paths_[i] = path;
        for (const std::string& h : Lx560HeaderLines(station, ch))
            Write(static_cast<int>(i), h);
    }
    // Nothing is registered and "F" is not sent unless every needed file opened.
    active_ = true;
    // The idle time in Run counts from the request, not from the first reply.
    lastCharAt_ = waiter_.Now();
    dialogue_.SetDownload(this);
    comm_.Write("F");
    return true;
}

bool Lx560Download::Run(const Lx560Station& station, const Lx560NameParts& parts,
                        const std::string& folder, const std::string& stamp, Millis idle,
                        std::string& error) {
    if (!Start(station, parts, folder, stamp, error))
        return false;
    waiter_.WaitUntil(
        [&] {
            // With idle 5000, lastCharAt_ 10000 and Now 15000 the download is cancelled. An idle
            // of 0 disables the check.
            if (active_ && idle > 0 && waiter_.Now() - lastCharAt_ >= idle)
                Cancel();
            return !active_;
        },
        std::numeric_limits<Millis>::max() / 2);
    if (active_)
        Cancel();  // the application is closing
    if (!complete_)
        error = "The LX560 stopped before \"End\"";
    return complete_;
}

void Lx560Download::Cancel() {
    if (!active_)
        return;
    active_ = false;
    CloseFiles();
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
}

void Lx560Download::Chars(std::string_view text) {
    lastCharAt_ = waiter_.Now();
    // active_ is tested for each character, so text after "End" in the same chunk is dropped.
    for (const char c : text) {
        if (!active_)
            return;
        // CR and LF each end a line. The empty line between them is skipped, so CR LF yields one
        // line.
        if (c == '\r' || c == '\n') {
            if (!line_.empty())
                Line(line_);
            line_.clear();
            cut_ = false;
        } else if (line_.size() < kMaxLine) {
            line_ += c;
        } else {
            // Past kMaxLine the rest of the line is dropped. For example, 5000 characters then CR
            // pass only the first 4096 to Line.
            cut_ = true;
        }
    }
}

void Lx560Download::Line(std::string_view line) {
    if (!active_)
        return;
    // Channel lines are tested first: "CH1…" goes to index 0, "CH2…" to index 1. Lines that match
    // none of the three patterns are ignored.
    if (const int ch = ChannelOfLine(line); ch != 0) {
        Write(ch - 1, line);
        ++dataLines_;
    } else if (line.substr(0, 4) == "Date") {
        ++dateLines_;
        Write(0, line);
        Write(1, line);
    } else if (line.substr(0, 3) == "End") {
        End();
    }
}

void Lx560Download::Write(int index, std::string_view line) {
    std::FILE* f = files_[index];
    if (!f)
        return;
    // Every line gets CR LF, and only the first failure is recorded.
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size() ||
        std::fwrite("\r\n", 1, 2, f) != 2) {
        if (writeError_.empty())
            writeError_ = paths_[index] + ": " + std::strerror(errno);
    }
}

void Lx560Download::CloseFiles() {
    for (int i = 0; i < 2; ++i) {
        // fclose flushes buffered data, so its failure is also recorded. The pointers are nulled,
        // so a second call does nothing.
        if (files_[i] && std::fclose(files_[i]) != 0 && writeError_.empty())
            writeError_ = paths_[i] + ": " + std::strerror(errno);
        files_[i] = nullptr;
    }
}

void Lx560Download::End() {
    // Files are closed before writeError_ is tested, because the final flush can still fail.
    CloseFiles();
    active_ = false;
    complete_ = writeError_.empty();
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
    dialogue_.AddLine(complete_ ? kLx560Complete : "LX560 download failed: " + writeError_);
}

}  // namespace vx
