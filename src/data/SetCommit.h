// Putting the new files of a measurement file set in place so that a crash or
// a kill at any moment leaves a set that opens, with all its old data or all
// its new data.
//
// The new files are written completely under temporary names and synced
// first. Then a commit record (the journal, beside the set) lists every file
// with its temporary name and its backup name, and only after it is on disk
// is any old file touched: each old file gets its backup name as a second
// link (or a copy where the file system has no links), so the set's own names
// never go missing, and then each new file is renamed over its final name.
// The journal goes last. Opening or saving a set whose journal is still there
// finishes the commit first (every new file is complete by then).
#pragma once

#include <string>
#include <vector>

#include "FileIo.h"

namespace vx {

class SetCommit {
  public:
    // `journalPath`: where the commit record is kept while the files change.
    explicit SetCommit(std::string journalPath);

    // A file of the set; its new content goes through the returned object,
    // which stays valid until the commit ends. With `keepBackup` an old file
    // at that name is kept under its backup name; without it, the old file
    // has a name of its own only while the commit runs (so that a failure
    // can still put it back).
    Replacement& Add(std::string finalPath, bool keepBackup = true);
    // A file of the set that the commit removes (kept under its backup
    // name), so that an old companion is never paired with the new files.
    // Nothing happens when there is no such file.
    void Remove(std::string finalPath);

    // Puts every file in place; all of them or, on failure, none (with
    // `error`). Every file must have been written and closed.
    bool Commit(std::string& error);

  private:
    struct Entry {
        Replacement file;
        bool keepBackup;
        std::string backup;
        bool remove = false;
    };
    std::string journal_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// The commit record of the set whose main file is `mainPath`.
std::string JournalPathOf(const std::string& mainPath);

// Finishes (or, when it was being undone, undoes) a commit that was cut off;
// nothing to do when there is no journal. False, with `error`, when the
// files could not be put right.
bool FinishInterruptedCommit(const std::string& journalPath, std::string& error);

// For tests: called between any two steps of a commit that change the disk.
using CommitStepHook = void (*)();
void SetCommitStepHook(CommitStepHook hook);

}  // namespace vx
