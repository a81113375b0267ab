/*
 * Follows the host's own records from script to holder to line list to an array of line addresses.
 * Nothing is cached, so each call sees the list as the host has it then.
 */
#include "host/script_lines.hpp"

#include "host/host_port.hpp"
#include "host/host_strings.hpp"
#include "host/host_records.hpp"

namespace quillfold::host {
namespace {

// A script without a holder yields 0, which countOf turns into a count of 0, so lineAt returns
// before reading through a null list.
HostAddress lineList(HostAddress script) {
    const HostAddress holder = port::readWord(script + offset::scriptLineHolder);
    return holder == 0 ? 0 : port::readWord(holder + offset::lineHolderList);
}

std::int32_t countOf(HostAddress list) {
    return list == 0 ? 0 : static_cast<std::int32_t>(port::readWord(list + offset::lineListCount));
}

}  // namespace

std::int32_t lineCount(HostAddress script) { return countOf(lineList(script)); }

HostAddress lineAt(HostAddress script, std::int32_t index) {
    const HostAddress list = lineList(script);
    // With 3 lines, indices 0 to 2 pass and 3 returns 0. Negatives must be refused here, before
    // the cast to unsigned.
    if (index < 0 || index >= countOf(list)) return 0;
    const HostAddress lines = port::readWord(list + offset::lineListArray);
    return port::readWord(entryAt(lines, static_cast<std::uint32_t>(index), stride::lineEntry));
}

std::int32_t commandCode(HostAddress line) {
    return static_cast<std::int32_t>(port::readWord(line + offset::lineCommandCode));
}

std::string lineText(HostAddress line) { return readHostString(line + offset::lineText); }

void setLineText(HostAddress line, std::string_view text) { writeHostString(line + offset::lineText, text); }

LineContent lineContent(HostAddress line) {
    const HostAddress string = lineString(line);
    return {string, readHostStringAt(string)};
}

HostAddress lineString(HostAddress line) { return hostStringIn(line + offset::lineText); }

bool lineHolds(HostAddress line, HostAddress string, std::string_view text) {
    const HostAddress held = lineString(line);
    // The address test comes first: another string in the slot fails even if its text is equal.
    return held == string && hostStringAtIs(held, text);
}

}  // namespace quillfold::host
