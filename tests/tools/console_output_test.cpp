/*
 * Checks a stream buffer that gathers bytes and hands them to a sink callback. Text goes through a
 * std::ostream into the buffer, and the tests then look at how many calls the sink got and what
 * each one held. Bytes leave when the buffer fills, on a flush, or when the buffer is destroyed,
 * so several tests close a block before looking. Sinks refer to local variables, which must
 * therefore be declared before the buffer.
 */
#include "tools/quillfold-check/console/console_output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillfold::check {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// What reaches the file: each write as it came.
struct Writes {
    std::vector<std::string> calls;
    bool fail = false;
    // The callback keeps a pointer to this object, so the object must stay in place and outlive
    // the buffer using it.
    BufferedOutput::Sink sink() {
        return [this](std::string_view bytes) {
            // Recorded before the result is returned, so a write that fails still counts as a
            // call.
            calls.emplace_back(bytes);
            return !fail;
        };
    }
    [[nodiscard]] std::string joined() const {
        std::string all;
        for (const std::string& call : calls) all += call;
        return all;
    }
};

// A finding as the checker prints it: its line, the file's line and the caret.
std::string findingLines(std::size_t number) {
    return "broken.txt:" + std::to_string(number) + ":9: error: Missing closing bracket \xC2\xBB]\xC2\xAB!\n"
           "   " + std::to_string(number) + " | Broken: \\V[3\n"
           "     |         ^\n";
}

TEST(BufferedOutput, ManyFindingsReachTheFileInWholeBuffersNotByteByByte) {
    Writes writes;
    std::string written;
    {
        BufferedOutput buffer(writes.sink(), false);
        std::ostream out(&buffer);
        for (std::size_t number = 1; number <= 5000; ++number) {
            const std::string finding = findingLines(number);
            out << finding;
            written += finding;
        }
        out << '\n';  // a single byte, as the stream's put does it
        written += '\n';
    }
    EXPECT_EQ(writes.joined(), written);
    // Division rounded up: capacity + 1 bytes give 2 calls, exactly capacity bytes give 1.
    ASSERT_THAT(writes.calls, SizeIs((written.size() + BufferedOutput::capacity - 1) / BufferedOutput::capacity));
    // The last write may be a partial buffer, so it is left out of the size check.
    writes.calls.pop_back();
    for (const std::string& call : writes.calls) EXPECT_EQ(call.size(), BufferedOutput::capacity);
}

// Bytes written past the buffer's bound, and the calls they take: one per whole buffer.
TEST(BufferedOutput, EachFullBufferIsOneWriteAndTheRestOneMoreAtTheEnd) {
    const std::size_t capacity = BufferedOutput::capacity;
    struct Case {
        std::size_t bytes;
        std::size_t calls;
    };
    // The exact multiples show that destroying an already emptied buffer adds no empty write.
    for (const Case& test : {Case{1, 1}, Case{capacity - 1, 1}, Case{capacity, 1}, Case{capacity + 1, 2},
                             Case{4 * capacity, 4}, Case{4 * capacity + 1, 5}}) {
        Writes writes;
        {
            BufferedOutput buffer(writes.sink(), false);
            std::ostream out(&buffer);
            out << std::string(test.bytes, 'x');
        }
        EXPECT_THAT(writes.calls, SizeIs(test.calls)) << test.bytes << " bytes";
        EXPECT_EQ(writes.joined().size(), test.bytes);
    }
}

TEST(BufferedOutput, HoldsItsBytesUntilAFlushWhichHandsThemOnAtOnce) {
    Writes writes;
    BufferedOutput buffer(writes.sink(), false);
    std::ostream out(&buffer);
    out << "a.txt:1:1: error: one\n" << "a.txt:2:1: error: two\n";
    // The two lines are 44 bytes together and stay in the buffer, line breaks included.
    EXPECT_THAT(writes.calls, IsEmpty());
    out << std::flush;
    EXPECT_THAT(writes.calls, ElementsAre("a.txt:1:1: error: one\na.txt:2:1: error: two\n"));
    out << std::flush;  // nothing more to write: no empty write
    EXPECT_THAT(writes.calls, SizeIs(1));
}

// Standard error is tied to standard output: what was printed before an error message is
// written before it.
TEST(BufferedOutput, AStreamTiedToItFlushesItBeforeItsOwnOutput) {
    std::vector<std::string> order;
    BufferedOutput outBuffer([&](std::string_view bytes) { order.push_back("out: " + std::string(bytes)); return true; }, false);
    BufferedOutput errorBuffer([&](std::string_view bytes) { order.push_back("errors: " + std::string(bytes)); return true; }, false);
    std::ostream out(&outBuffer);
    std::ostream errors(&errorBuffer);
    errors.tie(&out);
    // With unitbuf the error stream flushes after each insertion, so its line arrives before the
    // summary without a flush of its own.
    errors.setf(std::ios::unitbuf);
    out << "finding\n";
    errors << "cannot read\n";
    out << "summary\n" << std::flush;
    EXPECT_THAT(order, ElementsAre("out: finding\n", "errors: cannot read\n", "out: summary\n"));
}

// The std::string fill constructor repeats a single char, which cannot build runs of the two-byte
// "\r\n".
std::string lineBreaks(std::size_t count, const char* lineBreak) {
    std::string breaks;
    for (std::size_t index = 0; index < count; ++index) breaks += lineBreak;
    return breaks;
}

TEST(BufferedOutput, WithCrLfEveryLineBreakIsWrittenAsCrLfAlsoWhereABufferEnds) {
    const std::size_t capacity = BufferedOutput::capacity;
    Writes writes;
    {
        BufferedOutput buffer(writes.sink(), true);
        std::ostream out(&buffer);
        out << "one\ntwo\n\n" << std::flush;
        // a line break as the last byte of a buffer, then buffers of nothing but line breaks
        out << std::string(capacity - 1, 'x') << lineBreaks(2 * capacity + 2, "\n");
    }
    // Capacity counts bytes before the conversion. The first buffer takes capacity - 1 letters and
    // one break, leaving 2 * capacity + 1 breaks: two full buffers, each written as 2 * capacity
    // bytes, and one break at the end.
    EXPECT_THAT(writes.calls, ElementsAre("one\r\ntwo\r\n\r\n", std::string(capacity - 1, 'x') + "\r\n",
                                          lineBreaks(capacity, "\r\n"), lineBreaks(capacity, "\r\n"), "\r\n"));
}

TEST(BufferedOutput, AfterAFailedWriteNothingMoreIsWrittenAndTheStreamIsBad) {
    Writes writes;
    writes.fail = true;
    BufferedOutput buffer(writes.sink(), true);
    std::ostream out(&buffer);
    out << "first\n" << std::flush;
    EXPECT_TRUE(out.bad());
    // Clearing the stream's state lets output reach the buffer again, so the buffer itself has to
    // remember the failure.
    out.clear();
    for (int round = 0; round < 4; ++round) out << std::string(BufferedOutput::capacity, 'x') << std::flush;
    EXPECT_THAT(writes.calls, ElementsAre("first\r\n"));
    EXPECT_TRUE(out.bad());
}

}  // namespace
}  // namespace quillfold::check
