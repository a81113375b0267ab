// Loading the module and calling its callback exactly as the loader does, with a check of
// the C convention around the call.

#include "winhost/plugin_module.hpp"

#include <string>

namespace quillfold::winhost {
namespace {

constexpr std::uint32_t extraArgument = 0xA5A5A5A5;  // trailing arguments the callback must ignore
// Must match the seven pushes in callCdecl, which takes these 28 bytes off the stack after the
// call.
constexpr std::uint32_t argumentBytes = 7 * 4;

struct CallOutcome {
    std::uint32_t result;
    std::uint32_t stackDrift;      // the callee removed arguments or left bytes behind when not 0
    std::uint32_t preservedDrift;  // EBX, ESI or EDI changed when not 0
};

// Pushes the seven words in C order, calls, removes them as the caller, and compares ESP and
// the callee-saved registers with their values before the call.
CallOutcome callCdecl(void* function, const std::uint32_t (&arguments)[7]) {
    // EBX and EDI already hold known values, the function and the argument array. ESI has no use
    // in the call, so it gets a pattern that reveals a change.
    constexpr std::uint32_t esiMark = 0x5E5E5E5E;
    const std::uint32_t ebxBefore = addressOf(function);
    const std::uint32_t ediBefore = addressOf(arguments);
    std::uint32_t ebx = ebxBefore;
    std::uint32_t edi = ediBefore;
    std::uint32_t esi = esiMark;
    CallOutcome outcome{};
    // EBP keeps the stack position from before the pushes. The last argument is pushed first,
    // which leaves the first on top. After the call the 28 argument bytes are removed and ECX
    // receives ESP minus EBP: 0 for a C-convention callee, 28 for one that already removed its
    // arguments. ESP is then restored from EBP, so the drift can be reported on an intact stack.
    __asm__ volatile(
        "pushl %%ebp\n\t"
        "movl %%esp, %%ebp\n\t"
        "pushl 24(%%edi)\n\t"
        "pushl 20(%%edi)\n\t"
        "pushl 16(%%edi)\n\t"
        "pushl 12(%%edi)\n\t"
        "pushl 8(%%edi)\n\t"
        "pushl 4(%%edi)\n\t"
        "pushl 0(%%edi)\n\t"
        "call *%%ebx\n\t"
        "addl %[bytes], %%esp\n\t"
        "movl %%esp, %%ecx\n\t"
        "subl %%ebp, %%ecx\n\t"
        "movl %%ebp, %%esp\n\t"
        "popl %%ebp\n\t"
        : "=a"(outcome.result), "=c"(outcome.stackDrift), "+b"(ebx), "+D"(edi), "+S"(esi)
        : [bytes] "i"(argumentBytes)
        : "edx", "memory", "cc");
    // XOR leaves a bit set wherever a register differs, and OR gathers the three results into one
    // value.
    outcome.preservedDrift = (ebx ^ ebxBefore) | (edi ^ ediBefore) | (esi ^ esiMark);
    return outcome;
}

}  // namespace

PluginModule::PluginModule(const char* fileName) : fileName_(fileName) {
    module_ = LoadLibraryA(fileName);
    if (module_ == nullptr)
        fail(std::string("LoadLibraryA(") + fileName + ") failed with error " + std::to_string(GetLastError()));
    onEventCommand_ = reinterpret_cast<void*>(GetProcAddress(module_, "onEventCommand"));
    linkVersion_ = reinterpret_cast<const std::uint8_t*>(GetProcAddress(module_, "linkVersion"));
    if (onEventCommand_ == nullptr || linkVersion_ == nullptr) fail("the module lacks onEventCommand or linkVersion");
}

PluginModule::~PluginModule() {
    // The handle is null after a successful unload(), which prevents a second release.
    if (module_ != nullptr) FreeLibrary(module_);
}

PluginModule::ImageRange PluginModule::image() const {
    const auto* base = reinterpret_cast<const BYTE*>(module_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // SizeOfImage is read from the headers in memory; the end is the first address past the image.
    return {addressOf(base), addressOf(base) + nt->OptionalHeader.SizeOfImage};
}

void PluginModule::unload() {
    if (FreeLibrary(module_) == 0) fail("FreeLibrary failed with error " + std::to_string(GetLastError()));
    // Cleared before the next check, so the destructor does not free the module again if that
    // check fails.
    module_ = nullptr;
    // FreeLibrary only drops one reference, so its success does not prove the module is gone.
    if (GetModuleHandleA(fileName_.c_str()) != nullptr) fail(fileName_ + " is still loaded after FreeLibrary");
}

std::uint8_t PluginModule::announce(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                                    std::int32_t lineIndex) {
    // Signed values pass as their bit patterns: an eventId of -1 is pushed as 0xFFFFFFFF.
    const std::uint32_t arguments[7] = {line,
                                        script,
                                        static_cast<std::uint32_t>(eventId),
                                        static_cast<std::uint32_t>(pageId),
                                        static_cast<std::uint32_t>(lineIndex),
                                        extraArgument,
                                        extraArgument};
    const CallOutcome outcome = callCdecl(onEventCommand_, arguments);
    if (outcome.stackDrift != 0) fail("onEventCommand did not leave the arguments to its caller");
    if (outcome.preservedDrift != 0) fail("onEventCommand changed a callee-saved register");
    // A one-byte bool defines only AL, so the upper bits of EAX may hold anything: 0x12345601
    // counts as 1.
    return static_cast<std::uint8_t>(outcome.result & 0xFF);
}

// Reads from inside the loaded image, so it must be called before unload().
std::array<std::uint8_t, 4> PluginModule::linkVersionBytes() const {
    return {linkVersion_[0], linkVersion_[1], linkVersion_[2], linkVersion_[3]};
}

}  // namespace quillfold::winhost
