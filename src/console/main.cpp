/*
 * Prepares the standard streams, then returns run_program's result as exit status.
 */
#include "console/command_line.h"
#include "system/standard_streams.h"

int main(int argc, char** argv)
{
    prepare_standard_streams();
    return run_program(argc, argv);
}
