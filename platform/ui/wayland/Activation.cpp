// Activation (xdg_activation_v1): the launcher's token for the first window,
// and tokens of the program's own for bringing a modal box back.
#include <algorithm>

#include "FormSurface.h"
#include "WaylandBackend.h"
#include "xdg-activation-v1-client-protocol.h"

namespace vcl::wl {

void WaylandBackend::Activate(wl_surface* surface) {
    // The launcher's token works only once: the first call that finds it uses it and clears it,
    // and later calls do nothing.
    if (activationToken_.empty()) return;
    if (activation_) xdg_activation_v1_activate(activation_, activationToken_.c_str(), surface);
    // The token is cleared even when the server offers no activation global.
    activationToken_.clear();
}

namespace {
// Allocated once per request and owned by the listener, which deletes it together with the token
// when the done event arrives.
struct TokenRequest {
    WaylandBackend* backend;
    wl_surface* target;
};
const xdg_activation_token_v1_listener kTokenListener = {
    [](void* data, xdg_activation_token_v1* token, const char* text) {
        auto* r = static_cast<TokenRequest*>(data);
        // The window may have gone in the meantime.
        if (r->backend->Shows(r->target)) r->backend->ActivateWith(text, r->target);
        xdg_activation_token_v1_destroy(token);
        delete r;
    },
};
}  // namespace

void WaylandBackend::ActivateFor(wl_surface* target, wl_surface* from, std::uint32_t serial) {
    if (!activation_) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
    xdg_activation_token_v1_add_listener(token, &kTokenListener, new TokenRequest{this, target});
    // The serial of the user's event ties the token to that input on the seat, when there is a
    // seat.
    if (seat_) xdg_activation_token_v1_set_serial(token, serial, seat_);
    xdg_activation_token_v1_set_surface(token, from);
    // The token's text arrives later, through kTokenListener, after the commit.
    xdg_activation_token_v1_commit(token);
}

void WaylandBackend::ActivateWith(const char* token, wl_surface* target) {
    xdg_activation_v1_activate(activation_, token, target);
}

bool WaylandBackend::Shows(const wl_surface* surface) const {
    // A linear search of the open forms for one whose surface is this surface.
    return std::any_of(forms_.begin(), forms_.end(), [&](const FormSurface* f) { return f->Surface() == surface; });
}

}  // namespace vcl::wl
