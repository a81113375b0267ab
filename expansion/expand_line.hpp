#pragma once

#include <string>

#include "expansion/game_lookups.hpp"
#include "expansion/lead_bytes.hpp"
#include "expansion/scan_observer.hpp"

namespace quillfold::expansion {

// Rewrites one line of message text in place: scans it from its end towards its start, turns
// '\n' into a line feed and splices in the value of every other escape whose value is not
// empty. The scan position starts at the length as passed in and drops by exactly one per
// iteration, whatever the line's length becomes; game texts rely on the resulting partial
// re-scan of inserted values. On EscapeError the line keeps the replacements made so far.
// A long line is expanded over a split line (split_line.hpp), so that its cost grows with the
// bytes of the line and of the values inserted, not with their square.
void expandLine(std::string& text, GameLookups& lookups);

// The same expansion, telling `observer` each step; an EscapeError still passes out unchanged.
void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer);

// The same expansions in the code page whose lead bytes `leadBytes` holds: a double-byte
// character is read whole, so its second byte is never a backslash nor a closing ']'.
// With no lead bytes they are the byte-wise expansions above.
void expandLine(std::string& text, GameLookups& lookups, const LeadBytes& leadBytes);
void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer, const LeadBytes& leadBytes);

}  // namespace quillfold::expansion
