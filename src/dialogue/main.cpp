#include "dialogue/dialogue.h"
#include "dialogue/standard_streams.h"

int main()
{
    prepare_standard_streams();
    return run_dialogue();
}
