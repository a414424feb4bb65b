#include "SetCommit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>

#include "FileNames.h"
#include "FileSystem.h"

namespace vx {
namespace {

constexpr const char* kJournalMagic = "vx800 file set commit 1";
constexpr const char* kForward = "forward";
constexpr const char* kUndo = "undo";

CommitStepHook stepHook = nullptr;

// The name an old file has while a commit runs when no backup of it is
// kept; it goes when the commit is done.
constexpr std::string_view kTransientSuffix = ".old~";

bool Transient(const std::string& name) {
    return name.size() > kTransientSuffix.size() &&
           name.compare(name.size() - kTransientSuffix.size(), kTransientSuffix.size(),
                        kTransientSuffix) == 0;
}

std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One file of a commit, by name within the set's folder. An empty tempName
// marks a file the commit removes (it then always has a backup name).
struct JournalEntry {
    std::string finalName, tempName, backupName;  // backupName empty: no backup
    bool Removal() const { return tempName.empty(); }
};

struct Journal {
    std::string mode;
    std::vector<JournalEntry> entries;
};

std::string JournalText(const std::string& mode, const std::vector<JournalEntry>& entries) {
    std::string text = std::string(kJournalMagic) + "\n" + mode + "\n";
    for (const JournalEntry& e : entries)
        text += e.finalName + "\t" + e.tempName + "\t" + e.backupName + "\n";
    return text;
}

std::optional<Journal> ParseJournal(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kJournalMagic)
        return std::nullopt;
    Journal j;
    if (!std::getline(in, j.mode) || (j.mode != kForward && j.mode != kUndo))
        return std::nullopt;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            return std::nullopt;
        JournalEntry e{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        // Only plain names within the folder: a damaged record must never
        // move files elsewhere.
        for (const std::string* name : {&e.finalName, &e.tempName, &e.backupName})
            if (name->find('/') != std::string::npos || *name == "." || *name == "..")
                return std::nullopt;
        if (e.finalName.empty() || (e.tempName.empty() && e.backupName.empty()))
            return std::nullopt;
        j.entries.push_back(std::move(e));
    }
    return j;
}

// Written under a temporary name and renamed, so a journal is either
// complete or absent.
bool WriteJournal(const std::string& path, const std::string& text, std::string& error) {
    Replacement file(path);
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Close() ||
        !file.CommitOver()) {
        error = file.Error();
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) {
    return Files().Remove(path) || errno == ENOENT;
}

// Rolls a commit forward: every new file is complete once the journal
// exists, so the files whose temporary file is still there get their
// backup name and then their new content.
bool RunForward(const std::string& folder, const Journal& j, std::string& error) {
    for (const JournalEntry& e : j.entries) {
        const std::string finalPath = folder + e.finalName;
        if ((!e.Removal() && !FileExists(folder + e.tempName)) || e.backupName.empty())
            continue;
        const std::string backup = folder + e.backupName;
        if (!FileExists(backup) && FileExists(finalPath)) {
            if (!AddBackupName(finalPath, backup, error))
                return false;
            CommitStep();
        }
    }
    SyncFolderOf(folder + ".");
    CommitStep();
    for (const JournalEntry& e : j.entries) {
        if (e.Removal()) {
            // The old file lives on under its backup name.
            if (FileExists(folder + e.backupName) && !RemoveFile(folder + e.finalName)) {
                error = ErrnoText(folder + e.finalName);
                return false;
            }
            CommitStep();
            continue;
        }
        const std::string temp = folder + e.tempName;
        if (!FileExists(temp))
            continue;  // already in place
        if (!Files().Rename(temp, folder + e.finalName)) {
            error = ErrnoText(folder + e.finalName);
            return false;
        }
        CommitStep();
    }
    SyncFolderOf(folder + ".");
    return true;
}

// Undoes a commit: files not yet replaced lose their new copy and the extra
// backup name; replaced files get their old content back from the backup.
// Each step can be repeated, so an undo that is itself cut off can run again.
bool RunUndo(const std::string& folder, const Journal& j, std::string& error) {
    for (const JournalEntry& e : j.entries) {
        const std::string finalPath = folder + e.finalName;
        const std::string temp = folder + e.tempName;
        const std::string backup = e.backupName.empty() ? std::string() : folder + e.backupName;
        if (e.Removal()) {
            // Still there: only the extra name goes; removed: it comes back.
            if (FileExists(finalPath))
                RemoveFile(backup);
            else if (FileExists(backup) && !Files().Rename(backup, finalPath)) {
                error = ErrnoText(finalPath);
                return false;
            }
            CommitStep();
            continue;
        }
        if (FileExists(temp)) {
            RemoveFile(temp);
            CommitStep();
            if (!backup.empty())
                RemoveFile(backup);  // the same content as the final name
        } else if (!backup.empty()) {
            if (FileExists(backup) && !Files().Rename(backup, finalPath)) {
                error = ErrnoText(finalPath);
                return false;
            }
        } else {
            RemoveFile(finalPath);  // a file that the commit added
        }
        CommitStep();
    }
    SyncFolderOf(folder + ".");
    return true;
}

bool Finish(const std::string& journalPath, const Journal& j, std::string& error) {
    const std::string folder = FolderPrefix(journalPath);
    const bool done = j.mode == kForward ? RunForward(folder, j, error) : RunUndo(folder, j, error);
    if (!done)
        return false;
    if (j.mode == kForward)
        for (const JournalEntry& e : j.entries)
            if (Transient(e.backupName))
                RemoveFile(folder + e.backupName);
    // Not synced: a record that comes back after a power cut finds its
    // work done and is only removed again.
    if (!RemoveFile(journalPath)) {
        error = ErrnoText(journalPath);
        return false;
    }
    return true;
}

}  // namespace

void SetCommitStepHook(CommitStepHook hook) {
    stepHook = hook;
}

void CommitStep() {
    if (stepHook)
        stepHook();
}

std::string JournalPathOf(const std::string& mainPath) {
    return mainPath + ".saving~";
}

SetCommit::SetCommit(std::string journalPath) : journal_(std::move(journalPath)) {}

Replacement& SetCommit::Add(std::string finalPath, bool keepBackup) {
    entries_.push_back(std::make_unique<Entry>(
        Entry{Replacement(std::move(finalPath)), keepBackup, std::string()}));
    return entries_.back()->file;
}

void SetCommit::Remove(std::string finalPath) {
    if (!FileExists(finalPath))
        return;
    entries_.push_back(std::make_unique<Entry>(
        Entry{Replacement(std::move(finalPath)), true, std::string(), true}));
    entries_.back()->file.MarkPlaced();  // it never gets a temporary file
}

bool SetCommit::Commit(std::string& error) {
    for (const auto& e : entries_) {
        if (!e->file.Error().empty()) {
            error = e->file.Error();
            return false;
        }
    }
    if (entries_.size() == 1 && entries_.front()->keepBackup && !entries_.front()->remove) {
        Replacement& only = entries_.front()->file;
        if (!only.Commit()) {
            error = only.Error();
            return false;
        }
        return true;
    }

    // Backup names are chosen now (the oldest one may be deleted to make room).
    std::vector<JournalEntry> names;
    for (const auto& e : entries_) {
        const std::string& finalPath = e->file.FinalPath();
        if (e->keepBackup && FileExists(finalPath)) {
            e->backup = BackupName(finalPath);
        } else if (!e->remove && FileExists(finalPath)) {
            e->backup = finalPath + std::string(kTransientSuffix);
            RemoveFile(e->backup);  // left by a commit cut off before it ended
        }
        names.push_back({FileNameOnly(finalPath),
                         e->remove ? std::string() : FileNameOnly(e->file.TempPath()),
                         e->backup.empty() ? std::string() : FileNameOnly(e->backup)});
    }
    if (!WriteJournal(journal_, JournalText(kForward, names), error))
        return false;
    CommitStep();

    std::string why;
    if (Finish(journal_, Journal{kForward, names}, why)) {
        for (const auto& e : entries_)
            e->file.MarkPlaced();
        return true;
    }
    // Nothing may be left half done: the journal says "undo" before any
    // file is put back, so a kill during the undo is finished as an undo.
    error = why;
    std::string undoError;
    if (!WriteJournal(journal_, JournalText(kUndo, names), undoError) ||
        !Finish(journal_, Journal{kUndo, names}, undoError))
        error += " (and the files could not be put back: " + undoError + ")";
    for (const auto& e : entries_)
        e->file.MarkPlaced();  // the undo has removed the temporary files
    return false;
}

bool FinishInterruptedCommit(const std::string& journalPath, std::string& error) {
    if (!FileExists(journalPath))
        return true;
    const std::optional<std::string> text = ReadFileBytes(journalPath);
    if (!text) {
        error = ErrnoText(journalPath);
        return false;
    }
    const std::optional<Journal> j = ParseJournal(*text);
    if (!j) {
        error = journalPath + ": the record of an interrupted save is damaged.";
        return false;
    }
    if (!Finish(journalPath, *j, error)) {
        error = "an interrupted save could not be completed: " + error;
        return false;
    }
    return true;
}

}  // namespace vx
