// The LX560 communication unit in front of one or two instruments: "$"
// shows its menu, "C" (or "V","G" on older units) opens the connection to an
// instrument and then passes the instrument's dialogue through, Ctrl-D
// returns to the menu, "$" closes the connection, and "1"/"0" right after
// that report a good or failed readout. Its menu begins with the station
// block (station number and name, the instrument on each channel), and "F"
// in the menu sends the readings it has stored per channel:
//
//   Date 25-01-01 00:00:00
//   CH1 N 1 T 7.123 P 10.50
//   CH2 N 1 T 6.877 P 20.50
//   ...
//   End
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sim/LinePeer.h"
#include "sim/SerialLine.h"

namespace vx::sim {

inline constexpr char kCtrlD = 0x04;

struct Lx560Options {
    int baud = 9600;          // towards the host (modem or cable)
    bool openCommand = true;  // the menu offers "Open communication with instr." <C>;
                              // older units without it connect on "G"
    double responseDelay = 0.05;
    std::string stationName = "Station 1";
    long stationNumber = 12;
    // The instrument on each channel as the unit reports it (an empty type:
    // no instrument on that channel).
    std::array<std::string, 2> channelType = {"VX800", "RM"};
    std::array<long, 2> channelSerial = {1234, 77};
    int storedReadings = 4;  // readings per channel served by "F"
};

// The lines of the station block, as the menu shows them.
std::vector<std::string> Lx560StationBlock(const Lx560Options& options);
// The lines "F" sends (without line ends), "End" last.
std::vector<std::string> Lx560StoredLines(const Lx560Options& options);

class Lx560Sim final : public LinePeer {
  public:
    enum class State { Idle, Menu, ChannelQuestion, Through };

    // Either channel may be empty (nullptr): "Instrument not connected".
    explicit Lx560Sim(LinePeer* channelA, LinePeer* channelB = nullptr, Lx560Options options = {});

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;

    State CurrentState() const { return state_; }
    // 'A', 'B', or 0 when no instrument is connected.
    char ConnectedChannel() const {
        return connected_ < 0 ? '\0' : static_cast<char>('A' + connected_);
    }
    // The readout reported after "$": 1 good, 0 failed, -1 none yet.
    int LastReport() const { return lastReport_; }

  private:
    void HandleByte(char c, double now);
    void Answer(std::string_view text, double now);
    void ShowMenu(double now);
    void Connect(int channel, bool wakeIt, double now);
    void Disconnect(double now);
    void Step(double t);
    void Drive(std::string_view output, double t);

    std::array<LinePeer*, 2> channels_;
    Lx560Options options_;
    TxLine host_;
    State state_ = State::Idle;
    int connected_ = -1;
    bool afterCall_ = false;
    int lastReport_ = -1;
    bool instrumentHeld_ = false;  // XOFF sent to the instrument: our buffer is full
    double now_ = 0;

    // Waking the instrument by itself after "G": "I" until it answers, "N"
    // to its question, "S" at its start-up prompt, until its menu shows.
    bool driving_ = false;
    bool answered_ = false;
    int wakeTries_ = 0;
    double nextWake_ = kNever;
    double driveUntil_ = kNever;
    std::string driveLine_;
};

}  // namespace vx::sim
