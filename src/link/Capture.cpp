/*
 * Writes and reads the line format of port captures. EscapeCaptureBytes and FormatCaptureLine turn
 * a chunk into one line. ParseCapture splits the text into lines, skips blank and comment lines,
 * and rebuilds each chunk with Unescape, which undoes the escaping. CaptureWriter stamps each
 * recorded chunk with the waiter's time since the writer was constructed, and flushes after every
 * line.
 */
#include "Capture.h"

#include <charconv>

namespace vx {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Accepts hex digits in either case; -1 marks a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of an escaped text, or the reason it is not one.
bool Unescape(std::string_view text, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= text.size()) {
            error = "a backslash ends the line";
            return false;
        }
        const char e = text[++i];
        switch (e) {
            case '\\':
                out += '\\';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Each digit is checked against the end of the text first, so a "\x4" at the end
                // of a line fails instead of reading past it; "\x4f" gives 4*16+15 = 79.
                const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    error = "\\x needs two hex digits";
                    return false;
                }
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                error = std::string("unknown escape \\") + e;
                return false;
        }
    }
    return true;
}

}  // namespace

std::string EscapeCaptureBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        switch (b) {
            case '\\':
                out += "\\\\";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        // Only a space in the last byte is escaped: "a " becomes "a\x20", while inner spaces stay
        // literal.
        const bool trailingSpace = b == ' ' && i + 1 == bytes.size();
        // Bytes outside printable ASCII, including 0x7F and everything above it, become \x and two
        // uppercase hex digits: byte 200 gives \xC8.
        if (b >= 0x20 && b < 0x7F && !trailingSpace) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

std::string FormatCaptureLine(const CaptureChunk& chunk) {
    std::string line = std::to_string(chunk.Time);
    line += ' ';
    line += static_cast<char>(chunk.Dir);
    // An empty chunk gives just the time and direction, which the parser reads back as empty
    // bytes.
    if (!chunk.Bytes.empty()) {
        line += ' ';
        line += EscapeCaptureBytes(chunk.Bytes);
    }
    return line;
}

CaptureParse ParseCapture(std::string_view text) {
    CaptureParse r;
    int lineNo = 0;
    Millis last = 0;
    // Records the line number and message and returns the result so far, so chunks read before the
    // bad line are kept.
    auto fail = [&](std::string why) {
        r.ErrorLine = lineNo;
        r.Error = "line " + std::to_string(lineNo) + ": " + why;
        return r;
    };
    while (!text.empty()) {
        ++lineNo;
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline is still read; a final newline leaves an empty rest, which
        // ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        CaptureChunk chunk;
        // from_chars accepts no leading blank or '+', so a line such as " 5 W" fails here.
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), chunk.Time);
        if (ec != std::errc() || chunk.Time < 0)
            return fail("no time in milliseconds at the start");
        // Equal times are allowed; only a decrease fails.
        if (chunk.Time < last)
            return fail("the time goes back");
        last = chunk.Time;
        std::string_view rest(end, static_cast<std::size_t>(line.data() + line.size() - end));
        if (rest.size() < 2 || rest[0] != ' ' || (rest[1] != 'R' && rest[1] != 'W'))
            return fail("expected R or W after the time");
        chunk.Dir = static_cast<CaptureDir>(rest[1]);
        rest.remove_prefix(2);
        if (!rest.empty()) {
            if (rest[0] != ' ')
                return fail("expected a space before the bytes");
            std::string error;
            if (!Unescape(rest.substr(1), chunk.Bytes, error))
                return fail(error);
        }
        r.Chunks.push_back(std::move(chunk));
    }
    return r;
}

CaptureWriter::CaptureWriter(std::ostream& out, const Waiter& waiter, const Clock& clock)
    : out_(out), waiter_(waiter), start_(waiter.Now()) {
    // Two comment lines head the capture. The start stamp is the clock's wall time, while chunk
    // times are relative to the waiter.
    out_ << "# vx800 capture\n# start " << FormatDateTime(clock.Now(), "yyyy.mm.dd-hh:nn:ss.zzz")
         << '\n';
    out_.flush();
}

// The time is the waiter's now minus the start taken at construction, so the first chunk is near
// 0.
void CaptureWriter::Record(CaptureDir dir, std::string_view bytes) {
    // Flushed line by line: a capture is most wanted when the program dies.
    out_ << FormatCaptureLine({waiter_.Now() - start_, dir, std::string(bytes)}) << '\n';
    out_.flush();
}

}  // namespace vx
