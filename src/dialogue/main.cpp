/*
 * Prepares the standard streams before run_program, whose result becomes the exit status.
 */
#include "dialogue/command_line.h"
#include "dialogue/standard_streams.h"

int main(int argc, char** argv)
{
    prepare_standard_streams();
    return run_program(argc, argv);
}
