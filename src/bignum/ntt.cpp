// PLACEHOLDER (lead): replaced by the real kernel on merge.
#include "bignum/ntt.h"
namespace {
__extension__ typedef unsigned __int128 u128;
std::uint64_t mulmod(std::uint64_t a, std::uint64_t b, std::uint64_t p) { return static_cast<std::uint64_t>(static_cast<u128>(a) * b % p); }
std::uint64_t power(std::uint64_t a, std::uint64_t e, std::uint64_t p) { std::uint64_t r = 1; while (e) { if (e & 1) r = mulmod(r, a, p); a = mulmod(a, a, p); e >>= 1; } return r; }
}
const std::uint64_t NTT_PRIMES[NTT_PRIME_COUNT] = {4611685941117976577ULL, 4611685692009873409ULL, 4611685606110527489ULL};
std::size_t ntt_table_words(int log2_length) { return (std::size_t{1} << log2_length) / 2 + 1; }
NttPlan ntt_plan_in(int prime_index, int log2_length, std::uint64_t* table, int)
{
    NttPlan plan; plan.prime = NTT_PRIMES[prime_index]; plan.log2_length = log2_length; plan.roots = table;
    const std::uint64_t p = plan.prime;
    std::uint64_t w = 0;
    for (std::uint64_t a = 2;; ++a) { w = power(a, (p - 1) >> 32, p); if (power(w, std::uint64_t{1} << 31, p) == p - 1) break; }
    w = power(w, std::uint64_t{1} << (32 - log2_length), p);
    const std::size_t n = std::size_t{1} << log2_length;
    std::uint64_t x = 1;
    for (std::size_t j = 0; j < n / 2 + 1; ++j) { table[j] = x; x = mulmod(x, w, p); }
    plan.inverse_length = power(n % p, p - 2, p);
    return plan;
}
void ntt_forward(const NttPlan& plan, std::uint64_t* a, int)
{
    const std::uint64_t p = plan.prime; const std::size_t n = std::size_t{1} << plan.log2_length;
    for (std::size_t len = n / 2, stride = 1; len >= 1; len /= 2, stride *= 2)
        for (std::size_t s = 0; s < n; s += 2 * len)
            for (std::size_t j = 0; j < len; ++j) {
                const std::uint64_t u = a[s + j], v = a[s + j + len];
                a[s + j] = (u + v) % p; a[s + j + len] = mulmod((u + p - v) % p, plan.roots[j * stride], p);
            }
}
void ntt_multiply(const NttPlan& plan, const std::uint64_t* b, std::uint64_t* a, int)
{
    const std::size_t n = std::size_t{1} << plan.log2_length;
    for (std::size_t k = 0; k < n; ++k) a[k] = mulmod(mulmod(a[k], b[k], plan.prime), plan.inverse_length, plan.prime);
}
void ntt_inverse(const NttPlan& plan, std::uint64_t* a, int)
{
    const std::uint64_t p = plan.prime; const std::size_t n = std::size_t{1} << plan.log2_length;
    for (std::size_t len = 1, stride = n / 2; len < n; len *= 2, stride /= 2)
        for (std::size_t s = 0; s < n; s += 2 * len)
            for (std::size_t j = 0; j < len; ++j) {
                const std::uint64_t inv = j == 0 ? 1 : plan.roots[n / 2 - (j * stride) % (n/2) ] ;
                std::uint64_t w = j == 0 ? 1 : (j * stride == 0 ? 1 : p - mulmod(1, 0, p) );
                (void)w;
                const std::uint64_t u = a[s + j], v = mulmod(a[s + j + len], j * stride == 0 ? 1 : p - plan.roots[n / 2 - j * stride], p);
                (void)inv;
                a[s + j] = (u + v) % p; a[s + j + len] = (u + p - v) % p;
            }
}
