/*
 * Turns terminal lines and live-download records into sonar sentences on the auxiliary port while
 * On is set. The echo format sends each line as it is; other formats extract a measurement and,
 * like records, pass through OutputValues, which drops output while instrument input is backed up.
 */
#include "link/SonarOutput.h"

namespace vx {

void SonarOutput::Send(const std::string& bytes) {
    if (bytes.empty())
        return;
    // sent_ counts only writes the port accepted.
    if (aux_.Write(bytes))
        ++sent_;
}

void SonarOutput::OutputLine(const std::string& line) {
    if (!On)
        return;
    if (Format == sonar::TryxEcho) {
        Send(line + "\r\n");
        return;
    }
    if (RecordsRelayed && RecordsRelayed())
        return;
    if (const std::optional<SonarValues> m = LiveMeasurement(line, values_, Depth))
        OutputValues(*m, true);
}

void SonarOutput::OutputRecord(const SonarValues& record) {
    // The echo format has no line to echo for a record; it goes from the terminal.
    if (!On || Format == sonar::TryxEcho)
        return;
    OutputValues(record, true);
}

std::string SonarOutput::OutputValues(const SonarValues& v, bool send) {
    if (send && inst_.InCount() > kInstrumentBacklog) {
        ++dropped_;
        return {};
    }
    const std::string sentence = SonarSentence(Format, v, Context ? Context() : SonarContext{});
    if (send)
        Send(sentence);
    return sentence;
}

}  // namespace vx
