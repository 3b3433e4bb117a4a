#pragma once

// Puts the standard streams into the state the transcript needs before the
// first byte is read or written. On Windows: output in binary mode, so that
// each line end is the single byte "\n" as on every other system; piped input
// in binary mode, so that a byte 0x1A is read like any other (a console keeps
// text mode, where a typed Ctrl-Z still ends the input); and a console's
// output code page switched to UTF-8 for the German texts, and back at exit.
// Elsewhere it does nothing.
void prepare_standard_streams();
