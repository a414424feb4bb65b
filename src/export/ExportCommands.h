// The export commands: the list export of the open file (one file, one file
// per series, or the selection), the bulk export of a folder, and the
// desktop program's "export" command line.
#pragma once

#include <string>
#include <vector>

#include "export/ListExport.h"
#include "seawater/DerivedChannels.h"

namespace vx {

enum class ExportContents { AllInOneFile = 0, SeparateSeries = 1, Selected = 2 };

// What the "File export" dialog decided.
struct ExportChoices {
    ExportContents Contents = ExportContents::AllInOneFile;
    char Separator = ';';
    bool Msdos = false;
    bool IncludeGps = false;
    bool WithUD = false;
};

// The dialog's rules: GPS only when the current series has a start position
// (checked as the GPS display is), never with MSDOS; U/D not for all-in-one.
struct ExportDialogState {
    bool GpsEnabled, GpsChecked, UDEnabled;
};
ExportDialogState ExportDialogFor(const Session& s, const ExportChoices& c);
// The choices the dialog opens with: GPS positions as the GPS display is set.
ExportChoices DefaultExportChoices(const Session& s);
// The "Other" delimiter field's default.
inline constexpr char kOtherDelimiterDefault = '|';

inline constexpr const char* kExportFilter =
    "Text Files (*.txt)|*.txt|DOS export files(*.prn)|*.prn";

// "_Ser" + k with at least two digits before the extension: cast.txt, 3 -> cast_Ser03.txt.
std::string SeriesFileName(const std::string& file, int k);

// Runs the list export: the save dialog and overwrite questions through the
// session's prompter. The selection and current series are restored after.
// With `hideBy` (the flags the views show while "Hide flagged samples" is
// on) the measurements they hide are left out too.
CommandResult ExportListCommand(Session& s, const ChannelCatalogue& cat, const ExportChoices& c,
                                const ExportFormat& f,
                                const std::vector<SeriesQc>* hideBy = nullptr);

struct BulkReport {
    int Found = 0, Existing = 0, Unreadable = 0;
    bool Overwrite = false;
    std::vector<std::string> Failed;  // write errors, each naming its file
    std::string Text() const;         // the report box's text ("\r\n" between lines)
};

// Writes TO/NAME.txt for every FROM/NAME.VX8; the sets are opened silently.
BulkReport BulkExport(Session& s, ChannelCatalogue& cat, const std::string& fromPath,
                      const std::string& toPath, bool overwrite, const ExportFormat& f);

// The desktop program's command line "export [/overwrite] FromPath [ToPath]".
struct ExportCommandLine {
    bool Valid = false;
    std::string FromPath, ToPath;  // each with a trailing "/"
    bool Overwrite = false;
};
inline constexpr const char* kExportUsage = "Usage: vx800w export [/overwrite] FromPath [ToPath]";
// `args` are the arguments after "export".
ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args);
std::string ExportQuestion(const ExportCommandLine& c);

// Runs it: usage error, question, target folder, silent bulk export, report,
// and the open file closed afterwards. False when it stopped before the
// export or a list could not be written.
bool RunCommandLineExport(Session& s, ChannelCatalogue& cat, const std::vector<std::string>& args,
                          const ExportFormat& f);

}  // namespace vx
