#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/wording.h"
#include "run/text_output.h"

namespace {

class StringSink final : public TextSink {
public:
    int write(const char* data, std::size_t count) override
    {
        text.append(data, count);
        return 0;
    }
    std::string text;
};

std::string wrapped(std::string_view text, std::int32_t width)
{
    StringSink sink;
    TextOutput out(sink);
    WrappedOutput wrapping(out, width);
    // In pieces, as the catalog's texts and their numbers arrive.
    for (std::size_t at = 0; at < text.size(); at += 7) {
        wrapping.text(text.substr(at, 7));
    }
    out.flush();
    return sink.text;
}

// Lines break at blanks to the width, continuing with the line's own prefix;
// never inside a word or number, preferably outside brackets and not beside
// an operator; characters, not bytes, are counted.
TEST(WrappedOutput, BreaksAtBlanksWithinTheWidth)
{
    const struct {
        std::string_view text;
        std::int32_t width;
        std::string_view expected;
    } cases[] = {
        {"# one two three four\n", 0, "# one two three four\n"},
        {"# one two three four\n", 20, "# one two three four\n"},
        {"# one two three four\n", 12, "# one two\n# three four\n"},
        {"#   list [1, 2, 3, 4, 5]\n", 16, "#   list\n#   [1, 2, 3, 4,\n#   5]\n"},
        {"#   list [1, 2, 3, 4, 5]\n", 12, "#   list\n#   [1, 2,\n#   3, 4, 5]\n"},
        {"# x = ( +1.0 , +2.0i ) end\n", 22, "# x = ( +1.0 , +2.0i )\n# end\n"},
        {"# x = ( +1.0 , +2.0i ) end\n", 21, "# x = ( +1.0 ,\n# +2.0i ) end\n"},
        {"# for k = 0 to N - 1, more\n", 20, "# for k = 0 to\n# N - 1, more\n"},
        {"# Überträgen ändern\n", 12, "# Überträgen\n# ändern\n"},
        {"# ab 123456789012345 cd\n", 8, "# ab\n# 123456789012345\n# cd\n"},
        {"plain line of text\n", 10, "plain line\nof text\n"},
        {" indented plain text\n", 10, " indented\nplain text\n"},
        {"# a\n# b c\n", 3, "# a\n# b\n# c\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.width), c.expected) << c.text << " at " << c.width;
    }
}

}  // namespace
