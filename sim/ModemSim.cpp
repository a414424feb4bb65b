#include "ModemSim.h"

#include <cctype>

namespace vx::sim {

namespace {

// A command line longer than this is thrown away, as a modem's buffer would.
constexpr std::size_t kMaxCommand = 256;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ModemSim::ModemSim(ModemOptions options) : options_(options), line_(options.baud) {}

void ModemSim::Receive(std::string_view bytes, double now) {
    Advance(now);
    for (const char c : bytes) {
        if (echo_)
            line_.Send(std::string(1, c), now);
        if (c == '\r') {
            Command(command_, now);
            command_.clear();
        } else if (c == 0x08 || c == 0x7F) {
            if (!command_.empty())
                command_.pop_back();
        } else if (c != '\n') {
            command_ += c;
            if (command_.size() > kMaxCommand)
                command_.clear();
        }
    }
}

void ModemSim::Command(const std::string& line, double now) {
    const std::string cmd = Upper(line);
    if (cmd.rfind("AT", 0) != 0)
        return;  // not a command: a modem ignores it
    if (cmd.find("E0") != std::string::npos)
        echo_ = false;
    else if (cmd.find("E1") != std::string::npos)
        echo_ = true;
    line_.Send("\r\nOK\r\n", now + options_.responseDelay);
}

std::string ModemSim::TakeOutput(double now) {
    Advance(now);
    return line_.Take();
}

}  // namespace vx::sim
