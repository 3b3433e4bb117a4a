/* The floor of a whole run: a C program that only reads the three numbers
 * of the measured input ("999999999\n999999999\nx\n") through stdio. The
 * third read stops at the "x", where dftmul's closing prompt ends it. */
#include <stdio.h>

int main(void)
{
    unsigned long numbers[3];
    int read = 0;
    for (int i = 0; i < 3; ++i) {
        read += scanf("%lu", &numbers[i]);
    }
    return read >= 2 ? 0 : 1;
}
