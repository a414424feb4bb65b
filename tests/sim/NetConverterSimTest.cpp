/*
 * Drives a simulated network converter in front of a simulated instrument through the test Driver,
 * which sends bytes, advances virtual time and collects what comes back. A connection that begins
 * with an HTTP GET is answered as a web request. Parse splits that reply into header lines and
 * markup-free body lines, which are compared with DumpLines of the instrument memory. Other first
 * bytes make the connection a raw line to the instrument. Passing nullptr as the converter's
 * second argument means no instrument is attached, and the path table expects a 503 reply for that
 * case.
 */
#include <gtest/gtest.h>

#include "sim/InstrumentSim.h"
#include "sim/NetConverterSim.h"
#include "sim/SampleSet.h"
#include "tests/sim/Driver.h"

namespace vx::sim {
namespace {

using test::Driver;

constexpr const char* kRequest =
    "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n";

// Fills a SampleSpec, synthesizes the casts and turns them into instrument memory; Casts(2, 12)
// asks for two casts of twelve records each.
InstrumentMemory Casts(int casts, int records) {
    SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    return MemoryFromSample(SynthesizeCasts(spec));
}

// Splits an HTTP reply into its header lines and its body, and strips the
// markup from the body lines the way the program does ("<" to ">").
struct Reply {
    std::vector<std::string> head;
    std::string body;
    std::vector<std::string> lines;  // non-empty body lines without markup
};

Reply Parse(const std::string& text) {
    Reply r;
    // The first CRLF CRLF divides the reply: the header loop splits at each CRLF before it, and
    // the body starts four bytes after it.
    const std::size_t end = text.find("\r\n\r\n");
    EXPECT_NE(end, std::string::npos);
    for (std::size_t at = 0; at < end;) {
        const std::size_t eol = text.find("\r\n", at);
        r.head.push_back(text.substr(at, eol - at));
        at = eol + 2;
    }
    r.body = text.substr(end + 4);
    // Only complete body lines are taken, and every character from '<' to '>' is dropped, so
    // "<p>END OF DATA</p>" becomes "END OF DATA"; lines that held only markup are left out.
    for (const std::string& raw : test::CompleteLines(r.body)) {
        std::string line;
        bool inTag = false;
        for (const char c : raw) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                line += c;
        }
        if (!line.empty())
            r.lines.push_back(line);
    }
    return r;
}

TEST(NetConverterSim, DumpHtmGivesTheMemoryDumpAsLines) {
    InstrumentSim instrument(Casts(2, 12));
    NetConverterSim net(instrument, &instrument);
    Driver d(net);
    d.Send(kRequest);
    d.Run(0.1);
    EXPECT_TRUE(net.ShouldClose());
    const Reply r = Parse(d.Seen());
    ASSERT_FALSE(r.head.empty());
    EXPECT_EQ(r.head[0], "HTTP/1.1 200 OK");
    // The Content-Length header must equal the byte count of the body exactly as received.
    const std::string length = "Content-Length: " + std::to_string(r.body.size());
    EXPECT_NE(std::find(r.head.begin(), r.head.end(), length), r.head.end());
    EXPECT_EQ(r.lines, DumpLines(instrument.Memory()));
    // The serial side never saw the request.
    EXPECT_EQ(instrument.CurrentState(), InstrumentSim::State::Passive);
}

// Each case gets a fresh instrument and converter. The status is the reply up to its first CRLF,
// and contains may match anywhere in the reply. The path is matched without regard to case and
// without its query string, and "/" gives a page naming dump.htm.
TEST(NetConverterSim, HttpPathsAndWhatTheyGive) {
    const struct {
        const char* path;
        bool instrument;
        const char* status;
        const char* contains;
    } cases[] = {
        {"/dump.htm", true, "HTTP/1.1 200 OK", "END OF DATA"},
        {"/DUMP.HTM", true, "HTTP/1.1 200 OK", "END OF DATA"},  // typed in upper case
        {"/dump.htm?x=1", true, "HTTP/1.1 200 OK", "END OF DATA"},
        {"/", true, "HTTP/1.1 200 OK", "dump.htm"},
        {"/status.htm", true, "HTTP/1.1 404 Not Found", "Not found"},
        {"/dump.htm", false, "HTTP/1.1 503 Service Unavailable", "Instrument not connected"},
    };
    for (const auto& c : cases) {
        InstrumentSim instrument(Casts(1, 3));
        NetConverterSim net(instrument, c.instrument ? &instrument : nullptr);
        Driver d(net);
        d.Send(std::string("GET ") + c.path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        d.Run(0.1);
        EXPECT_EQ(d.Seen().substr(0, d.Seen().find("\r\n")), c.status) << c.path;
        EXPECT_NE(d.Seen().find(c.contains), std::string::npos) << c.path;
    }
}

TEST(NetConverterSim, RequestInPiecesIsAnsweredOnceComplete) {
    InstrumentSim instrument(InstrumentMemory{});
    NetConverterSim net(instrument, &instrument);
    Driver d(net);
    const std::string request = kRequest;
    // Sends all but the last byte in pieces of at most three, with 10 ms of virtual time after
    // each. The min keeps the final piece short of the last byte, so the closing CRLF CRLF is
    // never complete and nothing may be answered yet.
    for (std::size_t i = 0; i + 1 < request.size(); i += 3) {
        d.Send(request.substr(i, std::min<std::size_t>(3, request.size() - 1 - i)));
        d.Run(0.01);
        EXPECT_EQ(d.Seen(), "");
    }
    d.Send(request.substr(request.size() - 1));
    d.Run(0.1);
    const Reply r = Parse(d.Seen());
    // An empty instrument memory gives a single body line, NO DATA.
    EXPECT_EQ(r.lines, (std::vector<std::string>{"NO DATA"}));
}

TEST(NetConverterSim, RawBytesGoToTheSerialLineAndBack) {
    InstrumentSim instrument(Casts(1, 5));
    NetConverterSim net(instrument, &instrument);
    Driver d(net);
    // A first byte that cannot begin "GET " makes the connection raw, so the instrument's own
    // prompt comes back through the converter.
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    EXPECT_EQ(net.CurrentMode(), NetConverterSim::Mode::Raw);
    d.Send("N");
    EXPECT_TRUE(d.WaitFor("If no command,", 1));
    EXPECT_FALSE(net.ShouldClose());
}

TEST(NetConverterSim, AConnectionThatOnlySaysGIsRawAfterAPause) {
    InstrumentSim instrument(Casts(1, 5));
    NetConverterSim net(instrument, &instrument);
    Driver d(net);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    // A new connection whose first byte could begin "GET ".
    net.Connect(d.Now());
    d.Send("G");
    d.Run(0.1);
    EXPECT_EQ(net.CurrentMode(), NetConverterSim::Mode::Deciding);
    EXPECT_TRUE(d.WaitFor("- passive mode -", 1));
    EXPECT_EQ(net.CurrentMode(), NetConverterSim::Mode::Raw);
}

}  // namespace
}  // namespace vx::sim
