// A serial line on a POSIX terminal device (termios), also a pseudo-terminal.
#pragma once

#include <termios.h>

#include <string>

#include "Transport.h"

namespace vx {

class SerialTransport final : public Transport {
  public:
    // Opens the device exclusively, non-blocking and in raw mode.
    static OpenResult Open(const std::string& devicePath);
    ~SerialTransport() override;

    LinkState State() const override { return fd_ >= 0 ? LinkState::Open : LinkState::Closed; }
    IoResult Read(char* buffer, std::size_t max) override;
    IoResult Write(std::string_view bytes) override;
    IoResult InCount() override;
    bool Purge() override;
    void Close() override;
    long Handle() const override { return fd_; }

    bool ApplyLine(const LineSettings& s) override;
    bool SetXonXoff(bool on) override;
    bool SetDtr(TDTRmode mode) override;
    bool SetRts(TRTSmode mode) override;
    void SetWriteTimeouts(Millis perByte, Millis constant) override {
        perByte_ = perByte;
        constant_ = constant;
    }
    std::optional<std::uint32_t> ModemStatus() override;
    std::uint32_t TakeErrors() override;

    const std::string& Device() const { return device_; }

  private:
    SerialTransport(int fd, std::string device);
    bool SetModemLine(int bit, bool on);

    int fd_;
    std::string device_;
    Millis perByte_ = 50;
    Millis constant_ = 5000;
    bool rtsToggle_ = false;
    // Line-error counters at the last TakeErrors.
    int frame_ = 0, overrun_ = 0, parity_ = 0, brk_ = 0, bufOverrun_ = 0;
};

// The termios speed constant of a baud rate; false for a rate without one.
bool BaudConstant(std::uint32_t baud, unsigned& speed);

// Changes the line bits of `t` to the settings (speed, parity, data and stop
// bits, XON/XOFF, RTS/CTS handshake); false, leaving `t` as it was, for
// settings the terminal cannot take. Pseudo-terminals keep only some of
// them: the kernel forces 8 data bits without parity there.
bool SetTermiosLine(termios& t, const LineSettings& s);

}  // namespace vx
