#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A natural number of up to 2688 bits in base 2^32, least significant limb
// first, for the exact decimal conversions of the run layer (parse_turn,
// format_shortest). The largest number they form is an odd number below
// 2^55 times 5^1076, below 2^2554.
class Natural {
public:
    static constexpr std::size_t LIMBS = 84;

    // this = this * factor + addend.
    void multiply_add(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; i < used_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32U;
        }
        if (carry != 0 && used_ < LIMBS) {
            limbs_[used_++] = static_cast<std::uint32_t>(carry);
        }
    }

    // this = this * base^exponent, in steps of at most step_exponent, base^step_exponent < 2^32.
    void multiply_by_power(std::uint32_t base, int exponent)
    {
        std::uint32_t step = 1;
        int step_exponent = 0;
        while (std::uint64_t{step} * base < (std::uint64_t{1} << 32U)) {
            step *= base;
            ++step_exponent;
        }
        for (; exponent >= step_exponent; exponent -= step_exponent) {
            multiply_add(step, 0);
        }
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) {
            rest *= base;
        }
        multiply_add(rest, 0);
    }

    // this = this / divisor; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = used_; i-- > 0;) {
            const std::uint64_t part = (remainder << 32U) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        while (used_ > 0 && limbs_[used_ - 1] == 0) {
            --used_;
        }
        return static_cast<std::uint32_t>(remainder);
    }

    bool is_zero() const
    {
        return used_ == 0;
    }

    // -1, 0 or 1 as this is less than, equal to or greater than other.
    int compare(const Natural& other) const
    {
        if (used_ != other.used_) {
            return used_ < other.used_ ? -1 : 1;
        }
        for (std::size_t i = used_; i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) {
                return limbs_[i] < other.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

private:
    std::array<std::uint32_t, LIMBS> limbs_;  // the first used_ are the number
    std::size_t used_ = 0;
};
