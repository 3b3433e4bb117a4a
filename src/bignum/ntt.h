#pragma once
// PLACEHOLDER (lead): replaced by the real kernel on merge.
#include <cstddef>
#include <cstdint>
inline constexpr int NTT_PRIME_COUNT = 3;
inline constexpr int NTT_LOG2_LENGTH_MAXIMUM = 32;
extern const std::uint64_t NTT_PRIMES[NTT_PRIME_COUNT];
struct NttPlan {
    std::uint64_t prime = 0;
    int log2_length = 0;
    std::uint64_t* roots = nullptr;
    std::uint64_t inverse_length = 0;
};
std::size_t ntt_table_words(int log2_length);
NttPlan ntt_plan_in(int prime_index, int log2_length, std::uint64_t* table, int threads);
void ntt_forward(const NttPlan& plan, std::uint64_t* values, int threads);
void ntt_multiply(const NttPlan& plan, const std::uint64_t* b, std::uint64_t* a, int threads);
void ntt_inverse(const NttPlan& plan, std::uint64_t* values, int threads);
