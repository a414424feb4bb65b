/*
 * Reads a recipe from TOML text into a Recipe, writes the commented example recipe and lists every
 * option's value, all by walking the step table RecipeSteps returns. Each option carries accessor
 * functions that read a Recipe field when given nullptr and set it otherwise. ParseRecipe sets
 * fields through these accessors once it has checked a value's type and range, and ValueText reads
 * them back as TOML text. Parsing starts from a default Recipe and stops at the first bad key or
 * value, with an error that begins "SOURCE:LINE: ".
 */
#include "processing/Recipe.h"

#include <charconv>
#include <cmath>

#include "processing/RecipeTable.h"

#include <toml++/toml.h>

namespace vx {
namespace {

// Builds the "SOURCE:LINE: " prefix every error starts with, from the first line of the key's or
// node's region.
std::string At(const std::string& source, const toml::source_region& where) {
    return source + ":" + std::to_string(where.begin.line) + ": ";
}

// The words of a choice as the error lists them: "a", "b" or "c".
std::string ChoiceWords(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // For the words a, b and c: i=1 adds ", " because 2 != 3, and i=2 adds " or " because 3 ==
        // 3. The result is "a", "b" or "c".
        if (i > 0)
            out += i + 1 == words.size() ? " or " : ", ";
        out += "\"" + std::string(words[i]) + "\"";
    }
    return out;
}

// TOML keeps integers and floats apart. Both are accepted as a number, so "size = 1" and "size =
// 1.0" read alike; any other node gives nullopt.
std::optional<double> NumberOf(const toml::node& n) {
    if (const auto* i = n.as_integer())
        return static_cast<double>(i->get());
    if (const auto* f = n.as_floating_point())
        return f->get();
    return std::nullopt;
}

// NaN and infinities fail at once. The lower bound is strict only for MinExcluded options, and a
// Whole option also needs no fractional part, so 3.0 passes and 2.5 does not.
bool InRange(const RecipeOption& o, double v) {
    return std::isfinite(v) && (o.MinExcluded ? v > o.Min : v >= o.Min) && v <= o.Max &&
           (!o.Whole || std::floor(v) == v);
}

// Only whole-number options state their maximum; the others name just the minimum. The exclusive 0
// case is worded as "above 0" rather than the "0.0" FormatNumber would give.
std::string RangeWords(const RecipeOption& o) {
    if (o.Whole)
        return "a whole number from " + std::to_string(static_cast<int>(o.Min)) + " to " +
               std::to_string(static_cast<int>(o.Max));
    if (o.MinExcluded && o.Min == 0)
        return "a number above 0";
    return std::string(o.MinExcluded ? "a number above " : "a number from ") + FormatNumber(o.Min);
}

// Sets option `o` of `r` from `n`; false with `error`.
bool ReadOption(const RecipeOption& o, const RecipeStep& step, const toml::node& n, Recipe& r,
                const std::string& source, std::string& error) {
    // The option is named as "step.key", for example "bin.size", in every error below.
    const std::string name = std::string(step.Name) + "." + o.Key;
    const std::string at = At(source, n.source());
    switch (o.Kind) {
        case OptionKind::Flag:
            // A Flag accepts only a TOML boolean; the string "true" or the number 1 falls through
            // to the error.
            if (const auto* b = n.as_boolean()) {
                const bool v = b->get();
                o.Flag(r, &v);
                return true;
            }
            error = at + name + " is true or false";
            return false;
        case OptionKind::Number: {
            const std::optional<double> v = NumberOf(n);
            // A value of the wrong type and a value out of range give the same message, which
            // states the allowed range.
            if (v && InRange(o, *v)) {
                o.Number(r, &*v);
                return true;
            }
            error = at + name + " is " + RangeWords(o);
            return false;
        }
        case OptionKind::Choice:
            // The string must match a choice word exactly, case included. The setter stores the
            // index of the matching word, so the order of Choices fixes the stored code.
            if (const auto* s = n.as_string()) {
                for (std::size_t k = 0; k < o.Choices.size(); ++k)
                    if (s->get() == o.Choices[k]) {
                        const int v = static_cast<int>(k);
                        o.Choice(r, &v);
                        return true;
                    }
            }
            error = at + name + " is " + ChoiceWords(o.Choices);
            return false;
        case OptionKind::Numbers:
        default:
            if (const auto* a = n.as_array()) {
                std::vector<double> values;
                bool good = true;
                // Once an element is not a finite number, good stays false and later elements are
                // not collected. The setter runs only when every element passed, so a bad list
                // leaves the field unchanged. An empty array passes and sets an empty list.
                for (const toml::node& e : *a) {
                    const std::optional<double> v = NumberOf(e);
                    good = good && v && std::isfinite(*v);
                    if (good)
                        values.push_back(*v);
                }
                if (good) {
                    o.Numbers(r, &values);
                    return true;
                }
            }
            error = at + name + " is a list of numbers, such as [0, 10, 20]";
            return false;
    }
}

bool ReadStep(const RecipeStep& step, const toml::table& t, Recipe& r, const std::string& source,
              std::string& error) {
    // Keys are applied in the table's order, each as soon as it is checked. When false comes back,
    // options before the bad key are already set in r.
    for (const auto& [key, node] : t) {
        const RecipeOption* option = nullptr;
        for (const RecipeOption& o : step.Options)
            if (key.str() == o.Key)
                option = &o;
        if (!option) {
            error = At(source, key.source()) + "unknown key \"" + std::string(key.str()) +
                    "\" in [" + step.Name + "]";
            return false;
        }
        if (!ReadOption(*option, step, node, r, source, error))
            return false;
    }
    return true;
}

// Reads the current value through the option's accessor with nullptr, which leaves r unchanged,
// and spells it as TOML so that it reads back as the same value.
std::string ValueText(const RecipeOption& o, Recipe& r) {
    switch (o.Kind) {
        case OptionKind::Flag:
            return o.Flag(r, nullptr) ? "true" : "false";
        case OptionKind::Number:
            // Whole numbers are printed without a point, such as 3 rather than 3.0. Other numbers
            // go through FormatNumber, which keeps a point so TOML does not read them as integers.
            return o.Whole ? std::to_string(static_cast<int>(o.Number(r, nullptr)))
                           : FormatNumber(o.Number(r, nullptr));
        case OptionKind::Choice:
            return "\"" + std::string(o.Choices[static_cast<std::size_t>(o.Choice(r, nullptr))]) +
                   "\"";
        case OptionKind::Numbers:
        default: {
            std::string out = "[";
            for (const double v : o.Numbers(r, nullptr))
                out += (out.size() > 1 ? ", " : "") + FormatNumber(v);
            return out + "]";
        }
    }
}

}  // namespace

// std::to_chars without a format gives the shortest text that reads back to exactly v: 0.25 gives
// "0.25", and 1 gives "1", which becomes "1.0". Text holding a point, an exponent, or the n of
// "inf" or "nan" is left as it is, such as "1e+20".
std::string FormatNumber(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, res.ptr);
    // TOML reads "1" as an integer: a number keeps its point.
    if (out.find_first_of(".eEn") == std::string::npos)
        out += ".0";
    return out;
}

RecipeResult ParseRecipe(std::string_view text, const std::string& source) {
    RecipeResult out;
    toml::table parsed;
    try {
        // toml::parse throws toml::parse_error on malformed text. Its region supplies the line for
        // the error prefix, and no Recipe is returned.
        parsed = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        out.Error = At(source, e.source()) + std::string(e.description());
        return out;
    }
    // r starts with every default, so steps and options the text leaves out keep their defaults,
    // and an empty text gives the default recipe.
    Recipe r;
    const std::vector<RecipeStep>& steps = RecipeSteps();
    // Every top-level key must name a step and hold a table, so a bare "size = 1" outside any
    // table is reported as an unknown key.
    for (const auto& [key, node] : parsed) {
        const RecipeStep* step = nullptr;
        for (const RecipeStep& s : steps)
            if (key.str() == s.Name)
                step = &s;
        if (!step) {
            out.Error = At(source, key.source()) + "unknown key \"" + std::string(key.str()) +
                        "\" (the steps are " + StepNames() + ")";
            return out;
        }
        const toml::table* t = node.as_table();
        if (!t) {
            out.Error = At(source, node.source()) + "\"" + std::string(key.str()) +
                        "\" is a table: [" + step->Name + "]";
            return out;
        }
        // ReadStep writes its error straight into out.Error. Value stays empty, and that is how a
        // caller tells that parsing failed.
        if (!ReadStep(*step, *t, r, source, out.Error))
            return out;
    }
    // Value is set only after every step has been read without error.
    out.Value = r;
    return out;
}

std::string ExampleRecipe() {
    Recipe defaults;
    std::string out =
        "# A recipe for vx800 process: the steps each input goes through, with their\n"
        "# options. Every option shown has its default value; leave out what you do not\n"
        "# change. An unknown step or option is an error.\n";
    for (const RecipeStep& step : RecipeSteps()) {
        out += "\n";
        // Splits the step's comment at each newline into "# " lines. Removing end + 1 characters,
        // capped at the size, also ends the loop after a last line that has no newline.
        for (std::string_view c = step.Comment; !c.empty();) {
            const std::size_t end = std::min(c.find('\n'), c.size());
            out += "# " + std::string(c.substr(0, end)) + "\n";
            c.remove_prefix(std::min(end + 1, c.size()));
        }
        out += "[" + std::string(step.Name) + "]\n";
        for (const RecipeOption& o : step.Options) {
            std::string line = std::string(o.Key) + " = " + ValueText(o, defaults);
            // Pads the "key = value" part to 28 characters so that the comments line up. For
            // example, density = "in-situ" is 19 characters and gets 9 spaces; a longer line gets
            // none.
            if (line.size() < 28)
                line.append(28 - line.size(), ' ');
            out += line + " # " + o.Comment;
            // Choice options also list their words, so the example shows every value they accept.
            if (o.Kind == OptionKind::Choice)
                out += ": " + ChoiceWords(o.Choices);
            out += "\n";
        }
    }
    return out;
}

std::vector<RecipeValue> RecipeValues(const Recipe& r) {
    // The accessors take a non-const Recipe, so a copy is read; reading with nullptr does not
    // change it.
    Recipe copy = r;
    std::vector<RecipeValue> out;
    for (const RecipeStep& step : RecipeSteps())
        for (const RecipeOption& o : step.Options)
            out.push_back({step.Name, o.Key, ValueText(o, copy)});
    return out;
}

}  // namespace vx
