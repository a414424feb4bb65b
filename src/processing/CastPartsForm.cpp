/*
 * Backs a form for editing a file set's cast settings, holding the minimum descent rate and four
 * boundary measurement numbers per series, all as text. The constructor loads these from the
 * stored cast file, and Choose and SetField edit the chosen series. Options and Boundaries parse
 * the text, while Summary, Proposed and Valid run cast detection on it to show or check the
 * result. Ok repeats Valid's checks for every series and writes a new cast file from the parsed
 * values.
 */
#include "processing/CastPartsForm.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {
namespace {

// The index order of the field arrays and of kBoundaryCaptions: in water, down-cast, up-cast, air
// after.
constexpr std::array<std::optional<int> CastBoundaries::*, 4> kFields = {
    &CastBoundaries::WaterFirst, &CastBoundaries::DownFirst, &CastBoundaries::UpFirst,
    &CastBoundaries::AirAfterFirst};

// Trims only spaces and tabs; an all-blank text becomes empty, which the parsers read as not set.
std::string Trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::string RateText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// "the first ... (100) comes after ..." as a sentence of its own.
std::string Sentence(std::string text) {
    if (text.empty())
        return text;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.back() != '.')
        text += '.';
    return text;
}

std::string RangeText(const std::optional<MeasRange>& r) {
    // Gives "100-160" for a range and "none" when there is no range.
    return r ? std::to_string(r->First) + "-" + std::to_string(r->Last) : "none";
}

}  // namespace

CastPartsForm::CastPartsForm(const Session& s) : s_(s) {
    for (const SeriesSpan& span : CastSpans(s))
        series_.push_back(span.Series);
    // With no series spans, series 0 is chosen.
    chosen_ = series_.empty() ? 0 : series_.front();
    const CastFile stored = ReadCastFile(s.Store.FileBase);
    if (stored.MinDescentRate)
        minDescent_ = RateText(*stored.MinDescentRate);
    // Stored numbers become the field texts, so a form left untouched writes back the same values.
    for (const auto& [k, b] : stored.Series)
        for (std::size_t f = 0; f < kFields.size(); ++f)
            if (const std::optional<int>& v = b.*kFields[f])
                fields_[k][f] = std::to_string(*v);
}

void CastPartsForm::Choose(int series) {
    // A series not in the set is ignored, and the current choice stays.
    for (const int k : series_)
        if (k == series)
            chosen_ = series;
}

std::string CastPartsForm::DefaultMinDescentText() const {
    return RateText(CastOptions{}.MinDescentRate);
}

const std::array<std::string, 4>& CastPartsForm::Fields() const {
    // A static empty array lets a series with no edits be returned by reference.
    static const std::array<std::string, 4> kEmpty;
    const auto it = fields_.find(chosen_);
    return it == fields_.end() ? kEmpty : it->second;
}

void CastPartsForm::SetField(int k, std::string text) {
    // Indices outside 0..3 are ignored; a valid index creates the chosen series' entry if it has
    // none yet.
    if (k >= 0 && k < 4)
        fields_[chosen_][static_cast<std::size_t>(k)] = Trimmed(text);
}

std::optional<CastOptions> CastPartsForm::Options(std::string& error) const {
    CastOptions o;
    const std::string text = Trimmed(minDescent_);
    // An empty rate field means the default options; MinDescentRate is the only option ever taken
    // from the form.
    if (text.empty())
        return o;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < 0) {
        error = "The minimum descent rate is a number of dbar/s, such as 0.25.";
        return std::nullopt;
    }
    o.MinDescentRate = v;
    return o;
}

std::optional<CastBoundaries> CastPartsForm::Boundaries(int series, std::string& error) const {
    CastBoundaries b;
    const auto it = fields_.find(series);
    if (it == fields_.end())
        return b;
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        const std::string& text = it->second[f];
        if (text.empty())
            continue;
        int v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars takes no '+' and stops at a '.', so "12.5" and "+12" fail, as do negative
        // numbers and values too large for an int.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 0) {
            error =
                std::string(kBoundaryCaptions[f]) + ": \"" + text + "\" is no measurement number.";
            return std::nullopt;
        }
        b.*kFields[f] = v;
    }
    return b;
}

std::array<std::string, 4> CastPartsForm::Proposed() const {
    std::array<std::string, 4> out;
    std::string error;
    // Uses the form's rate when it parses and the defaults otherwise, with no user boundaries, so
    // the fields show what detection alone proposes; any failure leaves all four empty.
    const std::optional<CastOptions> o = Options(error);
    const std::optional<SeriesCast> cast =
        CastOfSeries(s_, chosen_, o.value_or(CastOptions{}), {}, error);
    if (!cast)
        return out;
    for (std::size_t f = 0; f < kFields.size(); ++f)
        if (const std::optional<int>& v = cast->Proposed.*kFields[f])
            out[f] = std::to_string(*v);
    return out;
}

std::string CastPartsForm::Summary() const {
    std::string error;
    const std::optional<CastOptions> o = Options(error);
    // Each step runs only when the one before succeeded, so `error` holds the first failure, which
    // becomes the summary.
    const std::optional<CastBoundaries> b = o ? Boundaries(chosen_, error) : std::nullopt;
    const std::optional<SeriesCast> cast =
        b ? CastOfSeries(s_, chosen_, *o, *b, error) : std::nullopt;
    if (!cast)
        return Sentence(error);
    const CastParts& p = cast->Parts;
    std::string loops;
    for (const MeasRange& r : cast->Numbered(p.Loops))
        loops += (loops.empty() ? "" : ", ") + RangeText(r);
    // Gives text such as "Soak 1-10, down-cast 11-70, up-cast 71-130, loops 40-42, 55-55."
    std::string out = "Soak " + RangeText(cast->Numbered(p.Soak)) + ", down-cast " +
                      RangeText(cast->Numbered(p.Down)) + ", up-cast " +
                      RangeText(cast->Numbered(p.Up)) + ", loops " +
                      (loops.empty() ? std::string("none") : loops) + ".";
    if (p.Shape != CastShape::Profile)
        out += std::string(" ") + CastShapeText(p.Shape) + ".";
    if (p.PressureOffset) {
        char offset[64];
        std::snprintf(offset, sizeof offset, " Pressure in air %.3f dbar.", *p.PressureOffset);
        out += offset;
    }
    return out;
}

bool CastPartsForm::Valid() const {
    std::string error;
    const std::optional<CastOptions> o = Options(error);
    if (!o)
        return false;
    for (const int k : series_) {
        const std::optional<CastBoundaries> b = Boundaries(k, error);
        // A series with no boundary set needs no detection check.
        if (!b || (b->Any() && !CastOfSeries(s_, k, *o, *b, error)))
            return false;
    }
    return true;
}

FileResult CastPartsForm::Ok() {
    std::string error;
    const std::optional<CastOptions> o = Options(error);
    if (!o)
        return FileResult::Fail(error);
    CastFile f;
    // The rate is stored only when it was typed, so a blank field keeps the default out of the
    // file.
    if (!Trimmed(minDescent_).empty())
        f.MinDescentRate = o->MinDescentRate;
    // Only the set's own series are written. The new CastFile holds nothing else, and
    // SetBoundaries leaves out any series with no boundary set.
    for (const int k : series_) {
        const std::optional<CastBoundaries> b = Boundaries(k, error);
        if (!b || (b->Any() && !CastOfSeries(s_, k, *o, *b, error)))
            return FileResult::Fail("Series " + std::to_string(k) + ": " + error);
        SetBoundaries(f, k, *b);
    }
    return WriteCastFile(s_.Store.FileBase, f);
}

}  // namespace vx
