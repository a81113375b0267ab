/*
 * Collects output bytes in a fixed buffer and passes them on in blocks, either to a sink or, on
 * Windows, to a console as wide characters. The streams fill the buffer directly; overflow, sync
 * and the destructor are what empty it. On Windows outputFor picks the kind of buffer for each
 * standard handle, and WindowsOutput puts the two into std::cout and std::cerr for its lifetime.
 */
#include "tools/quillfold-check/console/console_output.hpp"

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>
#endif

namespace quillfold::check {

BufferedOutput::BufferedOutput(Sink sink, bool crlf) : sink_(std::move(sink)), crlf_(crlf), taken_(capacity) {
    setp(taken_.data(), taken_.data() + taken_.size());
    // The worst case is a buffer of nothing but line breaks: 65,536 bytes become 131,072, so
    // handOn can write without a bounds check.
    if (crlf_) handed_.resize(2 * capacity);
}

// A failure here has nobody to go to; a caller that must know of it has to flush first.
BufferedOutput::~BufferedOutput() { handOn(); }

// The buffer is full when a byte arrives here, so it is emptied first and the byte becomes the
// first of the next block. With eof there is no byte to store and the call is only a flush.
BufferedOutput::int_type BufferedOutput::overflow(int_type byte) {
    if (!handOn()) return traits_type::eof();
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int BufferedOutput::sync() { return handOn() ? 0 : -1; }

bool BufferedOutput::handOn() {
    const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Resetting the pointers leaves the bytes in place, so `bytes` stays valid. Doing it before
    // the sink is called means that a block is never handed on twice, and that after a failure
    // there is room again for bytes that are then dropped.
    setp(taken_.data(), taken_.data() + taken_.size());
    if (failed_) return false;
    if (bytes.empty()) return true;
    if (!crlf_) {
        failed_ = !sink_(bytes);
        return !failed_;
    }
    char* out = handed_.data();
    for (const char byte : bytes) {
        if (byte == '\n') *out++ = '\r';
        *out++ = byte;
    }
    failed_ = !sink_(std::string_view(handed_.data(), static_cast<std::size_t>(out - handed_.data())));
    return !failed_;
}

#ifdef _WIN32

namespace {

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // At most 1 MiB goes into one call, which fits a DWORD. WriteFile may take fewer bytes
        // than offered, hence the loop; a write of 0 bytes counts as a failure, or the loop would
        // not end.
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 20));
        DWORD written = 0;
        if (WriteFile(file, bytes.data(), size, &written, nullptr) == 0 || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The length of `utf8` without a sequence that its end cuts short.
std::size_t completeLength(std::string_view utf8) {
    // Steps back over continuation bytes to the lead byte and compares the length it announces
    // with what is there. For E6 97, two bytes of a three-byte kanji, the lead is at 0 and 2 < 3,
    // so the result is 0 and both bytes wait.
    const std::size_t end = utf8.size();
    std::size_t start = end;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(utf8[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return end;
    const auto lead = static_cast<unsigned char>(utf8[start - 1]);
    if (lead < 0xC0) return end;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return end - (start - 1) < length ? start - 1 : end;
}

// Writes the program's UTF-8 output into a console as wide characters. A sequence cut at the
// buffer's end waits for its remaining bytes. The buffer stays small: older consoles refuse
// a write of more than some 30,000 characters.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console), taken_(8192) { setp(taken_.data(), taken_.data() + taken_.size()); }
    // No more bytes can follow, so a sequence that is still cut short is written as it is instead
    // of being kept.
    ~ConsoleBuffer() override { write(true); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type byte) override {
        // At most three bytes are kept back, so there is room for the new one afterwards.
        write(false);
        if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
        return byte;
    }
    int sync() override {
        write(false);
        return 0;
    }

private:
    void write(bool all) {
        const std::string_view taken(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        const std::size_t end = all ? taken.size() : completeLength(taken);
        if (end > 0) {
            const int size = static_cast<int>(end);
            // The first call only asks for the length, the second converts. A size of 0 would be
            // an error to MultiByteToWideChar, which the test of `end` prevents.
            const int wideLength = MultiByteToWideChar(CP_UTF8, 0, taken.data(), size, nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, taken.data(), size, wide.data(), wideLength);
            std::wstring_view rest = wide;
            DWORD written = 0;
            while (!rest.empty() && WriteConsoleW(console_, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) != 0 &&
                   written > 0) {
                rest.remove_prefix(written);
            }
        }
        // The bytes kept back go to the buffer's start.
        const std::size_t kept = taken.size() - end;
        std::copy(taken.begin() + static_cast<std::ptrdiff_t>(end), taken.end(), taken_.begin());
        setp(taken_.data(), taken_.data() + taken_.size());
        // Moves the write position behind the kept bytes, so that the rest of their sequence is
        // appended to them.
        pbump(static_cast<int>(kept));
    }

    HANDLE console_;
    std::vector<char> taken_;
};

std::unique_ptr<std::streambuf> outputFor(HANDLE handle) {
    if (isConsole(handle)) return std::make_unique<ConsoleBuffer>(handle);
    return std::make_unique<BufferedOutput>([handle](std::string_view bytes) { return writeAll(handle, bytes); }, true);
}

}  // namespace

bool isConsole(void* handle) {
    DWORD mode = 0;
    // The mode itself is not used; that the call succeeds is the answer.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The buffers are declared before the former pointers and so exist before rdbuf installs them;
// rdbuf returns the buffer it replaces.
WindowsOutput::WindowsOutput()
    : out_(outputFor(GetStdHandle(STD_OUTPUT_HANDLE))),
      errors_(outputFor(GetStdHandle(STD_ERROR_HANDLE))),
      formerOut_(std::cout.rdbuf(out_.get())),
      formerErrors_(std::cerr.rdbuf(errors_.get())) {}

WindowsOutput::~WindowsOutput() {
    // The flush must come while the own buffers are still installed, and the former ones must be
    // back before the members are destroyed, or the streams would point at freed buffers.
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(formerOut_);
    std::cerr.rdbuf(formerErrors_);
}

#endif

}  // namespace quillfold::check
