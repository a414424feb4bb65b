// Recipes come from users and other institutes. Reading one must never
// crash; an error names the recipe and a line; a recipe read, written out
// option by option and read again, has the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "processing/Recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vx::RecipeResult r = vx::ParseRecipe(text, "fuzz.toml");
    if (!r.Value) {
        if (r.Error.rfind("fuzz.toml:", 0) != 0)
            std::abort();
        return 0;
    }
    const std::vector<vx::RecipeValue> values = vx::RecipeValues(*r.Value);
    std::string again, step;
    for (const vx::RecipeValue& v : values) {
        if (v.Step != step)
            again += "[" + (step = v.Step) + "]\n";
        again += v.Key + " = " + v.Value + "\n";
    }
    const vx::RecipeResult back = vx::ParseRecipe(again, "again.toml");
    if (!back.Value)
        std::abort();
    const std::vector<vx::RecipeValue> backValues = vx::RecipeValues(*back.Value);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (backValues[i].Value != values[i].Value)
            std::abort();
    return 0;
}
