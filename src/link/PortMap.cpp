/*
 * Numbers the serial devices of a device folder so that a port number keeps meaning the same
 * device. NumberOfName maps ttyS, ttyUSB and ttyACM indexes below 32 into fixed blocks. Scanned
 * keeps the numbered entries and drops ttyS entries without a real UART. ById numbers the other
 * serial/by-id targets from 97 in link-name order. List merges these, lets the bindings win and
 * sorts by number. PathOf answers for one number and, below 97, builds the name directly instead
 * of scanning.
 */
#include "PortMap.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <linux/serial.h>
#endif

namespace vx {

namespace fs = std::filesystem;

namespace {

// "ttyUSB12" with prefix "ttyUSB" -> 12; -1 when the rest is not a plain number.
int IndexAfter(const std::string& name, std::string_view prefix) {
    // The name must be longer than the prefix and start with it, so "ttyUSB" alone gives -1.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    if (*first == '0' && last - first > 1)
        return -1;  // "ttyUSB01" is no kernel name
    int index = -1;
    // Trailing text ("ttyUSB12x") and values too large for int give -1.
    const auto [end, ec] = std::from_chars(first, last, index);
    if (ec != std::errc() || end != last)
        return -1;
    return index;
}

std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path c = fs::canonical(path, ec);
    return ec ? path : c.string();
}

}  // namespace

bool HasRealUart(const std::string& devicePath) {
#ifdef __linux__
    // O_NONBLOCK keeps the open from waiting for the line, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;  // held open by us or another program: it exists
    serial_struct info{};
    // The device counts only when the driver answers TIOCGSERIAL and reports a known UART type;
    // any other open failure also counts as no device.
    const bool ok = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return ok;
#else
    (void)devicePath;
    return false;
#endif
}

int PortMap::NumberOfName(const std::string& name) {
    struct Family {
        std::string_view prefix;
        int first;
    };
    static constexpr Family kFamilies[] = {
        {"ttyS", kFirstSerial}, {"ttyUSB", kFirstUsb}, {"ttyACM", kFirstAcm}};
    for (const auto& f : kFamilies) {
        const int index = IndexAfter(name, f.prefix);
        if (index >= 0 && index < kBlock)
            return f.first + index;
    }
    return 0;
}

std::vector<PortEntry> PortMap::Scanned(bool& readable) const {
    std::vector<PortEntry> out;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    // Only a failure to open the folder makes the list unreadable; an error in the middle of
    // iterating just ends the scan.
    readable = !ec;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto& entry = *it;
        const std::string name = entry.path().filename().string();
        const int number = NumberOfName(name);
        if (number == 0)
            continue;
        const std::string path = entry.path().string();
        // Only the ttyS block (numbers below 33) is probed; USB and ACM devices count as soon as
        // their name is found.
        if (number < kFirstUsb && !HasRealUart(path))
            continue;
        out.push_back({number, path});
    }
    return out;
}

std::vector<PortEntry> PortMap::ById(const std::vector<PortEntry>& known) const {
    std::vector<std::pair<std::string, std::string>> links;  // link name, device
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder_) / "serial" / "by-id", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const auto& entry = *it;
        const std::string target = Canonical(entry.path().string());
        const std::string name = fs::path(target).filename().string();
        std::error_code missing;
        // Skips Bluetooth rfcomm targets and links whose target no longer exists.
        if (name.rfind("rfcomm", 0) == 0 || !fs::exists(target, missing))
            continue;
        links.emplace_back(entry.path().filename().string(), target);
    }
    // Sorting by link name keeps the numbers stable while the same links exist. Example: two new
    // links "usb-A" and "usb-B" get 97 and 98.
    std::sort(links.begin(), links.end());
    std::vector<PortEntry> out;
    int number = kFirstById;
    for (const auto& link : links) {
        const std::string& target = link.second;
        // A device that already has a family number is not numbered a second time through its
        // by-id link.
        const bool seen = std::any_of(known.begin(), known.end(), [&](const PortEntry& e) {
            return Canonical(e.Device) == target;
        });
        if (seen)
            continue;
        // Numbers end at kLastPort (255); any later links get none.
        if (number > kLastPort)
            break;
        out.push_back({number++, target});
    }
    return out;
}

std::optional<std::vector<PortEntry>> PortMap::List() const {
    bool readable = false;
    std::vector<PortEntry> all = Scanned(readable);
    if (!readable)
        return std::nullopt;
    const std::vector<PortEntry> byId = ById(all);
    all.insert(all.end(), byId.begin(), byId.end());
    // A binding replaces the entry of its number and any entry of its device.
    for (const auto& binding : bound_) {
        const int number = binding.first;
        const std::string device = Canonical(binding.second);
        std::erase_if(all, [&](const PortEntry& e) {
            return e.Number == number || Canonical(e.Device) == device;
        });
    }
    for (const auto& [number, path] : bound_)
        all.push_back({number, path});
    std::sort(all.begin(), all.end(),
              [](const PortEntry& a, const PortEntry& b) { return a.Number < b.Number; });
    return all;
}

std::optional<std::string> PortMap::PathOf(int number) const {
    // A binding wins before the range check, so a bound number answers even outside 1..255.
    if (const auto it = bound_.find(number); it != bound_.end())
        return it->second;
    if (number <= 0 || number > kLastPort)
        return std::nullopt;
    std::error_code ec;
    if (number < kFirstById) {
        // The name follows from the number; no scan (and no UART probe) needed.
        const int family = (number - 1) / kBlock;
        static constexpr const char* kPrefix[] = {"ttyS", "ttyUSB", "ttyACM"};
        const std::string path = (fs::path(folder_) / (std::string(kPrefix[family]) +
                                                       std::to_string((number - 1) % kBlock)))
                                     .string();
        if (!fs::exists(path, ec))
            return std::nullopt;
        // A device bound to another number is known by that number only.
        const std::string device = Canonical(path);
        // Compared by canonical path, so a binding made through a link also hides the device.
        for (const auto& [n, bound] : bound_)
            if (Canonical(bound) == device)
                return std::nullopt;
        return path;
    }
    // Numbers from 97 on depend on the whole by-id listing, so the full List is built to match
    // what a listing shows.
    if (const auto all = List()) {
        for (const auto& e : *all)
            if (e.Number == number)
                return e.Device;
    }
    return std::nullopt;
}

}  // namespace vx
