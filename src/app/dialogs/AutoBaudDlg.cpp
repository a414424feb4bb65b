// Stand-in for the port-and-speed probe dialog until it joins this tree:
// it finds nothing, as a Cancel would.
#include "app/dialogs/AutoBaudDlg.h"

namespace vx {

std::optional<std::vector<ProbeAssignment>> RunAutoBaud(QWidget* /*parent*/,
                                                        const std::vector<PortEntry>& /*ports*/,
                                                        int /*firstPort*/, Trace& /*log*/) {
    return std::nullopt;
}

}  // namespace vx
