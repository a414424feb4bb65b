// Parsers of text files that come from outside: per-file options and
// imported INI files, the settings store file, a set's cast parts file, its
// quality-flag file and the thresholds of the quality tests. Parsing must
// never crash, and what a parser writes back must parse to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/IniFile.h"
#include "data/SettingsRegistry.h"
#include "data/SettingsStore.h"
#include "processing/CastFile.h"
#include "processing/QcConfig.h"
#include "processing/QcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const vx::IniFile ini = vx::IniFile::Parse(text);
    for (const std::string& section : ini.Sections())
        for (const auto& entry : ini.SectionValues(section)) {
            (void)ini.ReadBool(section, entry.first, false);
            (void)ini.ReadInteger(section, entry.first, 0);
        }
    const vx::IniFile again = vx::IniFile::Parse(ini.Text());
    if (again.Sections() != ini.Sections())
        std::abort();

    vx::MemorySettingsStore store = vx::FileSettingsStore::Parse(text);
    for (const std::string& section : store.Sections()) {
        vx::SettingsRegistry reg(store, section);
        for (const auto& value : store.Values(section)) {
            (void)reg.ReadFloatDef(value.first, 0);
            (void)reg.ReadIntegerDef(value.first, 0);
        }
    }
    (void)vx::ParseDecimalText(text);

    // The cast parts file, once written, reads back to the same text (the
    // rate is written to six digits, so the first write may round it).
    const std::string castText = vx::CastFileText(vx::ParseCastFile(text));
    if (vx::CastFileText(vx::ParseCastFile(castText)) != castText)
        std::abort();

    // The quality-flag file: the first write puts each series' hand-set
    // runs together per channel; from then on the text stays.
    const std::string qcText = vx::QcFileText(vx::ParseQcFile(text));
    if (vx::QcFileText(vx::ParseQcFile(qcText)) != qcText)
        std::abort();

    // The thresholds: whatever is accepted is written and read back the same.
    std::string error;
    if (const auto config = vx::ParseQcConfig(text, error)) {
        const auto back = vx::ParseQcConfig(vx::QcConfigJson(*config), error);
        if (!back || !(*back == *config))
            std::abort();
    }
    return 0;
}
