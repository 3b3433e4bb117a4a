#include "catalog/catalog.h"

namespace catalog_detail {
// The first catalog, German, until a run asks for another.
std::int32_t current_language = 0;
}  // namespace catalog_detail

bool find_language(std::string_view name, std::int32_t& language)
{
    for (std::size_t i = 0; i < LANGUAGE_NAMES.size(); ++i) {
        if (LANGUAGE_NAMES[i] == name) {
            language = static_cast<std::int32_t>(i);
            return true;
        }
    }
    return false;
}

void set_language(std::int32_t language)
{
    catalog_detail::current_language = language;
}
