/*
 * Converts the station register between its two fixed-record file layouts and StationRecord
 * values, and adds helpers for station codes, links, readout names, call days and a text export.
 * StationRegister holds the records in Stations. Load decodes the new file, or the old one when
 * the new file is missing. Save always encodes and writes the new layout under the new name. Find
 * and Add work on codes in their stored form, so codes are compared after StationCode has
 * upper-cased and padded them.
 */
#include "StationRegister.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/FileNames.h"
#include "data/LittleEndian.h"
#include "modem/SafeName.h"

namespace vx {

namespace {

// Byte offsets in a 155-byte record. Each string field starts with its length byte, so for example
// the name's characters begin at 14.
constexpr std::size_t kCodeAt = 1, kFileNoAt = 6, kWeekdaysAt = 8, kDaysAt = 9, kNameAt = 13,
                      kPhoneAt = 54;
// 54 + 1 + 100 = 155, so the phone field ends exactly at the record's end.
static_assert(kPhoneAt + 1 + kPhoneMax == kRegisterRecordSize);
constexpr std::size_t kOldNameAt = 1, kOldPhoneAt = 22, kOldCodeAt = 39, kOldFileNoAt = 44,
                      kOldWeekdaysAt = 46, kOldDaysAt = 47;
// 47 + 4 = 51: the four-byte days field closes the old record.
static_assert(kOldDaysAt + 4 == kOldRegisterRecordSize);
constexpr std::size_t kOldNameMax = 20, kOldPhoneMax = 16;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A length byte and up to `max` characters; a length beyond the field is clamped.
std::string ShortString(std::string_view record, std::size_t at, std::size_t max) {
    // A stored length of 200 in a 40-character field reads 40 characters, so a damaged length byte
    // never reads past its field.
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(record[at]), max);
    return std::string(record.substr(at + 1, n));
}

// The record must already be long enough. Bytes after the n copied characters keep their old
// value, which is zero in records built by EncodeRegister.
void PutShortString(std::string& record, std::size_t at, std::string_view s, std::size_t max) {
    const std::size_t n = std::min(s.size(), max);
    record[at] = static_cast<char>(n);
    std::copy_n(s.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Padded(std::string_view s, std::size_t width) {
    std::string out(s);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

}  // namespace

std::string StationCode(std::string_view typed) {
    // Cut first, then padded: "h1" gives "H1__" and "abcdef" gives "ABCD".
    std::string code = Upper(typed.substr(0, std::min(typed.size(), kStationCodeLength)));
    code.resize(kStationCodeLength, '_');
    return code;
}

// Unlike StationCode there is no padding: the name "Ab" proposes "AB".
std::string ProposedCode(std::string_view name) {
    return Upper(name.substr(0, std::min(name.size(), kStationCodeLength)));
}

std::string EncodeRegister(const std::vector<StationRecord>& stations) {
    std::string out;
    out.reserve(stations.size() * kRegisterRecordSize);
    for (const StationRecord& s : stations) {
        std::string r(kRegisterRecordSize, '\0');
        // Version byte; DecodeRegister refuses 2 or more.
        r[0] = 1;
        PutShortString(r, kCodeAt, s.Code, kStationCodeLength);
        auto* p = reinterpret_cast<unsigned char*>(r.data());
        // Clamped into 16 bits: -5 is stored as 0 and 70000 as 65535.
        le::Store(p + kFileNoAt,
                  static_cast<std::uint16_t>(std::clamp(s.NextFileNo, 0, kMaxFileNumber)));
        // Only the seven weekday bits and the 31 day-of-month bits are kept; higher bits are
        // dropped on both write and read.
        p[kWeekdaysAt] = static_cast<unsigned char>(s.Weekdays & 0x7F);
        le::Store(p + kDaysAt, s.MonthDays & 0x7FFFFFFFu);
        PutShortString(r, kNameAt, s.Name, kStationNameMax);
        PutShortString(r, kPhoneAt, s.Phone, kPhoneMax);
        out += r;
    }
    return out;
}

RegisterContent DecodeRegister(std::string_view bytes) {
    RegisterContent c;
    // Only the first byte is checked. An empty input gives an empty register with no error.
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) >= 2) {
        c.UnknownVersion = true;
        return c;
    }
    // Trailing bytes that do not fill a record are counted in IgnoredBytes and skipped: 320 bytes
    // give two records and 10 ignored bytes.
    const std::size_t count = bytes.size() / kRegisterRecordSize;
    c.IgnoredBytes = bytes.size() % kRegisterRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view r = bytes.substr(i * kRegisterRecordSize, kRegisterRecordSize);
        StationRecord s;
        s.Code = ShortString(r, kCodeAt, kStationCodeLength);
        // Read unsigned, so a stored 40000 comes back as 40000 and not negative.
        s.NextFileNo = le::Load<std::uint16_t>(Bytes(r) + kFileNoAt);
        s.Weekdays = static_cast<std::uint8_t>(Bytes(r)[kWeekdaysAt] & 0x7F);
        s.MonthDays = le::Load<std::uint32_t>(Bytes(r) + kDaysAt) & 0x7FFFFFFFu;
        s.Name = ShortString(r, kNameAt, kStationNameMax);
        s.Phone = ShortString(r, kPhoneAt, kPhoneMax);
        c.Stations.push_back(std::move(s));
    }
    return c;
}

RegisterContent DecodeOldRegister(std::string_view bytes) {
    RegisterContent c;
    // The old layout has no version byte, so any content is decoded.
    const std::size_t count = bytes.size() / kOldRegisterRecordSize;
    c.IgnoredBytes = bytes.size() % kOldRegisterRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view r = bytes.substr(i * kOldRegisterRecordSize, kOldRegisterRecordSize);
        StationRecord s;
        s.Name = ShortString(r, kOldNameAt, kOldNameMax);
        s.Phone = ShortString(r, kOldPhoneAt, kOldPhoneMax);
        s.Code = ShortString(r, kOldCodeAt, kStationCodeLength);
        s.NextFileNo = le::Load<std::uint16_t>(Bytes(r) + kOldFileNoAt);
        s.Weekdays = static_cast<std::uint8_t>(Bytes(r)[kOldWeekdaysAt] & 0x7F);
        s.MonthDays = le::Load<std::uint32_t>(Bytes(r) + kOldDaysAt) & 0x7FFFFFFFu;
        c.Stations.push_back(std::move(s));
    }
    return c;
}

StationLink ParseStationLink(std::string_view phone) {
    StationLink link;
    std::size_t b = 0, e = phone.size();
    while (b < e && phone[b] == ' ')
        ++b;
    while (e > b && phone[e - 1] == ' ')
        --e;
    // Blanks around the entry are ignored, so "  " counts as empty and means a direct line.
    const std::string_view p = phone.substr(b, e - b);
    if (p.empty())
        return link;
    // Any dot makes the entry a network address; otherwise it is taken as a phone number.
    if (p.find('.') == std::string_view::npos) {
        link.Kind = LinkKind::Modem;
        link.Number = std::string(p);
        return link;
    }
    link.Kind = LinkKind::Network;
    const std::size_t colon = p.find(':');
    // Without a colon, the whole text is the host and the port stays at the default.
    link.Host = std::string(p.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view port = p.substr(colon + 1);
        int n = 0;
        bool ok = !port.empty() && port.size() <= 5;
        for (const char c : port) {
            ok = ok && c >= '0' && c <= '9';
            if (!ok)
                break;  // before a non-digit can push the number past int
            n = n * 10 + (c - '0');
        }
        if (ok && n > 0 && n <= 65535)
            link.Port = n;
    }
    return link;
}

std::string ReadoutBaseName(std::string_view folder, std::string_view code, int fileNumber) {
    // A negative number is written as 0.
    const std::string number = std::to_string(std::max(fileNumber, 0));
    std::string name = SafeNamePart(code);
    // Code "ABCD" with number 42 gives "ABCD__42". A number of 4 digits or more adds no "_".
    if (number.size() < kStationCodeLength)
        name.append(kStationCodeLength - number.size(), '_');
    name += number;
    return JoinPath(folder, name);
}

int WeekdayOf(TDateTime day) {
    // 1899-12-30 was a Saturday.
    const long d = static_cast<long>(day < 0 ? day - 1 : day);
    // +6 puts day 0 on Saturday (6) and day 1 on Sunday (0). The extra +7 and % 7 keep negative
    // values in 0..6, so -1 gives 5, a Friday.
    return static_cast<int>(((d + 6) % 7 + 7) % 7);
}

bool CalledOnDay(const StationRecord& station, TDateTime day) {
    // A checked weekday is enough. Otherwise day 15 of the month tests bit 14 of MonthDays.
    if (station.Weekdays & (1u << WeekdayOf(day)))
        return true;
    const int dom = DecodeDateTime(day).Day;
    return dom >= 1 && dom <= 31 && (station.MonthDays & (1u << (dom - 1))) != 0;
}

std::string RegisterExportText(const std::vector<StationRecord>& stations) {
    std::string out = std::string(regmsg::kExportHeading) + "\r\n";
    for (const StationRecord& s : stations) {
        std::string number = std::to_string(s.NextFileNo);
        // Right-aligned in four columns: 7 becomes "   7". A five-digit number takes five.
        if (number.size() < 4)
            number.insert(0, 4 - number.size(), ' ');
        // Padded never cuts, so a name longer than 41 characters pushes the later columns to the
        // right.
        out += s.Code + " " + Padded(s.Name, 41) + Padded(s.Phone, 101) + number + "\r\n";
    }
    return out;
}

StationRegister::StationRegister(std::string folder) : folder_(std::move(folder)) {}

std::string StationRegister::FilePath() const {
    return JoinPath(folder_, kRegisterFileName);
}

bool StationRegister::Load(std::string& message) {
    // Cleared before anything is read, so every failure leaves an empty register.
    Stations.clear();
    message.clear();
    std::string path = FilePath();
    bool old = false;
    if (!FileExists(path)) {
        path = JoinPath(folder_, kOldRegisterFileName);
        old = true;
        if (!FileExists(path))
            return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The read counts as failed only when the input stream is in error without having reached end
    // of file.
    if (!in && !in.eof()) {
        message = "The station register " + path + " could not be read: " + std::strerror(errno);
        return false;
    }
    // An old file is decoded with the old layout, but Save writes only the new file name and
    // leaves the old file as it is.
    const RegisterContent c = old ? DecodeOldRegister(bytes.str()) : DecodeRegister(bytes.str());
    if (c.UnknownVersion) {
        message = regmsg::kUnknownVersion;
        return false;
    }
    Stations = c.Stations;
    return true;
}

bool StationRegister::Save(std::string& message) const {
    const std::string path = FilePath();
    // Reset so that a failure which sets no errno is reported as "write failed" and not with a
    // stale reason.
    errno = 0;
    if (WriteFileAtomically(path, EncodeRegister(Stations)))
        return true;
    message = "The station register could not be written to " + path + ": " +
              (errno != 0 ? std::strerror(errno) : "write failed");
    return false;
}

int StationRegister::Find(std::string_view code) const {
    // Exact comparison, so callers pass the stored form: "ab" finds nothing where "AB__" does.
    for (std::size_t i = 0; i < Stations.size(); ++i)
        if (Stations[i].Code == code)
            return static_cast<int>(i);
    return -1;
}

bool StationRegister::Add(std::string_view name, std::string_view code, std::string& message) {
    if (code.empty()) {
        message = regmsg::kCodeEmpty;
        return false;
    }
    // Stored before the uniqueness check, so "ab" and "AB" both become "AB__" and clash.
    const std::string stored = StationCode(code);
    if (Find(stored) >= 0) {
        message = regmsg::kCodeNotUnique;
        return false;
    }
    StationRecord s;
    s.Code = stored;
    // The name is cut to 40 characters; phone, number and days keep their defaults.
    s.Name = std::string(name.substr(0, std::min(name.size(), kStationNameMax)));
    Stations.push_back(std::move(s));
    return true;
}

}  // namespace vx
