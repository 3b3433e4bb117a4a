#pragma once

#include <cstdint>
#include <type_traits>

// K, the decimal digits of a group, as a constant of the code that handles
// groups: divisions by 10^K then compile to multiplications.

constexpr std::uint64_t power_of_ten_constant(int exponent)
{
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// f(std::integral_constant<int, K>{}) for K = group, 1 to 9 (9 for any
// other value): the one place where a run's K becomes a constant.
template <typename F>
decltype(auto) with_group_size(int group, F&& f)
{
    switch (group) {
    case 1:
        return f(std::integral_constant<int, 1>{});
    case 2:
        return f(std::integral_constant<int, 2>{});
    case 3:
        return f(std::integral_constant<int, 3>{});
    case 4:
        return f(std::integral_constant<int, 4>{});
    case 5:
        return f(std::integral_constant<int, 5>{});
    case 6:
        return f(std::integral_constant<int, 6>{});
    case 7:
        return f(std::integral_constant<int, 7>{});
    case 8:
        return f(std::integral_constant<int, 8>{});
    default:
        return f(std::integral_constant<int, 9>{});
    }
}
