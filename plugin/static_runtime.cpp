// The DLL carries its C++ runtime inside itself, so that it needs no MinGW DLL beside it. Linked
// statically, three helpers of that runtime would bring far more than themselves, and a fourth
// can end the game:
//
// - The default terminate handler prints the type of the active exception, demangled, to
//   stderr. It brings the demangler and the C library's formatted output, with its locale
//   support, into a module that never prints anything (about 90 KiB).
// - The library's length and range checks throw std::length_error, std::logic_error and
//   std::out_of_range, whose message is held in the runtime's reference-counted string. Their
//   constructors bring that whole second string implementation, and the first one's out-of-line
//   members with it (about 80 KiB).
// - The start-up code's pass over pseudo-relocations, which would unprotect pages of the image
//   with VirtualProtect and report failures on stderr. The DLL is linked with
//   --disable-auto-import and --disable-runtime-pseudo-reloc, so it has no pseudo-relocation.
// - The per-thread exception state (eh_globals), which the runtime makes for a thread at its
//   first throw, in emulated thread-local storage: three allocations, and the runtime aborts
//   the process when one of them fails. The module throws only inside a callback, and catches
//   every exception before the callback returns; callbacks never overlap. So one state of the
//   DLL's own serves every thread: it holds nothing between two callbacks, and nothing needs
//   to be allocated for it.
//
// The linker takes a member of a static library only for a symbol that no object of the DLL
// defines, so the definitions below stand in for those members, in this DLL only. Should the
// DLL ever need another symbol of one of those members, the member comes in and the link fails
// on the duplicate definitions instead of the DLL growing unseen.
//
// Nothing the host can see changes. No exception leaves onEventCommand: the boundary catches
// every exception the library throws, whatever its type, and nothing in the module catches the
// library's types by name. The terminate handler is never reached for that reason.

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

// What the library's failed checks throw here: the check's own message and nothing else.
class LibraryCheckFailed final : public std::exception {
public:
    explicit LibraryCheckFailed(const char* message) noexcept : message_(message) {}
    [[nodiscard]] const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

[[noreturn]] void failCheck(const char* message) { throw LibraryCheckFailed(message); }

}  // namespace

namespace __gnu_cxx {

// Silent: the module writes nothing, not even on its way out.
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

// Every thrower of the library's file of throwers (functexcept), so that none of it is needed.
namespace std {

void __throw_bad_exception() { throw std::bad_exception(); }
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_bad_cast() { throw std::bad_cast(); }
void __throw_bad_typeid() { throw std::bad_typeid(); }
void __throw_logic_error(const char* message) { failCheck(message); }
void __throw_domain_error(const char* message) { failCheck(message); }
void __throw_invalid_argument(const char* message) { failCheck(message); }
void __throw_length_error(const char* message) { failCheck(message); }
void __throw_out_of_range(const char* message) { failCheck(message); }
void __throw_out_of_range_fmt(const char* format, ...) { failCheck(format); }
void __throw_runtime_error(const char* message) { failCheck(message); }
void __throw_range_error(const char* message) { failCheck(message); }
void __throw_overflow_error(const char* message) { failCheck(message); }
void __throw_underflow_error(const char* message) { failCheck(message); }

}  // namespace std

namespace __cxxabiv1 {

// The exception state of the runtime's exception handling: the chain of exceptions caught and
// not yet finished, and the count of those thrown and not yet caught.
struct __cxa_eh_globals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {
__cxa_eh_globals exceptionState;
}  // namespace

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept { return &exceptionState; }
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &exceptionState; }

}  // namespace __cxxabiv1

// The start-up code calls this before DllMain; with no pseudo-relocation there is nothing to do.
extern "C" void _pei386_runtime_relocator() {}
