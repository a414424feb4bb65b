// The command line of "vx800 download": where the instrument is, how its
// line is set, and where the readout goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::cli {

struct DownloadArgs {
    // A serial device (a path such as /dev/ttyUSB0), or a network converter.
    std::string Device;
    std::string Host;
    int TcpPort = 0;
    bool Network() const { return Device.empty(); }
    // The port as the messages name it: the device path or HOST:PORT.
    std::string PortText;

    // Serial line settings; the defaults are the instrument's own.
    std::uint32_t Baud = 0;
    char Parity = 0;
    std::uint8_t Bits = 0;

    std::string Base;  // the file set written, without ".VX8"
    bool Live = false;
    int Seconds = 0;  // live: 0 records until interrupted
    bool Http = false;
    int TimeoutSeconds = 60;
    bool Help = false;
};

extern const char* const kDownloadHelp;

// The arguments after "download"; nothing (and `error` says why) when they
// do not make a valid command.
std::optional<DownloadArgs> ParseDownloadArgs(const std::vector<std::string>& args,
                                              std::string& error);

}  // namespace vx::cli
