/*
 * Reads an instrument out for calibration and takes the bath levels from the last series it sent.
 * Read can move the instrument port to another serial port, installs a silent download hook when
 * none is set, and runs the dialogue's readout. When the readout succeeds, it passes the session
 * to LevelsOfLastSeries. Afterwards it restores the previous hook, the port settings, the open
 * state and then the auxiliary port.
 */
#include "app/instrument/CalReadout.h"

#include <algorithm>
#include <cstdio>

#include "calibration/LevelExtraction.h"
#include "data/DateTime.h"
#include "link/Download.h"
#include "seawater/SelectionOps.h"

namespace vx {

CalReadoutResult LevelsOfLastSeries(Session& s, double threshold) {
    CalReadoutResult r;
    MeasStore& store = s.Store;
    // With an empty store or no series reference the result stays empty with Read false; Read is
    // only set to true by CalReadout::Read.
    if (store.Count() == 0 || store.RefCount < 1)
        return r;
    const int series = store.RefCount;
    SelectWholeSeries(s, series);
    // RecordPos is used as one past the index of the series' first record, and max keeps the index
    // at 0 or above. Because series equals RefCount here, the else branch below always applies, so
    // the series runs to the end of the store.
    const int first = std::max(store.Ref(series).RecordPos - 1, 0);
    const int end =
        std::min(store.Count(),
                 series < store.RefCount ? store.Ref(series + 1).RecordPos - 1 : store.Count());
    std::vector<double> conductivity;
    for (int i = first; i < end; ++i)
        conductivity.push_back(store.RecordAt(i).Conductivity);
    r.Levels = cal::ExtractLevels(conductivity, threshold);
    r.Instrument = std::to_string(store.Header.InstrumentNo);
    // The date comes from the first selected record when SelectWholeSeries left a selection,
    // otherwise from the series' first record. For example, year 2024, month 3, day 7 gives
    // "2024.03.07"; the modulos keep each field within its width so the text fits the 16-byte
    // buffer.
    const int dateAt = s.Sel.SelCount > 0 ? s.Sel.SelFirst : first;
    if (dateAt < store.Count()) {
        const DateBytes d = store.RecordAt(dateAt).Date;
        char text[16];
        std::snprintf(text, sizeof text, "%04d.%02d.%02d", YearOf(d.Year) % 10000, d.Month % 100,
                      d.Day % 100);
        r.FirstDate = text;
    }
    return r;
}

CalReadoutResult CalReadout::Read(int port, const std::string& fileName, double threshold) {
    InstrumentPort& comm = links_.InstComm;
    const CommProperties before = comm.Properties();
    const bool wasOpen = comm.IsOpen();
    // The port is switched only for a positive port that differs from the current serial port or
    // that replaces an IP link; 0 keeps the settings as they are.
    const bool switchPort = port > 0 && (before.UseIP || before.Port != port);
    bool auxClosed = false;
    if (switchPort) {
        comm.Close();
        if (CloseAuxOn)
            auxClosed = CloseAuxOn(port);
        CommProperties p = before;
        p.Port = static_cast<std::uint8_t>(port);
        p.UseIP = false;
        comm.SetProperties(p);
    }
    // The download this readout runs, unless the program has its own.
    InstrumentDialogue& dialogue = links_.Dialogue;
    // The previous hook is saved so it can be put back right after the readout, whether or not
    // this readout installed its own.
    const auto previous = dialogue.Hooks.RunDownload;
    if (!previous)
        dialogue.Hooks.RunDownload = [this](const std::string& file) {
            return RunSilentDownload(links_.S, links_.Dialogue, links_.InstComm, links_.Wait, file);
        };
    CalReadoutResult r;
    const bool read = dialogue.ReadInstrument(fileName);
    dialogue.Hooks.RunDownload = previous;
    if (read) {
        r = LevelsOfLastSeries(links_.S, threshold);
        r.Read = true;
    }
    // Restoring mirrors the switch: close the port, restore the old settings, reopen only if it
    // was open before, and reopen the auxiliary port only if CloseAuxOn reported closing it.
    if (switchPort) {
        comm.Close();
        comm.SetProperties(before);
        if (wasOpen)
            comm.Open();
        if (auxClosed && ReopenAux)
            ReopenAux();
    }
    return r;
}

}  // namespace vx
