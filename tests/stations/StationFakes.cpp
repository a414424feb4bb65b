/*
 * Serves a test-filled MemoryFtp tree to the FTP walker. List renders a folder's sub-folders and
 * files as Unix-style listing lines, and Fetch copies one file's content to a local path. Both
 * find a folder by its path without a trailing slash, in the MemoryFtp shared with the test. Fetch
 * also counts its calls there, so that one chosen call can break off. Each failure leaves its
 * reply text in error_ for LastError.
 */
#include "StationFakes.h"

#include <cstdio>
#include <fstream>

namespace vx::test {

std::optional<std::string> MemoryFtpClient::List(const std::string& dir,
                                                 const std::string& command) {
    // While refusePatterns is set, any command other than a plain "LIST" fails, so only the bare
    // command gets a listing.
    if (command != "LIST" && s_.refusePatterns) {
        error_ = "550 Globbing not supported.";
        return std::nullopt;
    }
    std::string folder = dir;
    // Trailing slashes are dropped so that "/ole/ctd/" and "/ole/ctd" find one key; the size check
    // keeps a lone "/" as the root's key.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string text;
    // operator[] adds an empty entry for an unknown folder, so such a folder lists as empty text
    // rather than failing.
    for (const std::string& sub : s_.folders[folder])
        text += "drwxr-xr-x   2 ole ole 4096 Jan 01  2024 " + sub + "\r\n";
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const auto& [name, file] : s_.files[folder]) {
        const CivilDateTime c = DecodeDateTime(file.Time);
        char when[32];
        // Month is 1-based, hence the -1 into kMonths; a file stamped 2025-01-01 11:10 lists as
        // "Jan 01 11:10", the form with a time instead of a year.
        std::snprintf(when, sizeof when, "%s %02d %02d:%02d", kMonths[c.Month - 1], c.Day, c.Hour,
                      c.Minute);
        text += "-rw-r--r--   1 ole ole " + std::to_string(file.Content.size()) + " " + when + " " +
                name + "\r\n";
    }
    return text;
}

FtpClient::FetchEnd MemoryFtpClient::Fetch(const std::string& remotePath,
                                           const std::string& localPath, std::uint64_t maxBytes) {
    const std::size_t slash = remotePath.find_last_of('/');
    // For "/250101_1110.txt" the slash is at 0, so the folder comes out empty and is taken as "/",
    // and the name is everything after the last slash.
    std::string folder = remotePath.substr(0, slash);
    if (folder.empty())
        folder = "/";
    const auto& names = s_.files[folder];
    const auto it = names.find(remotePath.substr(slash + 1));
    if (it == names.end()) {
        error_ = "550 " + remotePath + ": no such file";
        return FetchEnd::Failed;
    }
    std::ofstream out(localPath, std::ios::binary);
    ++s_.fetches;
    // The counter is raised before the check, so failFetchAt = 1 breaks the first fetch and 0
    // never matches; half the content is still written, leaving a partial local file.
    if (s_.fetches == s_.failFetchAt) {
        out << it->second.Content.substr(0, it->second.Content.size() / 2);
        error_ = "426 transfer aborted";
        return FetchEnd::Failed;
    }
    // A file over maxBytes gets its first maxBytes bytes written and TooLarge returned, not
    // Failed.
    if (it->second.Content.size() > maxBytes) {
        out << it->second.Content.substr(0, maxBytes);
        return FetchEnd::TooLarge;
    }
    out << it->second.Content;
    return FetchEnd::Done;
}

}  // namespace vx::test
