// The replacements have exactly the signatures of the user32 functions they stand for; window
// handles are the model's 32-bit numbers and never reach the real user32.

#include "winhost/user_interface_imports.hpp"

#include "winhost/host_image.hpp"
#include "winhost/module_imports.hpp"

namespace quillfold::winhost {
namespace {

// The replacements must keep user32's signatures, which leave no parameter for the model, so it is
// held here once for the whole process; routing a second module to another model moves the first
// module's calls there too.
standin::ScriptedWindows* routedTo = nullptr;

// The pointer is never set back to null, so the check catches only calls made before the first
// routing.
standin::ScriptedWindows& windows() {
    if (routedTo == nullptr) fail("a user-interface call with no window model to answer it");
    return *routedTo;
}

int WINAPI scriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return windows().messageBox(addressOf(owner), text, caption, type);
}

LONG WINAPI scriptedGetWindowLong(HWND window, int index) {
    return windows().getWindowLong(addressOf(window), index);
}

HWND WINAPI scriptedGetAncestor(HWND window, UINT flags) {
    return pointerAt<HWND>(windows().getAncestor(addressOf(window), flags));
}

BOOL WINAPI scriptedIsWindow(HWND window) { return windows().isWindow(addressOf(window)) ? TRUE : FALSE; }

BOOL WINAPI scriptedPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the low 32 bits of lParam are kept, read as signed: 0xFFFFFFFF arrives as -1.
    return windows().postMessage(addressOf(window), message, wParam, static_cast<std::int32_t>(lParam)) ? TRUE
                                                                                                         : FALSE;
}

// The cast drops the function's type, so a replacement with a wrong signature would still compile.
template <typename Function>
void route(HMODULE module, const char* name, Function* replacement) {
    redirectImport(module, "user32.dll", name, reinterpret_cast<const void*>(replacement));
}

}  // namespace

void routeUserInterfaceTo(HMODULE module, standin::ScriptedWindows& model) {
    // Set before the first redirect, so a call through a changed import already finds its model.
    routedTo = &model;
    route(module, "MessageBoxA", &scriptedMessageBox);
    route(module, "GetWindowLongA", &scriptedGetWindowLong);
    route(module, "GetAncestor", &scriptedGetAncestor);
    route(module, "IsWindow", &scriptedIsWindow);
    route(module, "PostMessageA", &scriptedPostMessage);
}

}  // namespace quillfold::winhost
