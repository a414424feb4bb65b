// Parsers of calibration text from outside: instrument calibration files,
// drift files and rows of raw readings. Parsing must never crash, and what
// a file writer makes of a parsed file must parse and write back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calibration/CalFiles.h"
#include "calibration/DriftFile.h"
#include "calibration/DriftGrid.h"
#include "calibration/LevelExtraction.h"
#include "calibration/NumberRows.h"

namespace {

// Feeds the same bytes to each calibration parser. Every file kind checks a round trip: text
// written from the parsed file is parsed and written again, and the two writings must match, so
// writer and reader agree after one pass. Fits and derived tables are then run on the parsed data
// only to catch crashes. kSome gives every writer the same coefficients, one of them kNoValue.
const vx::cal::Coefficients kSome = {1.5e-3, -2e-4, 0, vx::cal::kNoValue};

void TemperatureFile(std::string_view text) {
    using namespace vx::cal;
    const TemperatureFileContents f = ReadTemperatureFile(text, {});
    const std::string once =
        TemperatureFileText(f.Instrument.value_or(""), f.Options, f.Table, kSome);
    const TemperatureFileContents g = ReadTemperatureFile(once, {});
    if (TemperatureFileText(g.Instrument.value_or(""), g.Options, g.Table, kSome) != once)
        std::abort();
    // Only tables of at most 12 rows are fitted.
    if (f.Table.size() <= 12)
        (void)CalcTemperature(f.Table, f.Options);
}

void ConductivityFile(std::string_view text) {
    using namespace vx::cal;
    const ConductivityFileContents f = ReadConductivityFile(text, CondFormula::Linear);
    const std::string once =
        ConductivityFileText(f.Instrument.value_or(""), f.Formula, f.Table, kSome);
    // Read back with Cubic while the first read used Linear, so the formula check fails if the
    // formula was not written into the text and only came from the default.
    const ConductivityFileContents g = ReadConductivityFile(once, CondFormula::Cubic);
    if (g.Formula != f.Formula ||
        ConductivityFileText(g.Instrument.value_or(""), g.Formula, g.Table, kSome) != once)
        std::abort();
    if (f.Table.size() <= 12)
        (void)CalcConductivity(f.Table, f.Formula);
}

void DriftFile(std::string_view text) {
    using namespace vx::cal;
    const DriftTable t = ReadDriftFile(text, DriftTable{});
    const std::string once = DriftFileText(t);
    if (DriftFileText(ReadDriftFile(once, DriftTable{})) != once)
        std::abort();
    // Both drift groups are gridded, headed and fitted from the same table.
    for (const DriftGroup group : {DriftGroup::Low, DriftGroup::High}) {
        (void)DriftGrid(t, group);
        (void)DriftLevelHeadings(t, group);
        const DriftFits fits = CalcDrift(t, group);
        (void)DriftWriteList(group, fits.High);
    }
    (void)InstrumentFromDriftFileName(text);
}

void Readings(std::string_view text) {
    using namespace vx::cal;
    // A column count of 0 accepts rows of any width; only nonzero counts are checked against each
    // row's size.
    for (const std::size_t columns : {0u, 1u, 2u}) {
        const NumberRows rows = ParseNumberRows(text, columns);
        // LineNumbers must stay parallel to Rows, one entry per row.
        if (rows.Rows.size() != rows.LineNumbers.size())
            std::abort();
        std::vector<double> first;
        for (const auto& row : rows.Rows) {
            if (columns != 0 && row.size() != columns)
                std::abort();
            first.push_back(row.at(0));
        }
        (void)ExtractLevels(first, kReferenceLevelThreshold);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TemperatureFile(text);
    ConductivityFile(text);
    DriftFile(text);
    Readings(text);
    return 0;
}
