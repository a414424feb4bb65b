/*
 * Imports a saved text file through the same receiver a live download uses. ImportText reads the
 * first line to tell a burst file, a station file or an instrument dump apart. A burst file is
 * read whole and handed over at once; the other two are fed line by line through Feeder, which
 * notes the lines that raised the receiver's error count or date error. A station file first has
 * its header read by ReadStationHead to start a station, and ImportRefusal turns the result into
 * the message shown when nothing was saved.
 */
#include "link/AsciiImport.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "data/ChannelCatalogue.h"
#include "data/FileIo.h"
#include "link/DumpGrammar.h"

namespace vx {
namespace {

// A line longer than the receiver takes is cut there.
constexpr std::size_t kMaxLine = Download::kMaxLine;
// A burst file of 100 000 measurements is a few megabytes.
constexpr std::size_t kMaxBurstBytes = 64u << 20;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The word must be given in capitals; only the line is raised, so "date ..." matches "DATE".
bool StartsUpper(std::string_view line, std::string_view word) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(line[i]) != word[i])
            return false;
    return true;
}

std::string Trim(std::string_view t) {
    const std::size_t a = t.find_first_not_of(" \t");
    if (a == std::string_view::npos)
        return {};
    return std::string(t.substr(a, t.find_last_not_of(" \t") - a + 1));
}

// Reads lines ending in CR LF, LF or CR, each cut at kMaxLine characters.
class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in) {}
    bool Next(std::string& line) {
        line.clear();
        bool any = false;
        // Characters past kMaxLine are dropped until the line ends, and a CR followed by LF counts
        // as one ending.
        for (int c; (c = in_.get()) != EOF;) {
            any = true;
            if (c == '\n')
                return true;
            if (c == '\r') {
                if (in_.peek() == '\n')
                    in_.get();
                return true;
            }
            if (line.size() < kMaxLine)
                line += static_cast<char>(c);
        }
        // At the end of the stream a last line without an ending still counts; false comes only
        // when nothing at all was read.
        return any;
    }

  private:
    std::istream& in_;
};

// Gives the receiver one line at a time and notes the lines at which it
// found a fault.
class Feeder {
  public:
    Feeder(Download& d, std::vector<ImportFault>& faults) : d_(d), faults_(faults) {}
    void operator()(int lineNo, const std::string& line) {
        // The counts are taken before the line so any rise belongs to it.
        const int errors = d_.ErrorCount();
        const bool dateError = d_.DateErrorSeen();
        d_.Chars(line);
        // Each line is followed by a CR, the ending the reader stripped.
        d_.Chars("\r");
        // A line that raises a new date error is noted as a date fault only, even if the error
        // count rose too.
        if (d_.DateErrorSeen() && !dateError) {
            faults_.push_back({lineNo, lineNo, std::nullopt, std::nullopt, true});
        } else if (d_.ErrorCount() > errors) {
            const std::optional<int32_t> number = NumberOf(line);
            // After a gap every line is out of step until the numbers run
            // on: one run of faults.
            if (!faults_.empty() && !faults_.back().DateLine &&
                faults_.back().LastLine + 1 == lineNo) {
                faults_.back().LastLine = lineNo;
                faults_.back().LastMeasNo = number;
            } else {
                faults_.push_back({lineNo, lineNo, number, number, false});
            }
        }
    }

  private:
    std::optional<int32_t> NumberOf(const std::string& line) {
        dump::ParseDataLine(line, fields_);
        for (std::size_t k = 0; k < fields_.Count; ++k) {
            const dump::DataField& f = fields_.Fields[k];
            // Only a field coded exactly "N", read without fault and small enough for int32_t,
            // gives the number.
            if (f.Code[0] == 'N' && f.Code[1] == 0 && !f.Bad && std::fabs(f.Value) < 2e9)
                return static_cast<int32_t>(std::lround(f.Value));
        }
        return std::nullopt;
    }

    Download& d_;
    std::vector<ImportFault>& faults_;
    dump::DataLine fields_;
};

// "measurement 2 (line 4), a date line (line 7), ..."; the first ten.
std::string FaultList(const std::vector<ImportFault>& faults) {
    constexpr std::size_t kShown = 10;
    std::string out;
    const auto lines = [](const ImportFault& f) {
        return f.LastLine > f.Line
                   ? "lines " + std::to_string(f.Line) + " to " + std::to_string(f.LastLine)
                   : "line " + std::to_string(f.Line);
    };
    for (std::size_t i = 0; i < faults.size() && i < kShown; ++i) {
        const ImportFault& f = faults[i];
        out += i ? ", " : "";
        if (f.DateLine)
            out += "a date line that does not read (" + lines(f) + ")";
        else if (f.MeasNo && f.LastMeasNo && *f.LastMeasNo != *f.MeasNo)
            out += "measurements " + std::to_string(*f.MeasNo) + " to " +
                   std::to_string(*f.LastMeasNo) + " (" + lines(f) + ")";
        else if (f.MeasNo)
            out += "measurement " + std::to_string(*f.MeasNo) + " (" + lines(f) + ")";
        else
            out += lines(f);
    }
    if (faults.size() > kShown)
        out += " and " + std::to_string(faults.size() - kShown) + " more";
    return out;
}

}  // namespace

std::string MissingEndMessage(int32_t lastMeasNo) {
    return "capture ends without its end line after measurement " + std::to_string(lastMeasNo) +
           "; partial set saved";
}

std::string ImportRefusal(const std::string& file, const ImportResult& r) {
    const DownloadOutcome& o = r.Outcome;
    // The checks go in order: the import's own error, a saved set (empty text, no refusal), a "NO
    // DATA" dump, read faults, a save error, and last a file with no measurements.
    if (!r.Error.empty())
        return r.Error;
    if (o.Saved)
        return {};
    if (o.Empty)
        return file + ": the dump says \"NO DATA\"; nothing was saved";
    if (o.Error || o.DateError) {
        std::string where;
        // The list of faults is preferred; the bare count stands in when errors were counted but
        // none was tied to a line.
        if (!r.Faults.empty())
            where = ": " + FaultList(r.Faults);
        else if (o.ErrorCount > 0)
            where = " (" + std::to_string(o.ErrorCount) + ")";
        return file + " has unreadable values or gaps" + where + "; nothing was saved";
    }
    if (!o.SaveError.empty())
        return o.SaveError + "; nothing was saved";
    return file + " holds no measurements; nothing was saved";
}

ImportKind KindOfText(std::string_view firstLine) {
    if (IsBurstFileStart(firstLine))
        return ImportKind::BurstFile;
    if (firstLine.substr(0, 11) == "Station no:")
        return ImportKind::StationFile;
    return ImportKind::InstrumentDump;
}

std::optional<TDateTime> DateLineTime(std::string_view line) {
    const dump::DateLine d = dump::ParseDateLine(line);
    if (d.DateError)
        return std::nullopt;
    CivilDateTime c;
    // The parsed year is clamped to 0..255 to fit the byte YearOf takes.
    c.Year = YearOf(static_cast<uint8_t>(std::clamp(d.Year, 0, 255)));
    c.Month = d.Month;
    c.Day = d.Day;
    c.Hour = d.Hour;
    c.Minute = d.Minute;
    c.Second = d.Second;
    c.Millisecond = 0;
    return EncodeDateTime(c);
}

int StationInterval(double minDays) {
    // minDays keeps its start of 999 when no interval was found, which gives 1.
    if (minDays > 900)
        return 1;
    const double seconds = minDays * kSecondsPerDay;
    // Up to 58 s the interval is whole seconds; beyond that it is rounded to whole minutes:
    // 0.0104167 days is 15 minutes, so 900.
    if (seconds <= 58)
        return static_cast<int>(std::lround(seconds));
    return static_cast<int>(std::lround(minDays * 1440.0)) * 60;
}

std::string StationDataLine(const std::string& line, int number) {
    // Anything before the first 'N' is dropped and the number up to the first blank becomes the
    // running one: "  N12 1.5 2.0" with number 3 becomes "N00003 1.5 2.0"; a line with no blank
    // comes back cut but not renumbered.
    const std::size_t n = line.find('N');
    std::string cut = n == std::string::npos ? line : line.substr(n);
    const std::size_t blank = cut.find(' ');
    if (blank == std::string::npos)
        return cut;
    char head[16];
    std::snprintf(head, sizeof head, "N%05d", number % 100000);
    return head + cut.substr(blank);
}

StationHead ReadStationHead(const std::vector<std::string>& lines) {
    StationHead h;
    // Line 3 is the first date line; lines 3 to 12 alternate between date
    // lines and data lines.
    double minDays = 999;
    std::optional<TDateTime> previous = 0.0;
    for (std::size_t i = 2; i < std::min<std::size_t>(lines.size(), 12); i += 2) {
        const std::optional<TDateTime> t = DateLineTime(lines[i]);
        if (!t)
            continue;
        // Dates that repeat or run backwards say nothing about the interval.
        if (previous && *t - *previous > 0)
            minDays = std::min(minDays, *t - *previous);
        previous = t;
    }
    h.Interval = StationInterval(minDays);
    if (lines.size() > 2)
        h.StartDateLine = lines[2];
    // The flags are read before the model below, which depends on whether salinity or conductivity
    // is among them.
    if (lines.size() > 3 && lines[3].size() > 4) {
        std::string letters;
        for (char c : lines[3].substr(4))
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                letters += c;
        h.Flags = ParseChannelCode(letters, "P");
    }
    if (lines.size() > 1) {
        const std::string& l = lines[1];
        if (const std::size_t ser = l.find("Ser.No."); ser != std::string::npos) {
            double no = 0;
            // The serial number is the first word after "Ser.No." and is kept only when it reads
            // and its size is under 2e9; the model text lies between column 4 and "Ser.No.".
            const std::string number = Trim(std::string_view(l).substr(ser + 7));
            const std::size_t end = number.find_first_of(" \t");
            if (dump::ReadNumber(number.substr(0, end), no) && std::fabs(no) < 2e9)
                h.InstrumentNo = std::lround(no);
            const std::string type = ser > 4 ? Trim(std::string_view(l).substr(4, ser - 4)) : "";
            h.Model = ModelFromId(type, (h.Flags & (ch::Salinity | ch::Conductivity)) != 0);
        }
    }
    return h;
}

ImportResult ImportTextFile(Download& download, const std::string& file, DownloadRequest request) {
    // Binary mode keeps the CRs in the stream for LineReader to see.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ImportResult out;
        out.Error = ErrnoText(file);
        return out;
    }
    return ImportText(download, in, file, std::move(request));
}

ImportResult ImportText(Download& download, std::istream& in, const std::string& file,
                        DownloadRequest request) {
    ImportResult out;
    // The request is marked as fed, not live and not over HTTP.
    request.Fed = true;
    request.Live = false;
    request.Http = false;
    LineReader reader(in);
    std::string first;
    reader.Next(first);
    out.Kind = KindOfText(first);

    if (out.Kind == ImportKind::BurstFile) {
        // Reading the first line may have set EOF, so the state is cleared before rewinding; the
        // file is then read in 64 KiB chunks up to kMaxBurstBytes.
        in.clear();
        in.seekg(0);
        std::string text;
        char chunk[1 << 16];
        while (text.size() < kMaxBurstBytes &&
               in.read(chunk, static_cast<std::streamsize>(sizeof chunk)).gcount() > 0)
            text.append(chunk, static_cast<std::size_t>(in.gcount()));
        const BurstRecording burst = ReadBurstFile(text);
        // A burst that does not read returns before the download is started.
        if (!burst.Ok) {
            out.Error = file + ": " + burst.Error;
            return out;
        }
        download.Start(request);
        download.TakeBurst(burst);
        out.Outcome = download.Outcome();
        download.Close();
        return out;
    }

    download.Start(request);
    Feeder feed(download, out.Faults);
    int lineNo = 1;
    if (out.Kind == ImportKind::StationFile) {
        std::vector<std::string> head{first};
        // Up to 12 header lines, the first one already read.
        for (std::string line; head.size() < 12 && reader.Next(line);)
            head.push_back(line);
        const StationHead h = ReadStationHead(head);
        download.StartStation(h.Flags, h.InstrumentNo, h.Model, h.StartDateLine, h.Interval);
        // Again from line 4 on: every data line is imported.
        in.clear();
        in.seekg(0);
        std::string line;
        // Three lines are skipped and lineNo is set to 3, so the first line fed is numbered 4;
        // blank lines are not fed but are still counted.
        for (int skip = 0; skip < 3 && reader.Next(line); ++skip) {
        }
        lineNo = 3;
        int number = 0;
        // Date lines go through as they are; data lines are renumbered from 1 in file order.
        while (!download.Ended() && reader.Next(line)) {
            ++lineNo;
            if (StartsUpper(line, "DATE"))
                feed(lineNo, line);
            else if (!Trim(line).empty())
                feed(lineNo, StationDataLine(line, ++number));
        }
    } else {
        feed(lineNo, first);
        // Feeding stops once the receiver reports its end, so lines after an end line are not
        // read.
        for (std::string line; !download.Ended() && reader.Next(line);)
            feed(++lineNo, line);
        download.Chars("\r");
    }
    // What the text left unfinished ends as a stopped download does. A dump
    // ends with its end line: without it the capture was cut short.
    const bool unfinished = !download.Ended();
    if (unfinished)
        download.Stop();
    out.Outcome = download.Outcome();
    out.LastMeasNo = download.LastNumber();
    // Only a dump that still saved a set counts as cut short when its end line is missing.
    out.EndMissing = unfinished && out.Kind == ImportKind::InstrumentDump && out.Outcome.Saved;
    download.Close();
    return out;
}

}  // namespace vx
