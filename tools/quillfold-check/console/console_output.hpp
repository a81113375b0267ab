#pragma once

// The program's standard output and standard error on Windows. Into a console its UTF-8 text
// goes as wide characters, so that any console code page shows guillemets, accented letters
// and kanji alike. Into a file, a pipe or a device such as NUL it goes in whole buffers, with
// CR LF line breaks as Windows' C library writes text: that library writes a character device
// one byte per call, which under Wine makes a thousand findings into NUL take seconds.

#include <cstddef>
#include <functional>
#include <memory>
#include <streambuf>
#include <string_view>
#include <vector>

namespace quillfold::check {

// A stream buffer that hands its bytes on in whole buffers: when the buffer is full, on a
// flush, and when it is destroyed. With `crlf` each line break is handed on as CR LF.
class BufferedOutput final : public std::streambuf {
public:
    // Writes all of its bytes; false when they cannot be written. After a failure nothing more
    // is handed on and the stream goes bad: a closed pipe costs no further writes.
    using Sink = std::function<bool(std::string_view)>;
    // The bytes taken before they are handed on (a line break counts one).
    static constexpr std::size_t capacity = std::size_t{1} << 16;

    BufferedOutput(Sink sink, bool crlf);
    ~BufferedOutput() override;
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

protected:
    int_type overflow(int_type byte) override;
    int sync() override;

private:
    bool handOn();

    Sink sink_;
    bool crlf_;
    bool failed_ = false;
    std::vector<char> taken_;
    std::vector<char> handed_;  // the taken bytes with their line breaks as CR LF
};

#ifdef _WIN32

// std::cout and std::cerr on Windows' standard output and standard error for the object's
// lifetime, each as a console or a file (or pipe, or device) needs; the former buffers are
// put back at its end, after a last flush.
class WindowsOutput {
public:
    WindowsOutput();
    ~WindowsOutput();
    WindowsOutput(const WindowsOutput&) = delete;
    WindowsOutput& operator=(const WindowsOutput&) = delete;

private:
    std::unique_ptr<std::streambuf> out_;
    std::unique_ptr<std::streambuf> errors_;
    std::streambuf* formerOut_;
    std::streambuf* formerErrors_;
};

// True for a handle to a console (not a file, a pipe or NUL).
bool isConsole(void* handle);

#endif

}  // namespace quillfold::check
