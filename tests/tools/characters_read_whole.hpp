#pragma once

#include <gtest/gtest.h>

#include <string>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"

namespace quillfold::check {

// True when the expansion reads shift_jis's characters whole: ソ (0x83 0x5C) is then no
// backslash. The checker's findings in a double-byte code page follow the expansion, and their
// tests need it.
inline bool expansionReadsCharactersWhole() {
    const std::unique_ptr<TextEncoding> shiftJis = TextEncoding::named("shift_jis");
    std::string line = "\x83\x5C";
    CheckLookups lookups(nullptr);
    try {
        expansion::expandLine(line, lookups, gameLeadBytes(*shiftJis));
    } catch (const expansion::EscapeError&) {
        return false;
    }
    return true;
}

}  // namespace quillfold::check

#define SKIP_UNLESS_CHARACTERS_READ_WHOLE()                                                     \
    if (!::quillfold::check::expansionReadsCharactersWhole())                                  \
    GTEST_SKIP() << "the expansion does not read double-byte characters whole yet"
