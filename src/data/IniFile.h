// A small INI text file: "[Section]" headers and "Key=Value" lines, names
// compared without regard to case, order and comments kept on rewrite.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx {

class IniFile {
  public:
    // Parses text; anything that is not a section header or key line is kept
    // as it stands.
    static IniFile Parse(std::string_view text);
    // Loads a file; a missing or unreadable file gives nothing.
    static std::optional<IniFile> Load(const std::string& path);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Integers as written by Windows-era tools: decimal or "$"/"0x" hex.
    long long ReadInteger(std::string_view section, std::string_view key, long long fallback) const;
    // "1"/"0" (any integer: non-zero is true), also "true"/"false", "yes"/"no".
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    std::vector<std::string> Sections() const;
    std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view section) const;

    void Write(std::string_view section, std::string_view key, std::string_view value);
    void WriteBool(std::string_view section, std::string_view key, bool value) {
        Write(section, key, value ? "1" : "0");
    }

    std::string Text() const;  // lines joined with CR LF
    // Writes the whole file through a temporary file and a rename.
    bool Save(const std::string& path) const;

  private:
    struct Line {
        std::string raw;      // the line as it stands (for non-key lines)
        std::string section;  // section a key line belongs to
        std::string key;      // empty for non-key lines
        std::string value;
        bool isHeader = false;
    };
    std::vector<Line> lines_;
};

}  // namespace vx
