/*
 * Puts a switch between HTTP and a raw byte stream in front of a serial-line peer. Each connection
 * starts in Deciding: input collects in pending_ and serial output in held_ until the first bytes
 * match "GET " or differ from it, or until kDecideWithin seconds pass. Raw mode forwards input to
 * the serial peer and returns held and fresh serial output. Http mode gathers the request up to a
 * blank line and builds one reply, which for dump.htm is the instrument's memory dump. Every
 * public entry calls Advance first, so the clock never runs backwards and the serial peer is
 * brought up to date before bytes move.
 */
#include "NetConverterSim.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "sim/MemoryDump.h"

namespace vx::sim {
namespace {

constexpr double kDecideWithin = 0.3;  // a connection that says nothing for this long is raw
// A request is gathered up to about this size; anything longer gets a "400 Bad Request" reply.
constexpr std::size_t kMaxRequest = 16384;
// Checked before appending, so held_ can pass this by at most the last chunk taken from the serial
// peer.
constexpr std::size_t kMaxHeld = 65536;
constexpr std::string_view kGet = "GET ";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the three characters that matter in element text are replaced; quotes pass unchanged
// because the text is never put inside an attribute.
std::string Escape(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Content-Length counts the body bytes, so a body of "ab" gives "Content-Length: 2". "Connection:
// close" matches ShouldClose, which ends the connection once this reply is taken.
std::string Reply(std::string_view status, std::string_view body) {
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + std::string(body);
}

}  // namespace

// decideBy_ starts at kDecideWithin, so a connection used from time 0 without Connect still turns
// raw by then.
NetConverterSim::NetConverterSim(LinePeer& serial, const InstrumentSim* instrument)
    : serial_(&serial), instrument_(instrument), decideBy_(kDecideWithin) {}

void NetConverterSim::Connect(double now) {
    // Advance runs first so the new deadline is measured from the later of `now` and the last time
    // seen.
    Advance(now);
    mode_ = Mode::Deciding;
    decideBy_ = now_ + kDecideWithin;
    pending_.clear();
    held_.clear();
    request_.clear();
    reply_.clear();
    replied_ = false;
}

std::string NetConverterSim::HttpReply(std::string_view request) const {
    if (request.size() > kMaxRequest)
        return Reply("400 Bad Request", "<html><body>Request too long</body></html>\r\n");
    // "GET /path HTTP/1.1"
    const std::size_t lineEnd = request.find_first_of("\r\n");
    const std::string_view first = request.substr(0, lineEnd);
    // Example: "GET /Dump.HTM?x=1 HTTP/1.1" skips four characters, is cut at the space and at '?',
    // loses the slash and is lowered to "dump.htm". When there is no line end, find_first_of gives
    // npos and the whole request counts as the first line.
    std::string_view path = first.substr(std::min(kGet.size(), first.size()));
    path = path.substr(0, path.find(' '));
    path = path.substr(0, path.find('?'));
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const std::string name = Lower(path);
    if (name.empty() || name == "index.htm" || name == "index.html")
        return Reply("200 OK",
                     "<html><body><a href=\"dump.htm\">Memory dump</a></body></html>\r\n");
    if (name != "dump.htm")
        return Reply("404 Not Found", "<html><body>Not found</body></html>\r\n");
    if (!instrument_)
        return Reply("503 Service Unavailable",
                     "<html><body>Instrument not connected</body></html>\r\n");
    std::string body = "<html><body><pre>\r\n";
    // DumpWriter yields one text line per call from the instrument's memory and its dump fault
    // options; each line is escaped and ended with CRLF.
    DumpWriter w(instrument_->Memory(), instrument_->Options().faults.dump);
    for (std::string line; w.Next(line);)
        body += Escape(line) + "\r\n";
    body += "</pre></body></html>\r\n";
    return Reply("200 OK", body);
}

// Input collected while deciding is passed on here so it is not lost. held_ stays as it is, and
// TakeOutput returns it ahead of new serial output.
void NetConverterSim::GoRaw(double now) {
    mode_ = Mode::Raw;
    if (!pending_.empty())
        serial_->Receive(pending_, now);
    pending_.clear();
}

// Compares only as many bytes as have arrived: "GE" stays Deciding, "GX" goes raw, and "GET /"
// goes Http. Serial output held while deciding is dropped when the connection turns out to be
// HTTP.
void NetConverterSim::Decide(double now) {
    const std::size_t n = std::min(pending_.size(), kGet.size());
    if (pending_.compare(0, n, kGet.substr(0, n)) != 0) {
        GoRaw(now);
    } else if (pending_.size() >= kGet.size()) {
        mode_ = Mode::Http;
        held_.clear();
        request_ = std::move(pending_);
        pending_.clear();
    }
}

void NetConverterSim::Receive(std::string_view bytes, double now) {
    Advance(now);
    switch (mode_) {
        case Mode::Raw:
            serial_->Receive(bytes, now_);
            return;
        case Mode::Deciding:
            pending_ += bytes;
            Decide(now_);
            // If Decide went raw, GoRaw has already forwarded the bytes; if it is still deciding,
            // there is nothing to answer yet.
            if (mode_ != Mode::Http)
                return;
            break;
        case Mode::Http:
            // After the reply further input is ignored; request_ stops growing once it is past
            // kMaxRequest.
            if (!replied_ && request_.size() <= kMaxRequest)
                request_ += bytes;
            break;
    }
    if (replied_)
        return;
    // Either a CRLF or a bare LF blank line ends the headers; no request body is read.
    const bool complete = request_.find("\r\n\r\n") != std::string::npos ||
                          request_.find("\n\n") != std::string::npos;
    if (complete || request_.size() > kMaxRequest) {
        reply_ = HttpReply(request_);
        replied_ = true;
    }
}

void NetConverterSim::Advance(double now) {
    now_ = std::max(now, now_);
    serial_->Advance(now_);
    // The deadline turns the connection raw even when nothing has arrived.
    if (mode_ == Mode::Deciding && now_ >= decideBy_)
        GoRaw(now_);
}

std::string NetConverterSim::TakeOutput(double now) {
    Advance(now);
    // The serial peer is always drained; in Http mode what it sends is discarded.
    std::string serial = serial_->TakeOutput(now_);
    switch (mode_) {
        case Mode::Raw:
            return std::exchange(held_, {}) + serial;
        case Mode::Deciding:
            if (held_.size() < kMaxHeld)
                held_ += serial;
            return {};
        case Mode::Http:
            return std::exchange(reply_, {});
    }
    return {};
}

double NetConverterSim::NextEventTime() const {
    double t = serial_->NextEventTime();
    if (mode_ == Mode::Deciding)
        t = std::min(t, decideBy_);
    // Output waiting to be taken asks for a call at the current time.
    if (!reply_.empty() || !held_.empty())
        t = std::min(t, now_);
    return t;
}

}  // namespace vx::sim
