#pragma once

// Rewrites entries of a loaded module's import address table, so that the module's calls of
// a system function reach a function of this program instead. The module's own bytes stay as
// they are: only the table the loader filled in changes.

#include <windows.h>

#include <string_view>

namespace quillfold::winhost {

// Points the module's import of `function` from `library` at `replacement`; library names
// are compared without regard to case, as Windows does. Fails loudly when the module does not import it by that name.
void redirectImport(HMODULE module, std::string_view library, std::string_view function, const void* replacement);

}  // namespace quillfold::winhost
