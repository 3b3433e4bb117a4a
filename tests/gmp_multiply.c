/* The yardstick of dftmul -q: reads two decimal numbers from standard input,
   multiplies them with GMP and writes the product in decimal. A benchmark and
   test oracle only; the program never links GMP. It compiles as C and as
   C++ (the tests build it with the project's C++ compiler). */
#include <gmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads the whole input: two words separated by blanks. */
static char* read_all(size_t* size)
{
    size_t capacity = 1 << 20;
    size_t used = 0;
    char* data = (char*)malloc(capacity + 1);
    for (;;) {
        if (data == NULL) {
            exit(1);
        }
        const size_t got = fread(data + used, 1, capacity - used, stdin);
        used += got;
        if (used < capacity) {
            break;
        }
        capacity *= 2;
        data = (char*)realloc(data, capacity + 1);
    }
    data[used] = '\0';
    *size = used;
    return data;
}

int main(void)
{
    size_t size = 0;
    char* input = read_all(&size);
    char* second = NULL;
    char* first = strtok_r(input, " \t\r\n", &second);
    char* rest = NULL;
    second = strtok_r(second, " \t\r\n", &rest);
    if (first == NULL || second == NULL) {
        return 1;
    }
    mpz_t a, b;
    mpz_init(a);
    mpz_init(b);
    if (mpz_set_str(a, first, 10) != 0 || mpz_set_str(b, second, 10) != 0) {
        return 1;
    }
    mpz_mul(a, a, b);
    char* product = mpz_get_str(NULL, 10, a);
    const size_t length = strlen(product);
    product[length] = '\n';
    fwrite(product, 1, length + 1, stdout);
    return 0;
}
