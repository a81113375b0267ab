/*
 * Builds the report in plain strings: one function puts an error between its marks, another sets
 * any text into the frame of header, location and question, and the last chains the two.
 */
#include "host/error_report_text.hpp"

namespace quillfold::host {
namespace {

constexpr std::string_view crLf = "\r\n";

// Decimal digits with a leading '-' for negative values, in the int64 range so that
// `lineIndex` + 1 and the negated event id cannot overflow.
void appendNumber(std::string& report, std::int64_t value) { report += std::to_string(value); }

void appendLocation(std::string& report, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) {
    if (eventId > 0) {
        report += "...at map event ";
        appendNumber(report, eventId);
        report += ", page ";
        appendNumber(report, pageId);
        report += ", line ";
    } else if (eventId < 0) {
        report += "...at common event ";
        appendNumber(report, -std::int64_t{eventId});
        report += ", line ";
    } else {
        report += "...at an unknown or battle event, line ";
    }
    appendNumber(report, std::int64_t{lineIndex} + 1);
}

}  // namespace

std::string wrapErrorText(std::string_view errorText) {
    std::string wrapped = "Error occured while parsing text!\n\xBB";
    wrapped += errorText;
    wrapped += '\xAB';
    return wrapped;
}

std::string composeErrorReport(std::string_view text, std::int32_t eventId, std::int32_t pageId,
                               std::int32_t lineIndex) {
    std::string report = "An error has occured:";
    report += crLf;
    report += text;
    report += crLf;
    // All three forms of the location end with the line number, so the full stop is added once
    // here.
    appendLocation(report, eventId, pageId, lineIndex);
    report += ".";
    report += crLf;
    report += "Continue game?";
    return report;
}

std::string escapeErrorReport(std::string_view errorText, std::int32_t eventId, std::int32_t pageId,
                              std::int32_t lineIndex) {
    return composeErrorReport(wrapErrorText(errorText), eventId, pageId, lineIndex);
}

}  // namespace quillfold::host
