/*
 * Formats numbers, dates and times for export text. SystemExportFormat reads the user's locale for
 * the decimal separator and the date and time formats. AppendFixed writes a number with a given
 * count of decimals and that separator. AppendDate and AppendTime write fixed day-first or
 * month-first forms for DateTimeStyle 1 and 2, and otherwise use the locale formats through
 * strftime, converting the result to Windows-1252.
 */
#include "text/ExportFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <ctime>

#include "data/Windows1252.h"

namespace vx {

ExportFormat SystemExportFormat() {
    ExportFormat f;
    // The user's settings from the environment, read without changing the process's own locale; if
    // that fails, the defaults stay.
    locale_t user = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        return f;
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // Only a one-character radix is used; a longer one keeps the default separator.
    if (radix && radix[0] && !radix[1])
        f.DecimalSeparator = radix[0];
    if (const char* d = nl_langinfo_l(D_FMT, user); d && *d)
        f.ShortDateFormat = d;
    if (const char* t = nl_langinfo_l(T_FMT, user); t && *t)
        f.LongTimeFormat = t;
    freelocale(user);
    return f;
}

void AppendInteger(std::string& out, long long value) {
    char buf[24];
    // 24 bytes hold any long long with its sign.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendFixed(std::string& out, double value, int decimals, char separator) {
    char buf[64];
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    // The common case (a measured value, a few decimals) in integer
    // arithmetic: the library's exact fixed-precision conversion costs
    // several times more than the rest of a list line.
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    // With decimals 2 and separator ',', 3.14159 scales to 314, giving 3 and then 14 padded to two
    // digits, so "3,14"; a value rounding to zero, such as -0.004, gets no minus sign.
    if (decimals >= 0 && decimals <= 6 && std::fabs(value) < 1e9) {
        const double scaled = std::round(value * kScale[decimals]);
        long long units = static_cast<long long>(std::fabs(scaled));
        if (scaled < 0 && units != 0)
            out += '-';
        const long long unit = static_cast<long long>(kScale[decimals]);
        AppendInteger(out, units / unit);
        if (decimals > 0) {
            out += separator;
            char digits[8];
            long long frac = units % unit;
            // Fills the digits from the right so that leading zeros stay: 5 with three decimals
            // gives "005".
            for (int k = decimals - 1; k >= 0; --k, frac /= 10)
                digits[k] = static_cast<char>('0' + frac % 10);
            out.append(digits, static_cast<std::size_t>(decimals));
        }
        return;
    }
    std::to_chars_result r;
    // Beyond the fast path's range, or with more than six decimals: values of 1e10 or more are
    // written in scientific form with nine decimals, others in fixed form.
    if (std::fabs(value) >= 1e10)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 9);
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    const char* begin = buf;
    if (buf[0] == '-') {
        // "-0.00" carries a sign that means nothing.
        bool zero = true;
        for (const char* p = buf + 1; p < r.ptr && zero; ++p)
            zero = !(*p >= '1' && *p <= '9');
        if (zero)
            begin = buf + 1;
    }
    for (const char* p = begin; p < r.ptr; ++p)
        out += *p == '.' ? separator : (*p == 'e' ? 'E' : *p);
}

namespace {

// Writes only the last two digits, zero-padded: 7 gives "07".
void AppendTwo(std::string& out, int v) {
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}

void AppendStrftime(std::string& out, TDateTime t, const std::string& format) {
    const CivilDateTime c = DecodeDateTime(t);
    std::tm tm{};
    tm.tm_year = c.Year - 1900;
    tm.tm_mon = c.Month - 1;
    tm.tm_mday = c.Day;
    tm.tm_hour = c.Hour;
    tm.tm_min = c.Minute;
    tm.tm_sec = c.Second;
    char buf[128];
    // Kept for the life of the process: made once, used for every record.
    static const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // strftime_l uses the user's time locale; if making it failed, std::strftime uses the
    // process's current one. A result too long for the buffer gives 0, and then nothing is
    // appended.
    const std::size_t n = user ? strftime_l(buf, sizeof buf, format.c_str(), &tm, user)
                               : std::strftime(buf, sizeof buf, format.c_str(), &tm);
    // The locale's text (month names, AM/PM) in the export's code page.
    out += ToWindows1252(std::string_view(buf, n));
}

}  // namespace

void AppendDate(std::string& out, TDateTime t, const ExportFormat& f) {
    const CivilDateTime c = DecodeDateTime(t);
    // Style 1 is day, month and full year separated by dots, style 2 is month/day/year, and any
    // other value uses the locale's short date format.
    switch (f.DateTimeStyle) {
        case 1:
            AppendTwo(out, c.Day);
            out += '.';
            AppendTwo(out, c.Month);
            out += '.';
            AppendInteger(out, c.Year);
            return;
        case 2:
            AppendTwo(out, c.Month);
            out += '/';
            AppendTwo(out, c.Day);
            out += '/';
            AppendInteger(out, c.Year);
            return;
        default:
            AppendStrftime(out, t, f.ShortDateFormat);
    }
}

void AppendTime(std::string& out, TDateTime t, const ExportFormat& f) {
    const CivilDateTime c = DecodeDateTime(t);
    switch (f.DateTimeStyle) {
        case 1:
            AppendTwo(out, c.Hour);
            out += ':';
            AppendTwo(out, c.Minute);
            out += ':';
            AppendTwo(out, c.Second);
            return;
        case 2: {
            // Hours 0 and 12 show as 12, so 0:30 becomes 12:30 AM and 13:05 becomes 01:05 PM.
            const int h12 = c.Hour % 12 == 0 ? 12 : c.Hour % 12;
            AppendTwo(out, h12);
            out += ':';
            AppendTwo(out, c.Minute);
            out += ':';
            AppendTwo(out, c.Second);
            out += c.Hour < 12 ? " AM" : " PM";
            return;
        }
        default:
            AppendStrftime(out, t, f.LongTimeFormat);
    }
}

}  // namespace vx
