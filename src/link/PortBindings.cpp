/*
 * Reads and writes "Com"N to device-path bindings in one settings section, moves them into a
 * PortMap, and builds labelled port choices. ReadPortBindings keeps only values that pass
 * BindingError. WritePortBindings first deletes stale values, then writes the missing or differing
 * ones. ReplaceBindings removes the old bindings that still hold their old device before adding
 * the new ones. PortChoices takes the PortMap listing and adds the serial/by-id link name that
 * leads to each device.
 */
#include "PortBindings.h"

#include <filesystem>
#include <system_error>

#include "link/InstrumentPort.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// Resolves links and relative parts. When that fails, such as for a missing device, the path is
// returned as given so comparisons still work.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path c = fs::canonical(path, ec);
    return ec ? path : c.string();
}

// Link names under <folder>/serial/by-id by the device they lead to.
std::map<std::string, std::string> ByIdNames(const std::string& folder) {
    std::map<std::string, std::string> names;
    std::error_code ec;
    // When the by-id folder is missing, the error code ends the loop at once and the map stays
    // empty.
    fs::directory_iterator it(fs::path(folder) / "serial" / "by-id", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string target = Canonical(it->path().string());
        const std::string name = it->path().filename().string();
        // The first name in sort order, so the label does not change between lists.
        const auto [at, added] = names.emplace(target, name);
        // Example: links "b" and then "a" to the same device keep "a", whatever order the
        // directory yields them in.
        if (!added && name < at->second)
            at->second = name;
    }
    return names;
}

}  // namespace

std::string ComPortName(int number) {
    // Example: 7 gives "Com7"; 0 and -3 give "Disabled".
    return number > 0 ? "Com" + std::to_string(number) : "Disabled";
}

PortBindings ReadPortBindings(const SettingsStore& store) {
    PortBindings out;
    for (const auto& [name, value] : store.Values(kPortBindingsSection)) {
        const int number = PortNumberOfName(name);
        const auto* device = std::get_if<std::string>(&value);
        // The prefix check ignores case, so "com40" passes as well as "Com40". A value such as
        // Com40=/dev/pts/3 becomes {40, "/dev/pts/3"}, and a non-string value is skipped.
        const bool com = name.size() > 3 && (name[0] == 'C' || name[0] == 'c') &&
                         (name[1] == 'O' || name[1] == 'o') && (name[2] == 'M' || name[2] == 'm');
        if (number <= 0 || !com || !device || BindingError(number, *device))
            continue;
        out.emplace(number, *device);
    }
    return out;
}

bool WritePortBindings(SettingsStore& store, const PortBindings& bindings) {
    bool changed = false;
    for (const auto& [name, value] : store.Values(kPortBindingsSection)) {
        const int number = PortNumberOfName(name);
        const auto* device = std::get_if<std::string>(&value);
        const auto wanted = bindings.find(number);
        // A stored value is deleted when its number is not wanted, it is not a string, or it names
        // another device. changed only becomes true when DeleteValue reports a deletion.
        if (number <= 0 || wanted == bindings.end() || !device || *device != wanted->second)
            changed |= store.DeleteValue(kPortBindingsSection, name);
    }
    for (const auto& [number, device] : bindings) {
        const std::string name = ComPortName(number);
        const auto stored = store.Read(kPortBindingsSection, name);
        const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
        // Writes only missing or differing values, so a section that already matches is not
        // touched and the result is false.
        if (!text || *text != device) {
            store.WriteString(kPortBindingsSection, name, device);
            changed = true;
        }
    }
    return changed;
}

void ReplaceBindings(PortMap& ports, const PortBindings& before, const PortBindings& after) {
    for (const auto& [number, device] : before) {
        // An old binding is removed only while it still holds its old device. A binding changed
        // elsewhere in the meantime, such as the demo instrument's, stays.
        const auto& now = ports.Bindings();
        const auto it = now.find(number);
        if (it != now.end() && it->second == device)
            ports.Unbind(number);
    }
    // Bind overwrites any binding of the same number, including one that was not in `before`.
    for (const auto& [number, device] : after)
        ports.Bind(number, device);
}

std::optional<std::string> BindingError(int number, std::string_view device) {
    if (number < 1 || number > PortMap::kLastPort)
        return "Port numbers go from 1 to " + std::to_string(PortMap::kLastPort) + ".";
    // Only absolute paths are accepted; an empty device fails here too.
    if (device.empty() || device.front() != '/')
        return std::string("Give the device by its full path, such as /dev/pts/3.");
    for (const char c : device)
        if (static_cast<unsigned char>(c) < 0x20)
            return std::string("The device path holds a control character.");
    return std::nullopt;
}

namespace {

std::string Detail(std::string_view device, std::string_view byIdName) {
    // The device path alone, or "path, name" when a by-id name is known.
    std::string detail(device);
    if (!byIdName.empty())
        detail += ", " + std::string(byIdName);
    return detail;
}

}  // namespace

std::string PortLabel(int number, std::string_view device, std::string_view byIdName) {
    return ComPortName(number) + " (" + Detail(device, byIdName) + ")";
}

std::vector<PortChoice> PortChoices(const PortMap& ports) {
    std::vector<PortChoice> out;
    const auto all = ports.List();
    // An unreadable device folder gives an empty list instead of a partial one.
    if (!all)
        return out;
    const std::map<std::string, std::string> byId = ByIdNames(ports.DeviceFolder());
    for (const PortEntry& e : *all) {
        // Looked up by canonical path, so a device given through a link still finds the by-id name
        // of its target.
        const auto named = byId.find(Canonical(e.Device));
        const std::string name = named == byId.end() ? std::string() : named->second;
        out.push_back(
            {e.Number, e.Device, Detail(e.Device, name), PortLabel(e.Number, e.Device, name)});
    }
    return out;
}

}  // namespace vx
