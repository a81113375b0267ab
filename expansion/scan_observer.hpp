#pragma once

#include <cstddef>
#include <cstdint>

namespace quillfold::expansion {

// Told what the backward scan of expandLine does, step by step, for tools that explain a line
// to its author. Positions are byte offsets into the line as it stands at that moment. The
// module itself expands without an observer.
class ScanObserver {
public:
    // A backslash the scan is about to handle, with the byte after it (0 at the end of the line).
    // Every iteration that finds a backslash reports it first, before any error is raised for it.
    virtual void escapeFound(std::size_t backslash, char codeLetter) = 0;

    // The backslash and the 'n' at `backslash` became one line feed.
    virtual void lineBreak(std::size_t backslash) = 0;

    // evaluateEscape returned for the escape at `backslash`. `consumed` is as it set it (0 when it
    // did not write it). `valueLength` 0: the escape stays in the line; otherwise its
    // `consumed` + 3 bytes were replaced by a value of that many bytes.
    virtual void escapeEvaluated(std::size_t backslash, char codeLetter, std::uint32_t consumed,
                                 std::size_t valueLength) = 0;

protected:
    ScanObserver() = default;
    ScanObserver(const ScanObserver&) = default;
    ScanObserver& operator=(const ScanObserver&) = default;
    ~ScanObserver() = default;
};

}  // namespace quillfold::expansion
