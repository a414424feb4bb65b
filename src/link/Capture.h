// Captures of a port's traffic: every chunk read or written, with its time,
// one line per chunk, so that a user can send what happened and a developer
// can replay it against a simulator or turn it into a test.
//
//   # vx800 capture
//   # start 2025.01.01-12:00:00.000
//   0 W I
//   290 R \r\nVX800 V2.1\r\n
//
// A line is: milliseconds since the start, a space, R (read by the program)
// or W (written by it), and, unless the chunk is empty, a space and the
// bytes. Printable ASCII stands for itself except the backslash; the other
// bytes are \\ \r \n \t or \xHH, and a space at the end of a line is \x20.
// Lines starting with # are comments.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Waiter.h"

namespace vx {

enum class CaptureDir : char { Read = 'R', Write = 'W' };

struct CaptureChunk {
    Millis Time = 0;
    CaptureDir Dir = CaptureDir::Read;
    std::string Bytes;
    friend bool operator==(const CaptureChunk&, const CaptureChunk&) = default;
};

std::string EscapeCaptureBytes(std::string_view bytes);
std::string FormatCaptureLine(const CaptureChunk& chunk);

struct CaptureParse {
    std::vector<CaptureChunk> Chunks;
    int ErrorLine = 0;  // 1-based; 0 when the text was read completely
    std::string Error;
    bool Ok() const { return ErrorLine == 0; }
};

// Reads a capture; stops at the first bad line and says which and why.
CaptureParse ParseCapture(std::string_view text);

// Writes the lines of a capture to a stream as the traffic happens. Times
// come from the waiter (virtual in tests), the start stamp from the clock.
class CaptureWriter {
  public:
    CaptureWriter(std::ostream& out, const Waiter& waiter, const Clock& clock);
    void Record(CaptureDir dir, std::string_view bytes);

  private:
    std::ostream& out_;
    const Waiter& waiter_;
    Millis start_;
};

}  // namespace vx
