// The satellite link's flow control and acknowledgements in the receive
// pump: every text read, every terminal line, every key typed and every
// tick of the pump go to the IridiumLink, and so do the lines of a running
// download (which the terminal does not see).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/AppSettings.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"
#include "modem/IridiumLink.h"

namespace vx {

class IridiumPump {
  public:
    // `connection` tells whether a call over the satellite modem is up.
    // Chains itself in front of the dialogue's Text, Line, Key, PumpTasks and
    // ModemFailure hooks; they are put back when it goes.
    IridiumPump(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter,
                const AppSettings& settings, std::function<bool()> connection);
    ~IridiumPump();
    IridiumPump(const IridiumPump&) = delete;
    IridiumPump& operator=(const IridiumPump&) = delete;

    IridiumLink& Link() { return link_; }

    // A download is running: its lines count towards the next "*" and it
    // counts as a running dump (default: a download takes the dialogue's
    // characters).
    std::function<bool()> DownloadRunning;

  private:
    void Text(std::string_view text);
    void Line(const std::string& line);
    bool Downloading() const;

    InstrumentDialogue& dialogue_;
    IridiumLink link_;
    DialogueHooks previous_;
    // The line being received, and whether it began during a download.
    std::string partial_;
    bool partialInDownload_ = false;
};

}  // namespace vx
