// A real mail server for the tests (python3-aiosmtpd) on 127.0.0.1 at a
// port of the system's choice; it writes each message it takes to
// <folder>/<n>.eml (envelope lines, an empty line, the data) and stops
// with the object. A refusing one answers every message with 554.
#pragma once

#include <sys/types.h>

#include <string>

namespace vx::test {

class SmtpSink {
  public:
    enum class Mode { Take, Refuse };
    explicit SmtpSink(const std::string& folder, Mode mode = Mode::Take);
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;
    // 0 when the server did not start.
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

}  // namespace vx::test
