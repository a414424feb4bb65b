// The slow-computer switch FastPC as the "Options" page of the
// communication parameters edits it: the user's own value in the user
// store, the machine default in the machine file, and the notice that the
// change needs a restart.
#pragma once

#include <string>
#include <string_view>

#include "SettingsStore.h"

namespace vx {

inline constexpr std::string_view kRestartToAdapt =
    "Please restart program to make adaption to slow computer effective!";
inline constexpr std::string_view kRestartToUnadapt =
    "Please restart program to remove adaption to slow computer!";

struct FastPcChoice {
    // "Yes" under "Adapt instrument window to slow computer": the painted
    // terminal window, that is FastPC false.
    bool Adapt = true;
    // "Default for this computer" (else "For current user only").
    bool ForMachine = false;
    // "Lock to computer default": the user has no value of their own.
    bool Locked = true;
    // "Default for this computer" can be chosen.
    bool MachineWritable = false;
    // The machine's default FastPC.
    bool MachineFast = false;
};

// Whether the machine file could be written (created where it is missing).
bool CanWriteMachineSettings(const std::string& machinePath);

// What the page shows. `machine` may be null (no machine file).
FastPcChoice LoadFastPcChoice(const SettingsStore& user, const SettingsStore* machine,
                              bool machineWritable);

enum class RestartNotice { None, Adapt, Unadapt };

// OK: "Default for this computer" writes the machine value and deletes the
// user's; otherwise the user's value is written when it differs from the
// machine default or the user is not locked to it, and deleted when not.
// Only values that change are written. The notice is due when the stored
// choice changed and differs from the mode the program runs in
// (`runningFast`); a machine file that cannot be written is told in *error.
RestartNotice CommitFastPcChoice(const FastPcChoice& choice, SettingsStore& user,
                                 const std::string& machinePath, bool runningFast,
                                 std::string* error = nullptr);

}  // namespace vx
