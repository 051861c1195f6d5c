/*
 * Keeps the application's look-up functions in one shared record and forwards each request to the
 * matching one.
 */
#include "framework/resources.h"

namespace {

// Built on first use, so it is ready even for a call made during static initialisation.
Resources& Current() {
    static Resources resources;
    return resources;
}

} // namespace

void AfxSetResources(const Resources& resources) {
    Current() = resources;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    const Resources& r = Current();
    return r.findDialogTemplate != nullptr ? r.findDialogTemplate(id) : nullptr;
}

std::string LoadStringResource(UINT id) {
    const Resources& r = Current();
    return r.loadString != nullptr ? r.loadString(id) : std::string();
}

const IconResource* FindIconResource(UINT id) {
    const Resources& r = Current();
    return r.findIcon != nullptr ? r.findIcon(id) : nullptr;
}
