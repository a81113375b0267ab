#pragma once

#include "expansion/lead_bytes.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// The lead bytes the module reads the game's lines with: those that Windows reports for the
// game's code page (GetCPInfo), where the module finds them at load. Windows' ranges, not the
// checker's table's: a lead byte of user-defined characters only, which the table drops, still
// takes the byte after it in the game. None for a single-byte code page and for UTF-8.
const expansion::LeadBytes& gameLeadBytes(const TextEncoding& game);

}  // namespace quillfold::check
