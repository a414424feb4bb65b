#include <gtest/gtest.h>

#include "link/InstrumentPort.h"

namespace vx {
namespace {

TEST(StripTags, DropsMarkup) {
    struct Case {
        const char* in;
        const char* out;
        const char* legend;
    };
    const Case cases[] = {
        {"<html><body>12.5;3.4<br>\r\n</body></html>", "12.5;3.4\r\n", "a dump page line"},
        {"no markup at all", "no markup at all", "plain text stays"},
        {"a > b", "a > b", "a lone '>' is text"},
        {"<<a>b>", "b>", "a span ends at the first '>'"},
        {"12.5<unterminated", "12.5", "an open '<' drops the rest"},
        {"", "", "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTags(c.in), c.out) << c.legend;
}

TEST(Base64, EncodesTheTestVectorsOfRfc4648) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [in, out] : vectors)
        EXPECT_EQ(Base64Encode(in), out) << in;
    // The last two letters of the alphabet and bytes above 0x7F.
    EXPECT_EQ(Base64Encode("\xfb\xff\xfe"), "+//+");
}

TEST(HttpGetRequest, HasTheExactTextAndAuthorizationOnlyWithBothCredentials) {
    struct Case {
        const char* user;
        const char* password;
        const char* expected;
    };
    const Case cases[] = {
        {"Aladdin", "open sesame",
         "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n"
         "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"},
        {"", "open sesame",
         "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n"},
        {"Aladdin", "", "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpGetRequest("dump.htm", "127.0.0.1", c.user, c.password), c.expected)
            << "user '" << c.user << "' password '" << c.password << "'";
}

}  // namespace
}  // namespace vx
