// The quality flags of the open file set as the desktop views ask for
// them: by record index rather than by series and sample. Holds the set's
// quality file (read when the set opens), the flags of every series it
// names, and runs the tests or sets flags by hand on request, writing the
// file each time. Qt-free, so the views and the main window share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Session.h"
#include "processing/QcFile.h"
#include "processing/SeriesQc.h"

namespace vx {

class SetQc {
  public:
    // Forgets everything (no file open).
    void Clear();
    // Reads the quality file of the open set: the flags the last run left
    // for every series of the file whose measurements it names.
    void Load(const Session& s);
    // Runs the tests on every series with the kept thresholds (or `config`
    // when given) and the kept hand-set flags, and writes the file. False,
    // with `error`, when nothing could be run or written.
    bool RunTests(Session& s, const std::optional<QcConfig>& config, std::string& error);
    // Sets a flag by hand on the records first..last (record indices of one
    // series) of a channel, or of every channel the series has when
    // `channel` is not given; qcflag::None clears the hand-set flags there
    // so the tests' flags show again. The series is tested again and the
    // file written.
    bool SetHand(Session& s, int first, int last, std::optional<QcChannel> channel, uint8_t flag,
                 std::string& error);

    // Whether any series carries flags.
    bool Any() const { return !series_.empty(); }
    const QcFile& File() const { return file_; }
    const std::vector<SeriesQc>& Series() const { return series_; }
    // The flags of the series holding record `index`, or nullptr.
    const SeriesQc* SeriesAt(int index) const;
    // The flag of a channel at a record (qcflag::None without flags there).
    uint8_t Flag(QcChannel c, int index) const;
    // The worst flag of the channels given, at a record.
    uint8_t Worst(const std::vector<QcChannel>& inputs, int index) const;
    // Whether "Hide flagged samples" leaves the record out.
    bool Hidden(int index) const;
    // Counts every change, so a view can tell its cache is old.
    int Version() const { return version_; }
    // The set the flags were read or run for.
    const std::string& Base() const { return base_; }

  private:
    void Put(SeriesQc qc);
    // Writes NAME.QCF; false with `error` when that failed.
    bool Write(std::string& error) const;

    QcFile file_;
    std::vector<SeriesQc> series_;  // in record order
    std::string base_;
    int version_ = 0;
};

}  // namespace vx
