/*
 * Pairs reference and calibrated values into numbered comparison rows with four decimals and the
 * reference minus calibrated difference.
 */
#include "calibration/CompareTable.h"

#include <algorithm>

#include "calibration/NumberText.h"

namespace vx::cal {

std::vector<CompareRow> CompareRows(const std::vector<double>& reference,
                                    const std::vector<double>& calibrated) {
    // Rows run to the longer list; with three references and two calibrated values, row 3 has a
    // reference only, and no Calibrated or Diff text.
    std::vector<CompareRow> rows(std::max(reference.size(), calibrated.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CompareRow& r = rows[i];
        r.Number = std::to_string(i + 1);
        const bool hasRef = i < reference.size(), hasCal = i < calibrated.size();
        if (hasRef)
            r.Reference = FixedText(reference[i], 4);
        if (hasCal)
            r.Calibrated = FixedText(calibrated[i], 4);
        if (hasRef && hasCal)
            r.Diff = FixedText(reference[i] - calibrated[i], 4);
    }
    return rows;
}

std::string CompareHeading(std::string_view instrument) {
    return "Inst: " + std::string(instrument);
}

}  // namespace vx::cal
