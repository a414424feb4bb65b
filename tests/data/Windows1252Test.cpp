/*
 * Checks the conversion between UTF-8 text and Windows-1252 bytes. ToWindows1252 and
 * FromWindows1252 must undo each other on every character the code page holds, and anything else
 * must become '?'. Utf8Length and Utf8Left must count characters, not bytes. The last test applies
 * these rules to every heading, short heading and unit in the channel catalogue.
 */
#include <gtest/gtest.h>

#include "data/ChannelCatalogue.h"
#include "data/Windows1252.h"

namespace vx {
namespace {

// Each case is checked in both directions, so a mapping that is right one way but lossy the other
// fails. The longer cases show that ASCII around a converted character passes through unchanged.
TEST(Windows1252Test, CharactersMapToTheirSingleByteAndBack) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"‰", "\x89"},       {"µ", "\xB5"},       {"°", "\xB0"},
        {"²", "\xB2"},       {"€", "\x80"},       {"‚", "\x82"},
        {"ƒ", "\x83"},       {"™", "\x99"},       {"Ÿ", "\x9F"},
        {"Ž", "\x8E"},       {"—", "\x97"},       {"\xC2\xA0", "\xA0"},
        {"ÿ", "\xFF"},       {"é", "\xE9"},       {"§", "\xA7"},
        {"m/s²", "m/s\xB2"}, {"°'\"", "\xB0'\""}, {"Ox (µmol/kg)", "Ox (\xB5mol/kg)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWindows1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(FromWindows1252(c.bytes), c.utf8) << c.utf8;
    }
    // The string is built with an explicit length of 3, so it carries its NUL byte; the NUL must
    // come through instead of ending the text at 'a'.
    EXPECT_EQ(ToWindows1252(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Windows1252Test, EveryByteStringSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string text = FromWindows1252(all);
    // 256 bytes giving 256 characters shows that each byte, the undefined ones included, becomes
    // exactly one character; that is what lets ToWindows1252 restore them all.
    EXPECT_EQ(Utf8Length(text), 256u);
    EXPECT_EQ(ToWindows1252(text), all);
    // The bytes the code page leaves undefined become C1 controls.
    EXPECT_EQ(FromWindows1252("\x81"), "\xC2\x81");
    EXPECT_EQ(FromWindows1252("\x9D"), "\xC2\x9D");
}

TEST(Windows1252Test, TextOutsideTheCodePageBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"Ω=1", "?=1"},
        {"\xF0\x9F\x98\x80!", "?!"},  // U+1F600
        {"\xC2\x80", "?"},            // C1 control whose byte is the euro sign
        {"\xC4\x80", "?"},            // U+0100
        {"\x80x", "?x"},              // stray continuation byte
        {"\xE2\x82", "?"},            // sequence cut at the end
        {"\xE2\x82"
         "A",
         "?A"},
        {"\xC0\xAF", "??"},            // overlong
        {"\xED\xA0\x80", "???"},       // surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
        {"\xFF\xFE", "??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWindows1252(c.utf8), c.bytes) << c.bytes;
}

// A truncated sequence counts as one character. Utf8Left returns the whole text for a count past
// its end and an empty string for zero.
TEST(Windows1252Test, LengthsAndCutsCountCharacters) {
    EXPECT_EQ(Utf8Length("µmol/kg"), 7u);
    EXPECT_EQ(Utf8Length("\xE2\x82"), 1u);
    EXPECT_EQ(Utf8Left("°'\"", 1), "°");
    EXPECT_EQ(Utf8Left("€€€", 2), "€€");
    EXPECT_EQ(Utf8Left("ab", 5), "ab");
    EXPECT_EQ(Utf8Left("abc", 0), "");
}

TEST(Windows1252Test, CatalogueTextsAreSingleBytesInFiles) {
    ChannelCatalogue cat;
    for (int n = 1; n <= kChannelEntryCount; ++n) {
        const ChannelInfo& e = cat.Entry(n);
        for (const auto& [text, limit] :
             {std::pair{e.Heading, kHeadingChars}, std::pair{e.ShortHeading, kShortHeadingChars},
              std::pair{e.Unit, kUnitChars}}) {
            const std::string bytes = ToWindows1252(text);
            EXPECT_EQ(bytes.find('?'), std::string::npos) << n << ": " << text;
            // Equal sizes mean each character became one byte, so the limit check below is also a
            // character limit.
            EXPECT_EQ(bytes.size(), Utf8Length(text)) << n << ": " << text;
            EXPECT_LE(bytes.size(), limit) << n << ": " << text;
            EXPECT_EQ(FromWindows1252(bytes), text) << n;
        }
    }
    EXPECT_EQ(ToWindows1252(cat.Entry(ChannelEntry::Salinity).Unit), "\x89");
    EXPECT_EQ(ToWindows1252(cat.Entry(ChannelEntry::OptPar).Unit), "V/(uE/m\xB2sec)");
    EXPECT_EQ(ToWindows1252(cat.Entry(ChannelEntry::Fluorescence).ShortHeading), "F (\xB5g/l)");
}

}  // namespace
}  // namespace vx
