#include "bignum/piece_product.h"

#include <algorithm>
#include <cstring>

namespace {

// The text without its leading zeros (empty for zero).
std::string_view significant(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

// sum += addend * 10^shift, both decimal texts most significant first,
// sum of sum_length digits. The caller guarantees the result fits in
// sum_length digits, so the carry out of the top digit is always 0.
void add_at(std::string_view addend, std::size_t shift, char* sum, std::size_t sum_length)
{
    std::size_t place = sum_length - shift;  // one past the addend's lowest digit in sum
    int carry = 0;
    for (std::size_t j = addend.size(); j > 0; --j) {
        --place;
        const int total = (sum[place] - '0') + (addend[j - 1] - '0') + carry;
        carry = total >= 10 ? 1 : 0;
        sum[place] = static_cast<char>('0' + total - 10 * carry);
    }
    while (carry != 0 && place > 0) {
        --place;
        const int total = (sum[place] - '0') + carry;
        carry = total >= 10 ? 1 : 0;
        sum[place] = static_cast<char>('0' + total - 10 * carry);
    }
}

}  // namespace

BigStatus piece_multiply(std::string_view digits1, std::string_view digits2,
                         std::size_t piece_digits, int group, int threads, char* out,
                         std::size_t out_capacity, std::size_t& length)
{
    length = 0;
    // A product has at most as many digits as both factors together.
    if (out_capacity < std::max<std::size_t>(1, digits1.size() + digits2.size())) {
        return BigStatus::too_long;
    }
    const std::string_view a = significant(digits1);
    const std::string_view b = significant(digits2);
    const std::size_t total = a.size() + b.size();
    std::memset(out, '0', std::max<std::size_t>(total, 1));
    const std::size_t piece_length = piece_digits == 0 ? a.size() : piece_digits;
    BigStatus result = BigStatus::exact;
    if (!b.empty()) {
        for (std::size_t shift = 0; shift < a.size(); shift += piece_length) {
            const std::size_t end = a.size() - shift;
            const std::size_t begin = end > piece_length ? end - piece_length : 0;
            const std::string_view piece = significant(a.substr(begin, end - begin));
            if (piece.empty()) {
                continue;  // a piece of zeros adds nothing
            }
            BigPlan plan = group == 0 ? plan_largest_proved(piece.size(), b.size())
                                      : plan_big_product(piece.size(), b.size(), group);
            plan.threads = threads;
            BigProduct product;
            BigReport report;
            const BigStatus status = big_multiply(piece, b, plan, product, report);
            if (status != BigStatus::exact && status != BigStatus::checked) {
                return status;
            }
            if (status == BigStatus::checked) {
                result = BigStatus::checked;
            }
            // The sum so far is below 10^(shift + piece's end) * b, so adding
            // A_i * b * 10^shift stays below 10^total: no carry leaves out.
            add_at(std::string_view(product.digits, product.length), shift, out, total);
            release_big_product(product);
        }
    }
    const std::string_view sum = significant(std::string_view(out, total));
    if (sum.empty()) {
        out[0] = '0';
        length = 1;
    } else {
        std::memmove(out, sum.data(), sum.size());
        length = sum.size();
    }
    return result;
}
