/*
 * Fills a run's operands and digit vectors, then derives the transform size from their lengths.
 */
#include "run/workspace.h"

void set_operands(const Operand& m1, const Operand& m2, Workspace& ws)
{
    ws.m1 = m1;
    ws.m2 = m2;
    split_digits(m1, ws.digits1, ws.length1);
    split_digits(m2, ws.digits2, ws.length2);
    ws.transform_size = 2 * (ws.length1 > ws.length2 ? ws.length1 : ws.length2);
}
