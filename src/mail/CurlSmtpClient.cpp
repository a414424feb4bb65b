/*
 * Sends each message through libcurl's SMTP: the fields are checked, the text is composed and fed
 * to libcurl by ReadBody, and an easy handle on a multi handle is stepped from inside
 * Waiter::WaitFor, so tickers keep running meanwhile. TraceCurl passes the conversation, without
 * the message, to the optional trace, and fail turns each failure into a MailResult naming the
 * server.
 */
#include "CurlSmtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "data/Interfaces.h"

namespace vx {

namespace {

void InitCurl() {
    static std::once_flag once;
    // call_once runs the process-wide libcurl initialisation once, also when clients are built
    // from several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    std::string Text;
    std::size_t Pos = 0;
};

std::size_t ReadBody(char* buffer, std::size_t size, std::size_t items, void* user) {
    auto* up = static_cast<Upload*>(user);
    // Called until it returns 0: each call copies what fits the buffer, and the 0 returned once
    // Pos reaches the end of the text ends the upload.
    const std::size_t n = std::min(size * items, up->Text.size() - up->Pos);
    std::memcpy(buffer, up->Text.data() + up->Pos, n);
    up->Pos += n;
    return n;
}

// The commands and replies of the conversation (not the message itself).
int TraceCurl(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* trace = static_cast<Trace*>(user);
    if (!trace)
        return 0;
    // Only info text and the headers in both directions, for SMTP the replies and commands, go on;
    // the message data is dropped.
    const char* prefix = type == CURLINFO_TEXT         ? "SMTP * "
                         : type == CURLINFO_HEADER_IN  ? "SMTP < "
                         : type == CURLINFO_HEADER_OUT ? "SMTP > "
                                                       : nullptr;
    if (!prefix)
        return 0;
    std::string text(data, size);
    // Line ends are stripped so each trace line carries none of its own.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    trace->Line(prefix + text);
    return 0;
}

struct CurlSlist {
    curl_slist* list = nullptr;
    ~CurlSlist() { curl_slist_free_all(list); }
    void Add(const std::string& s) {
        // On a failed append the old list is kept rather than replaced by null.
        if (curl_slist* l = curl_slist_append(list, s.c_str()))
            list = l;
    }
};

}  // namespace

int LocalUtcOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC: 3600 gives 60, and a zone west of UTC gives a negative
    // count.
    return static_cast<int>(local.tm_gmtoff / 60);
}

CurlSmtpClient::CurlSmtpClient(Waiter& waiter, const Clock& clock, Trace* trace, SmtpLimits limits)
    : waiter_(waiter), clock_(clock), trace_(trace), limits_(limits) {
    InitCurl();
}

CurlSmtpClient::~CurlSmtpClient() = default;

MailResult CurlSmtpClient::Send(const MailMessage& message) {
    MailResult result;
    const std::string url = SmtpUrl(message.Server);
    const auto fail = [&](const std::string& why) {
        result.Ok = false;
        result.Error = (url.empty() ? "mail server \"" + message.Server + "\"" : url) + ": " + why;
        if (trace_)
            trace_->Line("Mail not sent: " + result.Error);
        return result;
    };
    if (url.empty())
        return fail("not a server name");
    const std::vector<MailAddress> from = ParseAddressList(message.Sender);
    if (from.empty())
        return fail("no sender");
    const std::vector<MailAddress> to = ParseAddressList(message.Recipients);
    if (to.empty())
        return fail("no recipients");

    Upload up;
    up.Text = ComposeMail(message, clock_.Now(), LocalUtcOffsetMinutes());
    CurlSlist rcpt;
    for (const MailAddress& a : to)
        rcpt.Add("<" + a.Address + ">");

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        return fail("the mail library could not start");
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string mailFrom = "<" + from.front().Address + ">";
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt.list);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, &up);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(up.Text.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.Connect));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.Total));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its time-outs, which would disturb other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A server that offers STARTTLS gets it; one that does not is spoken to in plain text.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // VERBOSE is needed for libcurl to call the debug function at all; trace_ may be null, which
    // TraceCurl ignores.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, TraceCurl);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, trace_);
    curl_multi_add_handle(multi, easy);

    if (trace_)
        trace_->Line("Mail to " + message.Recipients + " through " + url);
    bool done = false, cancelled = false;
    CURLcode code = CURLE_OK;
    const auto step = [&] {
        int running = 0;
        // One non-blocking step; a finished transfer shows up as a CURLMSG_DONE message that
        // carries its result.
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                done = true;
            }
        }
        if (!done && Cancelled && Cancelled())
            cancelled = true;
        return done || cancelled;
    };
    // libcurl ends the conversation at its own time limit; the wait has a
    // little more so that its message is the one reported.
    const bool ended = waiter_.WaitFor(step, limits_.Total + 5000);
    // The easy handle is taken out of the multi handle before both are freed.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    // Cancellation is reported first, then a wait that ran out, then libcurl's own result.
    if (cancelled)
        return fail("sending cancelled");
    if (!ended || !done)
        return fail("no answer within " + std::to_string(limits_.Total / 1000) + " s");
    // libcurl's detailed error text is preferred to the generic text for the code.
    if (code != CURLE_OK)
        return fail(errorText[0] ? std::string(errorText) : curl_easy_strerror(code));
    result.Ok = true;
    if (trace_)
        trace_->Line("Mail sent to " + message.Recipients);
    return result;
}

}  // namespace vx
