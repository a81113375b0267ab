// The wrapping of an escape error's text for the dialog, apart from the hook: programs that
// show the dialog's text without a host (the text checker) link this file alone.

#include "plugin/message_hook.hpp"

namespace quillfold::plugin {

std::string wrapErrorText(std::string_view errorText) {
    std::string wrapped = "Error occured while parsing text!\n\xBB";
    wrapped += errorText;
    wrapped += '\xAB';
    return wrapped;
}

}  // namespace quillfold::plugin
