/* Random decimal operands for the bench, fast enough for 10^9 digits:
       random_digits COUNT SEED
   writes COUNT random digits, the first of them not 0, and a line end to
   standard output. Each 64-bit word of splitmix64 gives 18 digits: its top
   60 bits are used when they are below 10^18 (7 words in 8), so every block
   of 18 digits is uniform. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define BLOCK_DIGITS 18
#define BLOCK_BASE 1000000000000000000ULL

static uint64_t next_random(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static uint64_t random_block(uint64_t* state)
{
    for (;;) {
        const uint64_t value = next_random(state) >> 4;
        if (value < BLOCK_BASE) {
            return value;
        }
    }
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: random_digits COUNT SEED\n");
        return 2;
    }
    unsigned long long count = strtoull(argv[1], NULL, 10);
    uint64_t state = strtoull(argv[2], NULL, 10);
    static char buffer[1 << 20];
    size_t used = 0;
    if (count > 0) {
        buffer[used++] = (char)('1' + random_block(&state) % 9);
        --count;
    }
    while (count > 0) {
        uint64_t block = random_block(&state);
        const unsigned digits = count < BLOCK_DIGITS ? (unsigned)count : BLOCK_DIGITS;
        if (used + BLOCK_DIGITS > sizeof buffer) {
            if (fwrite(buffer, 1, used, stdout) != used) {
                return 1;
            }
            used = 0;
        }
        for (unsigned i = digits; i > 0; --i) {
            buffer[used + i - 1] = (char)('0' + block % 10);
            block /= 10;
        }
        used += digits;
        count -= digits;
    }
    buffer[used++] = '\n';
    return fwrite(buffer, 1, used, stdout) == used && fflush(stdout) == 0 ? 0 : 1;
}
