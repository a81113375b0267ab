// quillfold-check: finds the escapes of a game's message texts that the game will reject or
// read otherwise than meant, checks that translations keep their escapes, and previews texts.

#include <iostream>
#include <string>
#include <vector>

#include "tools/quillfold-check/check_run.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argumentCount, char** arguments) {
#ifdef _WIN32
    // The output is UTF-8; a console shows it as such only in that code page.
    const UINT consoleCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
#endif
    const std::vector<std::string> options(arguments + 1, arguments + argumentCount);
    const int status = quillfold::check::runCheck(options, std::cout, std::cerr);
    std::cout.flush();
#ifdef _WIN32
    if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
#endif
    return status;
}
