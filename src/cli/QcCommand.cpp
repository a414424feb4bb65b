/*
 * Parses the qc command line, optionally loads thresholds from a JSON file, opens the file set and
 * runs the quality-control tests series by series through RunAndKeep, which is given the flags and
 * thresholds read from FILE.QCF. Each series' result becomes either a JSON object (SeriesJson) or
 * a text block (SeriesText). All output is collected first and printed only after every series has
 * succeeded and, with --write, FILE.QCF has been written, so a failure prints nothing to out. The
 * configuration is read and checked before the set is opened.
 */
#include "cli/QcCommand.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "cli/CastArgs.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "processing/QcFile.h"

namespace vx::cli {
namespace {

using Json = nlohmann::ordered_json;

// Shown after every usage error message, and returned whole by QcHelp.
constexpr const char* kUsage =
    "usage: vx800 qc FILE [--series N] [--config QC.json] [--json] [--write]\n"
    "Runs the quality-control tests on every sample of the file set FILE (FILE.VX8 or\n"
    "its base name) and shows the flags per channel: 1 pass, 2 not evaluated (no test\n"
    "could judge the value), 3 suspect, 4 fail, 9 missing. The tests: gross range (outside\n"
    "the sensor's span fails, outside the user's range is suspect), spike, rate of change\n"
    "(a step above 3 standard deviations of the channel), flat line (a stuck sensor: 10\n"
    "values in a row within the tolerance are suspect, 20 fail), density inversion\n"
    "(EOS-80 potential density falling with depth by more than 0.03 kg/m3 is suspect,\n"
    "0.1 fails, on temperature and salinity) and pressure not increasing in the\n"
    "down-cast (with the cast parts of FILE.CST). Sound velocity takes the worst flag of\n"
    "salinity, temperature and pressure. Flags set by hand and the thresholds kept in\n"
    "FILE.QCF are used.\n"
    "  --series N          series N only (a file without series lines is series 0)\n"
    "  --config QC.json    thresholds (any not given keep their defaults):\n"
    "                      {\"rate_of_change_sd\": 3, \"flat_line_suspect\": 10,\n"
    "                      \"flat_line_fail\": 20, \"density_inversion_suspect\": 0.03,\n"
    "                      \"density_inversion_fail\": 0.1, \"channels\": {\"temperature\":\n"
    "                      {\"sensor_min\": -5, \"sensor_max\": 40, \"user_min\": null,\n"
    "                      \"user_max\": null, \"spike_suspect\": 1, \"spike_fail\": 2,\n"
    "                      \"flat_line_tolerance\": 0.0005}, ...}}; channels: salinity,\n"
    "                      conductivity, temperature, pressure, oxygen, optional1,\n"
    "                      optional2, sound_velocity\n"
    "  --json              {\"series\": [{\"series\": 1, \"flags\": {\"temperature\": {\"3\":\n"
    "                      [121], \"4\": [150, 151]}, ...}, \"counts\": {\"temperature\":\n"
    "                      {\"1\": 198, \"2\": 0, \"3\": 1, \"4\": 2, \"9\": 0}, ...}, \"tests\":\n"
    "                      {\"spike\": {\"temperature\": {\"3\": 0, \"4\": 1}}, ...},\n"
    "                      \"hand_set\": {\"temperature\": 0, ...}}]}: the measurement\n"
    "                      numbers of each flag but 1\n"
    "  --write             keep the flags and thresholds in FILE.QCF (flags set by hand\n"
    "                      stay)\n"
    "Exit status: 0 shown, 1 the file, the series or QC.json could not be used or FILE.QCF\n"
    "not written, 2 usage error.\n";

// The flags whose measurement numbers are listed. Pass (1) is left out, so a mostly clean channel
// gives short lists, while its pass count still appears under counts.
constexpr std::array<uint8_t, 4> kListed = {qcflag::NotEvaluated, qcflag::Suspect, qcflag::Fail,
                                            qcflag::Missing};

// Joins numbers into runs of consecutive values, in the order given: {3, 4, 5, 9} becomes "3-5,
// 9". Each run grows j while the next number is one more. A lone number gets no dash, and an empty
// vector gives an empty string.
std::string RangesText(const std::vector<int>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (j > i)
            out += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

// One series' JSON entry. Only channels the series has appear. For each one, flags lists the
// measurement numbers of each non-pass flag that occurs, leaving out flags with no samples. counts
// has every flag value, zeros included, and hand_set has the number of flags set by hand.
Json SeriesJson(const SeriesQc& qc) {
    Json flags = Json::object(), counts = Json::object(), tests = Json::object(),
         hand = Json::object();
    for (const QcChannel c : kQcChannels) {
        if (!qc.Has(c))
            continue;
        Json lists = Json::object();
        for (const uint8_t f : kListed) {
            Json numbers = Json::array();
            for (int k = 0; k < qc.Count(); ++k)
                if (qc.Flag(c, k) == f)
                    numbers.push_back(qc.Numbers[k]);
            if (!numbers.empty())
                lists[std::to_string(f)] = numbers;
        }
        flags[QcChannelKey(c)] = lists;
        const QcCounts n = qc.ChannelCounts(c);
        Json count = Json::object();
        for (const uint8_t f : kQcFlagValues)
            count[std::to_string(f)] = n[f];
        counts[QcChannelKey(c)] = count;
        hand[QcChannelKey(c)] = qc.HandSet[static_cast<int>(c)];
    }
    // For each test, only channels where the test counted anything are kept, and only their
    // suspect and fail counts are written. A test with no such channel is left out of tests.
    for (const QcTest t : kQcTests) {
        Json byChannel = Json::object();
        for (const QcChannel c : kQcChannels) {
            const QcCounts& n = qc.TestCounts[static_cast<int>(t)][static_cast<int>(c)];
            int total = 0;
            for (const int x : n)
                total += x;
            if (total > 0)
                byChannel[QcChannelKey(c)] = {{"3", n[qcflag::Suspect]}, {"4", n[qcflag::Fail]}};
        }
        if (!byChannel.empty())
            tests[QcTestKey(t)] = byChannel;
    }
    return {{"series", qc.Series},
            {"flags", flags},
            {"counts", counts},
            {"tests", tests},
            {"hand_set", hand}};
}

// Text form of one series: a header, one count line per channel the series has, then its suspect
// and fail measurement numbers as ranges. Series 0 is a file without series lines and is called
// "The file".
std::string SeriesText(const SeriesQc& qc) {
    std::string out =
        (qc.Series == 0 ? std::string("The file") : "Series " + std::to_string(qc.Series)) + ": " +
        std::to_string(qc.Count()) + " measurements\n";
    for (const QcChannel c : kQcChannels) {
        if (!qc.Has(c))
            continue;
        const QcCounts n = qc.ChannelCounts(c);
        // Holds the count line; snprintf cuts a longer line to fit instead of writing past the
        // buffer.
        char line[160];
        std::snprintf(line, sizeof line,
                      "  %-15s pass %d, not evaluated %d, suspect %d, fail %d, missing %d",
                      QcChannelKey(c), n[1], n[2], n[3], n[4], n[9]);
        out += line;
        // The hand-set count is added only when it is nonzero.
        if (const int hand = qc.HandSet[static_cast<int>(c)])
            out += ", set by hand " + std::to_string(hand);
        out += "\n";
        for (const uint8_t f : {qcflag::Suspect, qcflag::Fail}) {
            std::vector<int> numbers;
            for (int k = 0; k < qc.Count(); ++k)
                if (qc.Flag(c, k) == f)
                    numbers.push_back(qc.Numbers[k]);
            if (!numbers.empty())
                out += std::string("    ") + QcFlagMeaning(f) + ": " + RangesText(numbers) + "\n";
        }
    }
    return out;
}

}  // namespace

std::string QcHelp() {
    return kUsage;
}

// Exit status as in kUsage: 2 from usage, 1 for a config, set, series or write failure, and 0 once
// the output is printed.
int RunQc(const std::vector<std::string>& args, bool, std::FILE* out, std::FILE* err) {
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 qc: %s\n%s", why.c_str(), kUsage);
        return 2;
    };
    CastArgs a;
    std::string configPath;
    bool json = false, write = false;
    // Options may come in any order. The first word not starting with "-" is FILE, and any further
    // such word is an unexpected argument. --series goes to TakeCastArg, which reports a bad value
    // through why.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& o = args[i];
        if (o == "--series") {
            std::string why;
            if (TakeCastArg(args, i, a, why) < 0)
                return usage(why);
        } else if (o == "--config") {
            if (i + 1 >= args.size())
                return usage("--config needs a file");
            configPath = args[++i];
        } else if (o == "--json") {
            json = true;
        } else if (o == "--write") {
            write = true;
        } else if (!o.empty() && o[0] != '-' && a.File.empty()) {
            a.File = o;
        } else {
            return usage("unexpected argument " + o);
        }
    }
    if (a.File.empty())
        return usage("FILE is needed");

    // Stays empty without --config, so RunAndKeep gets no configuration then.
    std::optional<QcConfig> config;
    if (!configPath.empty()) {
        const std::optional<std::string> text = ReadFileBytes(configPath);
        if (!text) {
            std::fprintf(err, "vx800 qc: %s: cannot be read\n", configPath.c_str());
            return 1;
        }
        std::string error;
        config = ParseQcConfig(*text, error);
        if (!config) {
            std::fprintf(err, "vx800 qc: %s: %s\n", configPath.c_str(), error.c_str());
            return 1;
        }
    }
    CastSet set;
    // OpenCastSet reports its own error; its nonzero status becomes the exit status.
    if (const int status = OpenCastSet(a, "qc", true, set, err))
        return status;
    const std::string base = set.s.Store.FileBase;
    // The flags and thresholds already kept beside the set. They are carried through every series
    // and written back only with --write.
    QcFile kept = ReadQcFile(base);
    Json list = Json::array();
    std::string text;
    // A failing series stops the run with status 1, before anything is printed or FILE.QCF is
    // written.
    for (const int k : set.series) {
        std::string error;
        const std::optional<SeriesQc> qc = RunAndKeep(set.s, k, config, set.stored, kept, error);
        if (!qc) {
            std::fprintf(err, "vx800 qc: %s: %s\n", a.File.c_str(), error.c_str());
            return 1;
        }
        if (json)
            list.push_back(SeriesJson(*qc));
        else
            text += SeriesText(*qc);
    }
    // Written only after all series have run, so FILE.QCF either holds the results of every
    // requested series or is left as it was.
    if (write) {
        if (FileResult r = WriteQcFile(base, kept); !r) {
            std::fprintf(err, "vx800 qc: %s\n", r.error.c_str());
            return 1;
        }
    }
    // In JSON mode the whole output is one object with a series array. The "Kept in" line is added
    // to text output only.
    if (json)
        text = Json{{"series", list}}.dump() + "\n";
    else if (write)
        text += "Kept in " + SetFilePath(base, kQcFileExt) + "\n";
    std::fputs(text.c_str(), out);
    return 0;
}

}  // namespace vx::cli
