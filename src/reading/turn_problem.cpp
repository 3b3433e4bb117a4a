#include "reading/turn_problem.h"

#include <cstddef>

#include "catalog/catalog.h"
#include "run/turn.h"
#include "transform/transform.h"

namespace {

// A value is quoted up to this many bytes, as the command line quotes an
// argument.
constexpr std::size_t SHOWN_VALUE_CAPACITY = 64;

}  // namespace

Message& add_turn_problem(std::string_view value, Message& message)
{
    static_assert(TWO_PI_MINIMUM == 0.000001 && TWO_PI_LIMIT == 8.0,
                  "the message quotes the range");
    return message.filled(text(Text::msg_bad_turn), value.substr(0, SHOWN_VALUE_CAPACITY),
                          value.size() > SHOWN_VALUE_CAPACITY);
}
