/*
 * Trace lines get a time stamp from the clock and go to standard error and, while set, the debug
 * window; the context wires its members' callbacks together on construction and closes the links
 * on destruction.
 */
#include "app/AppContext.h"

#include <cstdio>

namespace vx {

void AppTrace::Line(std::string_view text) {
    const std::string line = TracePrefix(clock_.Now()) + std::string(text);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (Window)
        Window(QString::fromStdString(line));
}

AppContext::AppContext(AppOptions options) : Options(std::move(options)) {
    Prompter.SetParent(nullptr);
    Prompter.SetClosing([this] { return Closing || Waiter.QuitRequested(); }, &TraceSink);
    S.StatsComputed = [this](Session& s) { Tables.Build(s, TableSettingsOf(Values)); };
    Tables.Hidden = [this](int index) { return Values.HideFlagged && Qc.Hidden(index); };
}

AppContext::~AppContext() {
    // The dialogue was built on InstComm, so it is stopped before the ports close.
    Dialogue.StopPump();
    InstComm.Close();
    AuxComm.Close();
    TcpLogComm.Close();
}

}  // namespace vx
