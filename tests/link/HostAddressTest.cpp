// "host:port" as typed into the host dialog, and the list of the last ones.
#include "link/HostAddress.h"

#include <gtest/gtest.h>

#include "link/CommParams.h"

namespace vx {
namespace {

// Each row gives the text as typed, the host and port expected with 10000 as the default port, and
// a legend that gtest prints beside a failing row. For "host:65536" the port lies past 65535, so
// the default 10000 is expected rather than some other number.
TEST(HostAddress, SplitsAtTheLastColonAndTakesIpv6InBrackets) {
    struct Case {
        const char* typed;
        HostPort expected;
        const char* legend;
    };
    const Case cases[] = {
        {"192.168.1.20:4001", {"192.168.1.20", 4001}, "address and port"},
        {"  10.0.0.5 ", {"10.0.0.5", 10000}, "blanks dropped, default port"},
        {"converter.local", {"converter.local", 10000}, "a name without port"},
        {"host:", {"host", 10000}, "an empty port is the default"},
        {"host:http", {"host", 10000}, "a port that is no number"},
        {"host:0", {"host", 10000}, "port 0 is no port"},
        {"host:65536", {"host", 10000}, "a port above 65535"},
        {"host:65535", {"host", 65535}, "the last port"},
        {"[::1]:4001", {"::1", 4001}, "IPv6 with port, in brackets"},
        {"[fe80::1%eth0]", {"fe80::1%eth0", 10000}, "IPv6 in brackets without port"},
        {"fe80::2:1", {"fe80::2:1", 10000}, "bare IPv6 is all address"},
        {"2001:db8::7", {"2001:db8::7", 10000}, "bare IPv6, no port split off"},
        {"", {"", 10000}, "nothing"},
    };
    // The bracketless rows with several colons, such as "fe80::2:1", are expected back whole as
    // the host, so a bare IPv6 address never loses its last group as a port.
    for (const Case& c : cases)
        EXPECT_EQ(SplitHostPort(c.typed, 10000), c.expected) << c.legend;
}

TEST(HostAddress, JoinsSoThatSplittingGivesTheSameBack) {
    EXPECT_EQ(JoinHostPort("192.168.0.100", 10000), "192.168.0.100:10000");
    EXPECT_EQ(JoinHostPort("::1", 4001), "[::1]:4001");
    // Round trip: JoinHostPort adds brackets around "::1" and SplitHostPort removes them again.
    // The default port 1 passed to the split never shows, because each joined string carries its
    // port.
    for (const HostPort& hp : {HostPort{"::1", 4001}, HostPort{"a.b", 80}})
        EXPECT_EQ(SplitHostPort(JoinHostPort(hp.Host, hp.Port), 1), hp);
}

// Fills places 0, 1, 2 … with the given entries, and leaves the later places as a default-built
// HostHistory has them. The comparisons treat those places as empty.
HostHistory History(std::initializer_list<const char*> entries) {
    HostHistory h;
    std::size_t i = 0;
    for (const char* e : entries)
        h[i++] = e;
    return h;
}

TEST(HostHistory, ANewEntryGoesOnTopAndTheOldestDropsOut) {
    // Ten entries fill the list, as the drop of "j:1" shows; MoveToTop shifts each entry down one
    // place.
    HostHistory h = History({"a:1", "b:1", "c:1", "d:1", "e:1", "f:1", "g:1", "h:1", "i:1", "j:1"});
    MoveToTop(h, "new:1");
    EXPECT_EQ(h, History({"new:1", "a:1", "b:1", "c:1", "d:1", "e:1", "f:1", "g:1", "h:1", "i:1"}));
}

TEST(HostHistory, AnEntryAlreadyThereMovesToTheTopWithoutADuplicate) {
    HostHistory h = History({"a:1", "b:1", "c:1"});
    MoveToTop(h, "c:1");
    EXPECT_EQ(h, History({"c:1", "a:1", "b:1"}));
    // Moving the entry that is already on top leaves the order as it is.
    MoveToTop(h, "c:1");
    EXPECT_EQ(h, History({"c:1", "a:1", "b:1"}));
    // The last of ten moves up; nothing drops out.
    h = History({"a:1", "b:1", "c:1", "d:1", "e:1", "f:1", "g:1", "h:1", "i:1", "j:1"});
    MoveToTop(h, "j:1");
    EXPECT_EQ(h, History({"j:1", "a:1", "b:1", "c:1", "d:1", "e:1", "f:1", "g:1", "h:1", "i:1"}));
}

TEST(HostHistory, EmptyPlacesCloseUp) {
    HostHistory h;
    h[3] = "x:1";
    // Only place 3 holds an entry. After the move the gaps close up, so "x:1" ends in place 1
    // right below the new entry, not in place 4.
    MoveToTop(h, "y:2");
    EXPECT_EQ(h, History({"y:2", "x:1"}));
}

TEST(HostHistory, TheHostDialogAddsTheDefaultPortToWhatGoesIntoTheList) {
    HostHistory h = History({"10.0.0.5:10000", "10.0.0.6:10000"});
    EXPECT_EQ(TakeHostEntry(" 10.0.0.6 ", 10000, h), (HostPort{"10.0.0.6", 10000}));
    EXPECT_EQ(h, History({"10.0.0.6:10000", "10.0.0.5:10000"}));
    EXPECT_EQ(TakeHostEntry("[::1]", 4001, h), (HostPort{"::1", 4001}));
    EXPECT_EQ(h[0], "[::1]:4001");
}

}  // namespace
}  // namespace vx
