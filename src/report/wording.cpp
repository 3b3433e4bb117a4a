#include "report/wording.h"

#include <charconv>

void say(TextOutput& out, Text id, std::initializer_list<std::string_view> arguments)
{
    fill_text(text(id), arguments.begin(), arguments.size(),
              [&](std::string_view piece) { out.text(piece); });
}

IntegerText::IntegerText(std::int64_t value)
    : length_(
          static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_))
{
}
