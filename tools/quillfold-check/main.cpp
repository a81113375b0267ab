// quillfold-check: finds the escapes of a game's message texts that the game will reject or
// read otherwise than meant, checks that translations keep their escapes, and previews texts.

#include <iostream>
#include <string>
#include <vector>

#include "tools/quillfold-check/check_run.hpp"

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <streambuf>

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

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Writes the program's UTF-8 output into a console as wide characters, so that any console
// code page shows '»', 'é' and '表'. Whole lines are written; a sequence cut at the buffer's
// end waits for its remaining bytes.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}
    ~ConsoleBuffer() override { flush(true); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type byte) override {
        if (byte == traits_type::eof()) return traits_type::not_eof(byte);
        pending_ += static_cast<char>(byte);
        if (byte == '\n' || pending_.size() >= 4096) flush(false);
        return byte;
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        for (std::streamsize index = 0; index < count; ++index) overflow(traits_type::to_int_type(bytes[index]));
        return count;
    }
    int sync() override {
        flush(true);
        return 0;
    }

private:
    void flush(bool all) {
        std::size_t end = pending_.size();
        if (!all) {
            // Keep back a sequence that is not complete yet.
            std::size_t start = end;
            while (start > 0 && end - start < 4 && (static_cast<unsigned char>(pending_[start - 1]) & 0xC0) == 0x80) --start;
            if (start > 0 && static_cast<unsigned char>(pending_[start - 1]) >= 0xC0) {
                const auto lead = static_cast<unsigned char>(pending_[start - 1]);
                const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (end - (start - 1) < length) end = start - 1;
            }
        }
        if (end == 0) return;
        const int size = static_cast<int>(end);
        const int wideLength = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, wide.data(), wideLength);
        DWORD written = 0;
        WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        pending_.erase(0, end);
    }

    HANDLE console_;
    std::string pending_;
};

// A program started by a double click, or by dropping files onto it, has a console of its own
// that closes with it: it waits for Enter so that its findings can be read.
void waitIfOwnConsole() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!isConsole(input)) return;
    std::cout << "\nPress Enter to close this window." << std::flush;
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
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errorOutput = GetStdHandle(STD_ERROR_HANDLE);
    ConsoleBuffer consoleOut(output);
    ConsoleBuffer consoleErrors(errorOutput);
    std::streambuf* const fileOut = std::cout.rdbuf();
    std::streambuf* const fileErrors = std::cerr.rdbuf();
    if (isConsole(output)) std::cout.rdbuf(&consoleOut);
    if (isConsole(errorOutput)) std::cerr.rdbuf(&consoleErrors);

    quillfold::check::RunSettings settings;
    settings.expandWildcards = true;
    settings.standardInput = &std::cin;
    const int status = quillfold::check::runCheck(wideArguments(), std::cout, std::cerr, settings);
    std::cout.flush();
    std::cerr.flush();
    waitIfOwnConsole();
    std::cout.flush();
    std::cout.rdbuf(fileOut);
    std::cerr.rdbuf(fileErrors);
    return status;
}

#else

int main(int argumentCount, char** arguments) {
    const std::vector<std::string> options(arguments + 1, arguments + argumentCount);
    quillfold::check::RunSettings settings;
    settings.standardInput = &std::cin;
    const int status = quillfold::check::runCheck(options, std::cout, std::cerr, settings);
    std::cout.flush();
    return status;
}

#endif
