#include "system/standard_streams.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The console's code page before the program changed it; 0 if unchanged.
UINT original_output_code_page = 0;

void restore_output_code_page()
{
    SetConsoleOutputCP(original_output_code_page);
}

// GetConsoleMode succeeds only on a console, unlike _isatty, which also
// says yes for the NUL device.
bool is_console(DWORD standard_handle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

void prepare_standard_streams()
{
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
    if (!is_console(STD_INPUT_HANDLE)) {
        (void)_setmode(_fileno(stdin), _O_BINARY);
    }
    if (is_console(STD_OUTPUT_HANDLE) || is_console(STD_ERROR_HANDLE)) {
        const UINT code_page = GetConsoleOutputCP();
        if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) {
            original_output_code_page = code_page;
            (void)std::atexit(restore_output_code_page);
        }
    }
}

#else

void prepare_standard_streams()
{
}

#endif
