// quillfold-check: finds the escapes of a game's message texts that the game will reject or
// read otherwise than meant, checks that translations keep their escapes, and previews texts.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/quillfold-check/console/check_options.hpp"
#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include "tools/quillfold-check/console/console_output.hpp"
#include "tools/quillfold-check/core/encoding/default_code_page.hpp"

namespace {

std::string utf8Of(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

// The arguments as the user typed them, in UTF-8 whatever the console's code page.
std::vector<std::string> wideArguments() {
    int count = 0;
    wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int index = 1; index < count; ++index) utf8.push_back(utf8Of(arguments[index]));
    LocalFree(arguments);
    return utf8;
}

// The catalogue of the user's display language, as Windows' own programs choose theirs; none
// for English or a language without one.
const quillfold::check::Catalogue* displayLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
        return nullptr;
    }
    return quillfold::check::catalogueFor(utf8Of(name)).value_or(nullptr);
}

// A program started by a double click, or by dropping files onto it, has a console of its own
// that closes with it.
bool hasOwnConsole() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// In a console of its own, the program waits for Enter so that its findings can be read.
void waitIfOwnConsole() {
    if (!hasOwnConsole()) return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!quillfold::check::isConsole(input)) return;
    std::cout << "\n" << quillfold::check::tr("Press Enter to close this window.") << std::flush;
    FlushConsoleInputBuffer(input);
    wchar_t typed[64];
    DWORD read = 0;
    while (ReadConsoleW(input, typed, 64, &read, nullptr) != 0 && read > 0) {
        if (std::wstring_view(typed, read).find_first_of(L"\r\n") != std::wstring_view::npos) break;
    }
}

}  // namespace

int main() {
    _setmode(_fileno(stdin), _O_BINARY);
    const quillfold::check::WindowsOutput output;

    quillfold::check::RunSettings settings;
    settings.expandWildcards = true;
    settings.standardInput = &std::cin;
    settings.defaultEncoding = quillfold::check::codePageNameOfWindows(GetACP());
    settings.language = displayLanguage();
    settings.ownWindow = hasOwnConsole();
    const std::vector<std::string> arguments = wideArguments();
    // The wait's prompt, after the run, is in the language of the run's messages.
    const quillfold::check::Catalogue* language = settings.language;
    if (const std::optional<std::string> chosen = quillfold::check::languageOption(arguments)) {
        language = quillfold::check::catalogueFor(*chosen).value_or(language);
    }
    const quillfold::check::LanguageScope scope(language);
    const int status = quillfold::check::runCheck(arguments, std::cout, std::cerr, settings);
    std::cout.flush();
    std::cerr.flush();
    waitIfOwnConsole();
    return status;
}

#else

std::optional<std::string> environmentVariable(const char* name) {
    const char* const value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

int main(int argumentCount, char** arguments) {
    const std::vector<std::string> options(arguments + 1, arguments + argumentCount);
    quillfold::check::RunSettings settings;
    settings.language = quillfold::check::gettextChoice(environmentVariable);
    settings.standardInput = &std::cin;
    const int status = quillfold::check::runCheck(options, std::cout, std::cerr, settings);
    std::cout.flush();
    return status;
}

#endif
