#include "bignum/grouping.h"

#include "bignum/group_size.h"
#include "bignum/parts.h"
#include "system/parallel.h"

namespace {

// The group vector of a decimal text in balanced digits, least significant
// group first, in doubles, zero up to length (2N: the real parts and then the
// imaginary parts of a right-angle convolution's input): each group of K digits plus
// the borrow from the group below, less 10^K when that reaches half of
// 10^K (the borrow to the group above is then 1). Entries lie in
// [-10^K/2, 10^K/2).
template <int K>
void group_balanced(std::string_view digits, std::size_t length, double* re)
{
    constexpr auto base = static_cast<std::int32_t>(power_of_ten_constant(K));
    constexpr std::int32_t half = base / 2;
    const char* const text = digits.data();
    std::size_t end = digits.size();
    std::size_t g = 0;
    std::int32_t borrow = 0;
    for (; end >= K; end -= K) {
        std::int32_t value = 0;
        for (std::size_t i = end - K; i < end; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        value += borrow;
        borrow = value >= half ? 1 : 0;
        re[g++] = static_cast<double>(value - borrow * base);
    }
    if (end > 0) {
        std::int32_t value = 0;
        for (std::size_t i = 0; i < end; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        value += borrow;
        borrow = value >= half ? 1 : 0;
        re[g++] = static_cast<double>(value - borrow * base);
    }
    re[g++] = static_cast<double>(borrow);
    for (; g < length; ++g) {
        re[g] = 0.0;
    }
}

// The two decimal digits of 0 to 99, for writing a group two digits at a
// time.
constexpr char DIGIT_PAIRS[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The K decimal digits of value < 10^K at place, leading zeros included.
template <int K>
void write_group(std::uint32_t value, char* place)
{
    std::size_t d = K;
    for (; d >= 2; d -= 2) {
        const std::size_t pair = value % 100;
        value /= 100;
        place[d - 2] = DIGIT_PAIRS[2 * pair];
        place[d - 1] = DIGIT_PAIRS[2 * pair + 1];
    }
    if (d == 1) {
        place[0] = static_cast<char>('0' + value);
    }
}

// The groups below the top one, K digits each, written in parts on threads
// of their own.
struct UngroupWork {
    const std::uint32_t* values = nullptr;
    std::size_t groups = 0;  // below the top one
    std::size_t parts = 1;
    char* out = nullptr;  // where the first of them (the most significant) goes
};

template <int K>
void ungroup_part(std::size_t i, void* context)
{
    const auto& work = *static_cast<const UngroupWork*>(context);
    const PartRange range = part_range(work.groups, i, work.parts);
    // In locals: a char written through out might be any object, work's
    // fields too, which the loop would otherwise load again at every group.
    const std::uint32_t* const values = work.values;
    const std::size_t groups = work.groups;
    char* const out = work.out;
    for (std::size_t g = range.first; g < range.last; ++g) {
        write_group<K>(values[g], out + (groups - 1 - g) * K);
    }
}

}  // namespace

void group_digits(std::string_view digits, int group, std::size_t length, double* re)
{
    with_group_size(group, [=](auto k) { group_balanced<decltype(k)::value>(digits, length, re); });
}

std::size_t ungroup_digits(const std::uint32_t* values, std::size_t count, int group, int threads,
                           char* out)
{
    // The top group without leading zeros, then the others in parts.
    char top[16];
    std::size_t top_length = 0;
    std::uint32_t value = values[count - 1];
    do {
        top[top_length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t d = 0; d < top_length; ++d) {
        out[d] = top[top_length - 1 - d];
    }
    UngroupWork work;
    work.values = values;
    work.groups = count - 1;
    work.out = out + top_length;
    // A part per thread, each of at least a few thousand groups.
    const auto most = static_cast<std::size_t>(threads);
    work.parts = work.groups >= 4096 * most ? most : 1;
    with_group_size(group, [&](auto k) {
        run_parallel(work.parts, threads, ungroup_part<decltype(k)::value>, &work);
    });
    return top_length + work.groups * static_cast<std::size_t>(group);
}
