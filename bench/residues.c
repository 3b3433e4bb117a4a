/* The check of products too long for GMP to compute in the bench's time:
   residues of decimal numbers modulo random primes, independent of dftmul's
   own code.
       residues primes COUNT SEED    COUNT primes drawn at random from
                                     [2^60, 2^61], one a line, from SEED
       residues FILE PRIME...        the residue of the number in FILE (its
                                     digits, leading zeros allowed, then
                                     blanks and line ends) modulo each PRIME,
                                     one a line, in one pass over the file
   For bench/gmp_compare.sh, which compares (A mod p)(B mod p) mod p with
   (A*B) mod p. A wrong product of 10^9 by 10^9 digits agrees modulo a
   random prime of [2^60, 2^61] with probability below 5 * 10^-9: the
   non-zero difference, below 10^(2*10^9), has fewer than
   2*10^9 * log2(10) / 60, about 1.1 * 10^8, prime factors of 60 bits or
   more, against about 2.7 * 10^16 primes in the range; below 10^-33 for
   four primes drawn independently. */
#define _DEFAULT_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

__extension__ typedef unsigned __int128 wide;

/* 18 decimal digits a step: with r < p < 2^64 and a block below 10^18 <
   2^60, r * 10^18 + block stays below 2^64 * 2^60 + 2^60 < 2^128. */
#define BLOCK_DIGITS 18
#define BLOCK_BASE 1000000000000000000ULL
#define MOST_PRIMES 16

static uint64_t mul_mod(uint64_t a, uint64_t b, uint64_t m)
{
    /* (a * b) mod m, exact in 128 bits. */
    return (uint64_t)((wide)a * b % m);
}

static uint64_t pow_mod(uint64_t base, uint64_t exponent, uint64_t m)
{
    uint64_t result = 1 % m;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) {
            result = mul_mod(result, base, m);
        }
        base = mul_mod(base, base, m);
    }
    return result;
}

/* Miller-Rabin with the first twelve primes as bases: no composite below
   3.3 * 10^24 passes them all, so the answer is exact for 64-bit n. */
static int is_prime(uint64_t n)
{
    static const uint64_t bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) {
        return 0;
    }
    for (size_t i = 0; i < sizeof bases / sizeof bases[0]; ++i) {
        if (n % bases[i] == 0) {
            return n == bases[i];
        }
    }
    uint64_t odd = n - 1;
    int twos = 0;
    while ((odd & 1) == 0) {
        odd >>= 1;
        ++twos;
    }
    for (size_t i = 0; i < sizeof bases / sizeof bases[0]; ++i) {
        uint64_t x = pow_mod(bases[i], odd, n);
        if (x == 1 || x == n - 1) {
            continue;
        }
        int composite = 1;
        for (int s = 1; s < twos && composite; ++s) {
            x = mul_mod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) {
            return 0;
        }
    }
    return 1;
}

/* splitmix64: a full-period generator, enough to spread the primes. */
static uint64_t next_random(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static int print_primes(long count, uint64_t seed)
{
    uint64_t state = seed;
    for (long i = 0; i < count; ++i) {
        uint64_t candidate;
        do {
            /* An odd number in [2^60, 2^61). */
            candidate = (1ULL << 60) | (next_random(&state) >> 4) | 1;
        } while (!is_prime(candidate));
        printf("%llu\n", (unsigned long long)candidate);
    }
    return 0;
}

/* The value of `count` digits at text (at most 18). */
static uint64_t block_value(const char* text, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value * 10 + (uint64_t)(text[i] - '0');
    }
    return value;
}

static int print_residues(const char* path, int count, const uint64_t* primes)
{
    const int file = open(path, O_RDONLY);
    struct stat status;
    if (file < 0 || fstat(file, &status) != 0) {
        perror(path);
        return 1;
    }
    size_t size = (size_t)status.st_size;
    const char* text = "";
    if (size > 0) {
        text = mmap(NULL, size, PROT_READ, MAP_PRIVATE, file, 0);
        if (text == MAP_FAILED) {
            perror(path);
            return 1;
        }
        madvise((void*)text, size, MADV_SEQUENTIAL);
    }
    while (size > 0 && strchr(" \t\r\n", text[size - 1]) != NULL) {
        --size;
    }
    size_t start = 0;
    while (start < size && strchr(" \t\r\n", text[start]) != NULL) {
        ++start;
    }
    for (size_t i = start; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            fprintf(stderr, "residues: %s: byte %zu is no digit\n", path, i);
            return 1;
        }
    }
    /* Horner's rule over blocks of 18 digits, the short block first; the
       primes' chains are independent, so their divisions overlap. */
    uint64_t residue[MOST_PRIMES] = {0};
    const size_t first = (size - start) % BLOCK_DIGITS;
    const uint64_t head = block_value(text + start, first);
    for (int p = 0; p < count; ++p) {
        residue[p] = head % primes[p];
    }
    for (size_t i = start + first; i < size; i += BLOCK_DIGITS) {
        const uint64_t block = block_value(text + i, BLOCK_DIGITS);
        for (int p = 0; p < count; ++p) {
            residue[p] = (uint64_t)(((wide)residue[p] * BLOCK_BASE + block) % primes[p]);
        }
    }
    for (int p = 0; p < count; ++p) {
        printf("%llu\n", (unsigned long long)residue[p]);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "primes") == 0) {
        return print_primes(strtol(argv[2], NULL, 10), strtoull(argv[3], NULL, 10));
    }
    if (argc >= 3 && argc - 2 <= MOST_PRIMES) {
        uint64_t primes[MOST_PRIMES];
        for (int p = 0; p < argc - 2; ++p) {
            primes[p] = strtoull(argv[p + 2], NULL, 10);
            if (primes[p] < 2) {
                fprintf(stderr, "residues: %s is no modulus\n", argv[p + 2]);
                return 2;
            }
        }
        return print_residues(argv[1], argc - 2, primes);
    }
    fprintf(stderr, "usage: residues primes COUNT SEED | residues FILE PRIME...\n");
    return 2;
}
