// The 100 000-record CTD file with oxygen (200 casts of 500) that the export
// benchmarks share, in a session with the whole of series 1 selected and a
// list export over every record.
#pragma once

#include "export/ListExport.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"

namespace vx::bench {

struct BigCtdSession {
    Session s;
    ChannelCatalogue cat;
    ListOptions options;
    ExportFormat format;
    BigCtdSession() {
        sim::SampleSpec spec;
        spec.casts = 200;
        spec.recordsPerCast = 500;
        spec.channelFlags = 0xF | 0x10 | 0x20;
        sim::LoadIntoSession(sim::SynthesizeCasts(spec), s);
        s.Store.FileBase = "BIG";
        s.Settings.DepthType = 1;
        cat.SelectEntries(s);
        SelectWholeSeries(s, 1);
        options.Last = s.Store.Count() - 1;
        format.DateTimeStyle = 1;
    }
};

}  // namespace vx::bench
