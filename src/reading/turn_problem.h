#pragma once

#include <string_view>

#include "system/message.h"

// Appends the whole message about a turn that parse_turn refuses, after
// "dftmul: ": the quoted value and the range of turns allowed. The console
// refuses --two-pi=VALUE with it and the page its turn field, so both say the
// same.
Message& add_turn_problem(std::string_view value, Message& message);
