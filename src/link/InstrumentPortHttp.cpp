// The instrument port as an HTTP client: the GET request it sends (with
// basic authentication in Base64) and the markup stripped from a page.
#include "InstrumentPort.h"

namespace vx {

void InstrumentPort::HttpGet(std::string_view path) {
    // A server that closed after its last reply ("Connection: Close") takes
    // no further request on that connection: connect again.
    if (open_ && tcp_ && tcpText_.empty()) {
        // This check runs only when no text is waiting. A closed connection that still holds
        // unread data is left so that data can be read.
        tcp_->Poll();
        if (tcp_->State() == LinkState::Closed)
            Close();
    }
    if (!open_) {
        // Open is skipped while a connect is pending. WaitFor then waits until Connecting turns
        // false or ConnectTimeoutMs passes.
        if (!Connecting())
            Open();
        quitSeen_ = false;
        waiter_.WaitFor([this] { return !Connecting(); }, ConnectTimeoutMs);
        if (waiter_.QuitRequested()) {
            // QuitSeen tells the caller the request was dropped because the application quits, not
            // because of a timeout.
            quitSeen_ = true;
            Close();
            return;
        }
        // If the connect is still pending after the wait, the wait has run out.
        if (connecting_) {
            Log("TCP/IP: no connection to " + p_.IPaddress + ":" + std::to_string(p_.TCPPort) +
                " within " + std::to_string(ConnectTimeoutMs) + " ms");
            Close();
            return;
        }
    }
    // open_ can still be false here when Open failed at once, because Connecting was then already
    // false and the wait ended immediately.
    if (open_)
        Write(HttpGetRequest(path, p_.IPaddress, UserName, Password));
}

std::string StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (const char c : text) {
        // "a<b>c" gives "ac". A ">" outside a tag is kept as text.
        if (inTag)
            inTag = c != '>';
        else if (c == '<')
            inTag = true;
        else
            out += c;
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of 3 bytes gives 4 characters, so 5 bytes give 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "==". Two leftover bytes give three characters
    // and "=". For example, "Ma" gives "TWE=".
    if (rest > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string HttpGetRequest(std::string_view path, std::string_view host, std::string_view user,
                           std::string_view password) {
    std::string r = "GET /";
    r += path;
    r += " HTTP/1.1\r\nHost: ";
    r += host;
    r += "\r\nConnection: Close\r\n";
    // The credentials are sent as "user:password" in Base64.
    if (!user.empty() && !password.empty()) {
        std::string credentials(user);
        credentials += ':';
        credentials += password;
        r += "Authorization: Basic " + Base64Encode(credentials) + "\r\n";
    }
    r += "\r\n";
    return r;
}

}  // namespace vx
