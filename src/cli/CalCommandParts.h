// What the "vx800 cal" subcommands share: their argument scanning, input
// text, output files and the subcommands themselves.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "calibration/CalFiles.h"

namespace vx::cli::calcmd {

// The arguments of one subcommand, scanned left to right.
class Args {
  public:
    Args(const std::vector<std::string>& args, const char* sub, const char* help, std::FILE* out,
         std::FILE* err)
        : args_(args), sub_(sub), help_(help), out_(out), err_(err) {}

    bool Done() const { return i_ >= args_.size(); }
    const std::string& Next() { return args_[i_++]; }
    // The value after an option; false (after a usage message) when missing.
    bool Value(const std::string& option, std::string& value);
    bool Number(const std::string& option, double& value);
    bool Integer(const std::string& option, int& value);
    // Exit status 2 after "vx800 cal SUB: why" and the help.
    int Usage(const std::string& why) const;
    // The positional FILE (only one); false after a usage message.
    bool File(const std::string& arg, std::string& file);
    const char* Sub() const { return sub_; }
    std::FILE* Out() const { return out_; }
    std::FILE* Err() const { return err_; }

  private:
    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    const char* sub_;
    const char* help_;
    std::FILE* out_;
    std::FILE* err_;
};

// The text of FILE, or of `in` when FILE is empty or "-"; false after a
// message naming the file.
bool ReadInput(const std::string& file, std::FILE* in, std::FILE* err, const char* sub,
               std::string& text);
bool WriteFile(const std::string& path, const std::string& text, std::FILE* err, const char* sub);
// What ReadInput read from, for messages: the file, or "standard input".
std::string DriftSource(const std::string& file);
// Appends to DIR/name, starting a new file with `header`.
bool AppendDayLog(const std::string& folder, const std::string& name, const std::string& header,
                  const std::string& lines, std::FILE* err, const char* sub);
cal::CalTime Now();
void PrintLines(std::FILE* out, const std::vector<std::string>& lines);
// "1.5,2,3e-4" into numbers.
bool ParseList(const std::string& text, std::vector<double>& values);
// %.10g, or "-" for none.
std::string Statistic(const std::optional<double>& value);

int RunFit(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunTemp(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunCond(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunLevels(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunDrift(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunRecalc(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);
int RunDriftWrite(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                  std::FILE* err);

extern const char* const kFitHelp;
extern const char* const kTempHelp;
extern const char* const kCondHelp;
extern const char* const kLevelsHelp;
extern const char* const kDriftHelp;
extern const char* const kRecalcHelp;
extern const char* const kDriftWriteHelp;

}  // namespace vx::cli::calcmd
