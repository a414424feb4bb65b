// Parsers of text files that come from outside: per-file options and
// imported INI files, and the settings store file. Parsing must never crash,
// and what a parser writes back must parse to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/IniFile.h"
#include "data/SettingsStore.h"
#include "data/SettingsRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const vx::IniFile ini = vx::IniFile::Parse(text);
    for (const std::string& section : ini.Sections())
        for (const auto& entry : ini.SectionValues(section)) {
            (void)ini.ReadBool(section, entry.first, false);
            (void)ini.ReadInteger(section, entry.first, 0);
        }
    const vx::IniFile again = vx::IniFile::Parse(ini.Text());
    if (again.Sections() != ini.Sections()) std::abort();

    vx::MemorySettingsStore store = vx::FileSettingsStore::Parse(text);
    for (const std::string& section : store.Sections()) {
        vx::SettingsRegistry reg(store, section);
        for (const auto& value : store.Values(section)) {
            (void)reg.ReadFloatDef(value.first, 0);
            (void)reg.ReadIntegerDef(value.first, 0);
        }
    }
    (void)vx::ParseDecimalText(text);
    return 0;
}
