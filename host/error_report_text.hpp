#pragma once

// The dialog text of a script error, built apart from showing it: it touches nothing of the
// host, so programs without a host (the text checker) show exactly the text the module shows.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillfold::host {

// The description of an escape error: a fixed lead, a lone line feed, then the error's own
// text between the guillemets 0xBB and 0xAB.
std::string wrapErrorText(std::string_view errorText);

// The dialog text for an error at a script location: header, `text`, the location, question.
std::string composeErrorReport(std::string_view text, std::int32_t eventId, std::int32_t pageId,
                               std::int32_t lineIndex);

// The whole dialog text of an escape error at a script location.
std::string escapeErrorReport(std::string_view errorText, std::int32_t eventId, std::int32_t pageId,
                              std::int32_t lineIndex);

}  // namespace quillfold::host
