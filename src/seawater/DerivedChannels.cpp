/*
 * Commands that derive or change channel values of the open set, with the helpers they share. They
 * fill in missing salinity, conductivity or sound velocity, recompute sound velocity, convert
 * between salinity and conductivity, correct salinity or conductivity values, and add the user's
 * offsets. Each works record by record on s.Store through the seawater equations, whose wrappers
 * give kMissing when an input is missing. Where channels change, the header's channel bits are
 * updated and the flags derived again. Conversion, correction and adjustment first ask for a new
 * set name and save everything under it. Sound-velocity computation keeps the old main file under
 * ".STD" and saves in place.
 */
#include "seawater/DerivedChannels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/StoreOps.h"
#include "equations/Equations.h"
#include "equations/Pss78.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

constexpr const char* kSaveConvertedTitle = "Save converted file as";
constexpr const char* kSaveAdjustedTitle = "Save adjusted file as";

// Tells the user no file is open, and the caller cancels.
bool RequireOpenFile(Session& s) {
    if (s.Store.Loaded)
        return true;
    s.Ui().Information(kNoFileOpened);
    return false;
}

// Example: "data/cast1" gives "data", and "cast1" gives an empty folder.
std::string FolderOf(const std::string& base) {
    const std::size_t slash = base.find_last_of('/');
    return slash == std::string::npos ? std::string() : base.substr(0, slash);
}

// Cast to unsigned char because tolower on a negative char is undefined.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The save dialog and the overwrite question; the base name chosen, or
// nothing when the user cancelled.
std::optional<std::string> AskNewFileSet(Session& s, const char* title) {
    // An empty name counts as cancelling. The overwrite question concerns only the main ".VX8"
    // file.
    const auto chosen =
        s.Ui().AskSaveFileName(title, kMeasurementFilter, FolderOf(s.Store.FileBase));
    if (!chosen || chosen->empty())
        return std::nullopt;
    const std::string base = BaseOfFileName(*chosen);
    const std::string main = SetFilePath(base, ".VX8");
    if (FileExists(main) &&
        !s.Ui().AskYesNo(main + "\rThis file already exists.\rDo you want to replace it?",
                         BoxKind::Warning, true))
        return std::nullopt;
    return base;
}

// Saves the whole set, its series lines and its options under `newBase`,
// which becomes the open file's name. The series lines and options are
// carried over so the new set opens with the same casts and headings.
CommandResult SaveUnderNewName(Session& s, const std::string& newBase, bool recompute) {
    const std::string oldBase = s.Store.FileBase;
    SaveAlso also;
    if (s.Store.RefLinesLoaded)
        also.Files.push_back({".RF2", EncodeRefFile(s.Store)});
    // The options go with the set (replacing any there, without a backup).
    const std::string oldIni = SetFilePath(oldBase, ".INI");
    // The options file is copied only when the names differ ignoring case, since saving onto the
    // same set needs no copy. If it cannot be read, the error is shown but the save goes on.
    if (Lower(newBase) != Lower(oldBase) && FileExists(oldIni)) {
        if (const std::optional<std::string> ini = ReadFileBytes(oldIni))
            also.Files.push_back({".INI", *ini, false});
        else
            s.Ui().Error(ErrnoText(oldIni));
    }
    // FileBase is switched before saving because the save writes under it. It is restored on
    // failure so the open set keeps its old name.
    s.Store.FileBase = newBase;
    if (FileResult r = SaveFileSet(s, false, recompute, also); !r) {
        s.Store.FileBase = oldBase;
        s.Ui().Error(r.error);
        return CommandResult::Failed;
    }
    RecomputeProfileDepths(s);
    return CommandResult::Done;
}

// Runs `body` over records [first, last] with the progress window showing `label`.
template <typename Body>
void ForRecords(Session& s, const char* label, int first, int last, int reportEvery, Body body) {
    // Progress advances every reportEvery records. Example: 10000 records with 4096 step at 4096
    // and 8192, and Finish closes the window.
    Progress& work = s.Work();
    work.Start(label, last - first + 1);
    for (int i = first; i <= last; ++i) {
        body(i, s.Store.RecordAt(i));
        if ((i - first + 1) % reportEvery == 0)
            work.Step(i - first + 1);
    }
    work.Finish();
}

// The equations on the values of a record: a value derived from a missing
// one is missing too, not a number computed from -999.
double SalinityOf(double C, double T, double P) {
    return Present(C) && Present(T) && Present(P) ? SalinityFromConductivity(C, T, P) : kMissing;
}

double ConductivityOf(double S, double T, double P) {
    return Present(S) && Present(T) && Present(P) ? ConductivityFromSalinity(S, T, P) : kMissing;
}

double SoundVelocityOf(double S, double T, double P) {
    return Present(S) && Present(T) && Present(P) ? SoundVelocity(S, T, P) : kMissing;
}

// Bits in `clear` are removed after `set` is applied, so clearing wins where both name a bit. The
// flags are then derived again from the new bits.
void SetFlags(Session& s, int32_t set, int32_t clear = 0) {
    s.Store.Header.ChannelFlags = (s.Store.Header.ChannelFlags | set) & ~clear;
    s.DeriveFlags();
}

}  // namespace

void CompleteDerivedChannels(Session& s) {
    const DerivedFlags& f = s.Store.Flags();
    // Without salinity or conductivity there is nothing to derive the others
    // from: such a file keeps its missing values and takes the reference
    // salinity of its series for density.
    if (!f.HasSalOrCond || (f.HasSalinity && f.HasConductivity && f.HasSoundVel))
        return;
    // Taken before the loop: these say which channels are computed, while SetFlags below changes
    // the flags.
    const bool salinity = f.HasSalinity, conductivity = f.HasConductivity, soundVel = f.HasSoundVel;
    for (int i = 0; i < s.Store.Count(); ++i) {
        MeasRecord& r = s.Store.RecordAt(i);
        // Salinity is filled before sound velocity in the same record, so sound velocity uses the
        // salinity just computed.
        if (!salinity)
            r.Salinity = SalinityOf(r.Conductivity, r.Temperature, r.Pressure);
        else if (!conductivity)
            r.Conductivity = ConductivityOf(r.Salinity, r.Temperature, r.Pressure);
        if (!soundVel)
            r.SoundVel = SoundVelocityOf(r.Salinity, r.Temperature, r.Pressure);
    }
    // All three channels now hold values (possibly kMissing), so all three bits are set.
    SetFlags(s, ch::Salinity | ch::Conductivity | ch::SoundVel);
}

CommandResult ComputeSoundVelocity(Session& s) {
    if (!RequireOpenFile(s))
        return CommandResult::Cancelled;
    // Without salinity or conductivity the command ends silently.
    if (!s.Store.Flags().HasSalOrCond)
        return CommandResult::Cancelled;
    if (s.Store.Flags().HasSoundVel &&
        !s.Ui().AskYesNo("Do you want to recalculate sound velocity for this STDc-file"))
        return CommandResult::Cancelled;

    const std::string base = s.Store.FileBase;
    const std::string mainPath = SetFilePath(base, ".VX8");
    // The old main file is kept under ".STD" (any spelling of it goes first).
    std::remove((base + ".std").c_str());
    std::remove((base + ".STD").c_str());
    const std::string stdPath = SetFilePath(base, ".STD");
    // A second name first: the main file never goes missing, even if the
    // program is stopped before the new one is saved.
    if (std::string why; !AddBackupName(mainPath, stdPath, why)) {
        s.Ui().Error(mainPath + ": the file could not be renamed to " + stdPath + ".");
        return CommandResult::Failed;
    }
    s.Ui().Information(mainPath + "\rThis file is renamed" + "\rto: " + stdPath);
    // The header is taken from the renamed file when its first kHeaderSize bytes can be read;
    // otherwise the current header stays.
    if (std::FILE* f = std::fopen(stdPath.c_str(), "rb")) {
        uint8_t header[kHeaderSize];
        if (std::fread(header, 1, sizeof header, f) == sizeof header)
            s.Store.Header = DecodeHeader(header);
        std::fclose(f);
    }
    SetFlags(s, ch::SoundVel);
    LoadChannelOptions(s, base);  // the options file decides the optional-channel kinds again

    // Without stored salinity, it is computed from conductivity for each record only as an input
    // and is not stored.
    const bool salinity = s.Store.Flags().HasSalinity;
    ForRecords(
        s, "Computing sound velocity", 0, s.Store.Count() - 1, 4096, [&](int, MeasRecord& r) {
            const double S =
                salinity ? r.Salinity : SalinityOf(r.Conductivity, r.Temperature, r.Pressure);
            r.SoundVel = SoundVelocityOf(S, r.Temperature, r.Pressure);
        });
    SaveAlso also;
    also.MainBackup = false;  // the old main file is the ".STD" one
    if (FileResult saved = SaveFileSet(s, false, false, also); !saved) {
        // Nothing was written: the old main file keeps only its own name.
        std::remove(stdPath.c_str());
        s.Ui().Error(saved.error);
        return CommandResult::Failed;
    }
    RecomputeProfileDepths(s);
    return CommandResult::Done;
}

// Conversion needs exactly one of salinity and conductivity.
bool ConversionAvailable(const Session& s) {
    const DerivedFlags& f = s.Store.Flags();
    return s.Store.Loaded && f.HasSalOrCond && f.HasSalinity != f.HasConductivity;
}

std::string ConversionCaption(const Session& s) {
    return s.Store.Flags().HasConductivity && !s.Store.Flags().HasSalinity
               ? "Conv&ert conductivity to salinity"
               : "Conv&ert salinity to conductivity";
}

CommandResult ConvertSalCond(Session& s) {
    if (!RequireOpenFile(s))
        return CommandResult::Cancelled;
    if (!ConversionAvailable(s))
        return CommandResult::Cancelled;
    const auto newBase = AskNewFileSet(s, kSaveConvertedTitle);
    if (!newBase)
        return CommandResult::Cancelled;

    // Toggling the two bits makes the missing channel the one computed.
    SetFlags(s, ~s.Store.Header.ChannelFlags & (ch::Salinity | ch::Conductivity),
             s.Store.Header.ChannelFlags & (ch::Salinity | ch::Conductivity));
    // Example: with only salinity, the toggle sets the conductivity bit and clears the salinity
    // bit, so the flags now report conductivity and it is computed from the stored salinity.
    const bool computeConductivity = s.Store.Flags().HasConductivity;
    ForRecords(
        s, computeConductivity ? "Computing conductivity" : "Computing salinity", 0,
        s.Store.Count() - 1, 256, [&](int, MeasRecord& r) {
            if (computeConductivity)
                r.Conductivity = ConductivityOf(r.Salinity, r.Temperature, r.Pressure);
            else
                r.Salinity = SalinityOf(r.Conductivity, r.Temperature, r.Pressure);
        });
    // Both bits are set so the saved set carries both channels.
    SetFlags(s, ch::Salinity | ch::Conductivity);
    return SaveUnderNewName(s, *newBase, false);
}

CommandResult CorrectWrongSalCond(Session& s) {
    if (!RequireOpenFile(s))
        return CommandResult::Cancelled;
    const DerivedFlags& f = s.Store.Flags();
    // Conductivity is corrected only when the file has conductivity without salinity.
    const bool conductivity = f.HasConductivity && !f.HasSalinity;
    if (f.HasSalinity && !f.HasConductivity) {
        if (!s.Ui().AskOkCancel(
                "This function will adjust salinity values upwards to correct errors "
                "made by VX800W program when reading old file.",
                BoxKind::Information))
            return CommandResult::Cancelled;
    } else if (conductivity) {
        if (!s.Ui().AskOkCancel(
                "This function will adjust conductivity values downwards to correct "
                "errors made by VX800W program when reading old file..",
                BoxKind::Information))
            return CommandResult::Cancelled;
    } else {
        s.Ui().Information("This file is not affected by the conversion error");
        return CommandResult::Cancelled;
    }
    // A negative first type marks a file already corrected, as set below.
    const int firstType = s.Store.Header.FirstFileType;
    if (firstType > 11 &&
        !s.Ui().AskYesNo(
            "This file is downloaded from instrument by program version 3.19.0 or later and "
            "is probably correct.\r\n*****************************\r\nDo you still want to "
            "adjust this file?\r\n*****************************",
            BoxKind::Error))
        return CommandResult::Cancelled;
    if (firstType < 0 &&
        !s.Ui().AskYesNo(
            "This file is already adjusted and is probably correct.\r\n"
            "*****************************\r\nDo you still want to adjust this file? \r\n"
            "*****************************",
            BoxKind::Error))
        return CommandResult::Cancelled;
    const auto newBase = AskNewFileSet(s, kSaveConvertedTitle);
    if (!newBase)
        return CommandResult::Cancelled;

    // A negative first version marks the file as corrected.
    if (firstType > 0)
        s.Store.Header.FirstFileType = static_cast<int16_t>(-firstType);
    ForRecords(s, conductivity ? "Correcting conductivity" : "Correcting salinity", 0,
               s.Store.Count() - 1, 256, [&](int, MeasRecord& r) {
                   // Each path runs the stored value through the opposite equation and keeps the
                   // result as the corrected value. It then computes the other channel from that
                   // corrected value.
                   if (conductivity) {
                       const double c = SalinityOf(r.Conductivity, r.Temperature, r.Pressure);
                       r.Conductivity = c;
                       r.Salinity = SalinityOf(c, r.Temperature, r.Pressure);
                   } else {
                       const double sal = ConductivityOf(r.Salinity, r.Temperature, r.Pressure);
                       r.Salinity = sal;
                       r.Conductivity = ConductivityOf(sal, r.Temperature, r.Pressure);
                   }
               });
    return SaveUnderNewName(s, *newBase, false);
}

// Channels recomputed from the temperature and pressure offsets get no offset of their own.
AdjustOffsets OffsetsWithAutoAdjust(const Session& s, AdjustOffsets o) {
    const DerivedFlags& f = s.Store.Flags();
    if (f.HasSalinity)
        o.Salinity = 0;
    if (f.HasConductivity)
        o.Conductivity = 0;
    if (f.HasSoundVel)
        o.SoundVel = 0;
    return o;
}

AdjustDialogState AdjustDialogFor(const Session& s, bool autoAdjust, const std::string& heading1,
                                  const std::string& heading2) {
    const DerivedFlags& f = s.Store.Flags();
    AdjustDialogState d;
    const char* both =
        "Auto adjust salinity and sound velocity from temperature and pressure offset";
    // When the file has neither salinity nor sound velocity, the combined label shows, but the
    // option is disabled.
    if (f.HasSalinity && f.HasSoundVel)
        d.AutoAdjustLabel = both;
    else if (f.HasSoundVel)
        d.AutoAdjustLabel = "Auto adjust sound velocity from temperature and pressure offset";
    else if (f.HasSalinity)
        d.AutoAdjustLabel = "Auto adjust salinity from temperature and pressure offset";
    else
        d.AutoAdjustLabel = both;
    d.AutoAdjustEnabled = f.HasSalinity || f.HasSoundVel;
    // With auto adjust on, the fields of the recomputed channels are disabled. Pressure is always
    // editable.
    const bool autoOn = autoAdjust && d.AutoAdjustEnabled;
    const bool opt1 = f.HasOptional1 || f.HasOptional1Typed;
    d.Option1Label = opt1 ? heading1 : "Option 1";
    d.Option2Label = f.HasOptional2 ? heading2 : "Option 2";
    d.SalinityEnabled = f.HasSalinity && !autoOn;
    d.ConductivityEnabled = f.HasConductivity && !autoOn;
    d.TemperatureEnabled = f.HasTemperature;
    d.OxygenEnabled = f.HasOxygen;
    d.SoundVelEnabled = f.HasSoundVel && !autoOn;
    d.PressureEnabled = true;
    d.Optional1Enabled = opt1;
    d.Optional2Enabled = f.HasOptional2;
    return d;
}

CommandResult AdjustMeasurements(Session& s, const AdjustOffsets& o) {
    if (!RequireOpenFile(s))
        return CommandResult::Cancelled;
    const auto newBase = AskNewFileSet(s, kSaveAdjustedTitle);
    if (!newBase)
        return CommandResult::Cancelled;

    // A copy, so the flags used in the loop stay those from before the adjustment.
    const DerivedFlags f = s.Store.Flags();
    const bool autoAdjust = o.AutoAdjust && (f.HasSalinity || f.HasSoundVel);
    const AdjustOffsets d = autoAdjust ? OffsetsWithAutoAdjust(s, o) : o;
    // RINKO values follow the user's view of them: their corrected copy is
    // taken at the old pressures before any offset goes in.
    if (f.HasOptionalFile && !s.Optional.CorrectedValid)
        s.Optional.ComputeCorrected();
    const int count = s.Store.Count();
    // The selection is clamped to the store. Example: 500 records, SelFirst -3 and SelLast 900
    // give records 0..499.
    const int first = o.AllMeasurements ? 0 : std::clamp(s.Sel.SelFirst, 0, count - 1);
    const int last = o.AllMeasurements ? count - 1 : std::clamp(s.Sel.SelLast, first, count - 1);
    for (int i = first; i <= last; ++i) {
        MeasRecord& r = s.Store.RecordAt(i);
        const double t = r.Temperature + d.Temperature, p = r.Pressure + d.Pressure;
        if (autoAdjust) {
            if (f.HasSalinity) {
                // Salinity is turned into conductivity at the old temperature and pressure, then
                // back into salinity at the new ones, so the conductivity stays constant.
                const double c0 = ConductivityOf(r.Salinity, r.Temperature, r.Pressure);
                r.Salinity = SalinityOf(c0, t, p);
            }
            if (f.HasConductivity)
                r.Conductivity += d.Conductivity;
            // Sound velocity is recomputed at the new temperature and pressure from the salinity
            // just adjusted. Without a sound velocity channel, the offset passed by the user is
            // added instead.
            if (f.HasSoundVel)
                r.SoundVel = SoundVelocityOf(SalinityForEquations(s, r.Salinity), t, p);
            else
                r.SoundVel += d.SoundVel;
        } else {
            r.Salinity += d.Salinity;
            r.Conductivity += d.Conductivity;
            r.SoundVel += d.SoundVel;
        }
        r.Temperature = t;
        r.Pressure = p;
        if (f.HasOxygen)
            s.Store.SetOxygen(i, static_cast<float>(s.Store.Oxygen(i) + d.Oxygen));
        if (f.HasOptionalFile) {
            if (d.Optional1 != 0)
                s.Optional.AddOpt1(i, static_cast<float>(d.Optional1));
            if (d.Optional2 != 0)
                s.Optional.AddOpt2(i, static_cast<float>(d.Optional2));
        }
    }
    // New pressures: the corrected copies are taken again when next read.
    if (d.Pressure != 0)
        s.Optional.CorrectedValid = false;
    // Depths are recomputed on save because pressures may have changed.
    return SaveUnderNewName(s, *newBase, true);
}

}  // namespace vx
