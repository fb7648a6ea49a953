/*
 * Sends single requests without blocking and keeps their replies. Each Ask* forgets any earlier
 * answer, writes one request under the display lock, and calls Expect. Expect records the
 * request's sequence number and links the heap-held State into the display's async handler list.
 * When Xlib reads the matching reply or error, Keep unlinks the State, marks it answered and
 * copies the reply bytes. The typed accessors then decode those bytes with the protocol's reply
 * structs.
 */
#include "Replies.h"

#include <X11/Xlibint.h>
#include <X11/extensions/panoramiXproto.h>

#include <cstring>

namespace vcl::x11 {

struct Reply::State {
    _XAsyncHandler handler{};
    Display* display = nullptr;
    unsigned long sequence = 0;
    bool waiting = false, answered = false;
    std::vector<unsigned char> bytes;  // empty after an error

    // Xlib's request macros name the display dpy.
    void Expect(Display* dpy) {
        display = dpy;
        // GetReq has just advanced dpy->request to this request's sequence, so Expect must come
        // after it.
        sequence = dpy->request;
        waiting = true;
        handler.next = dpy->async_handlers;
        handler.handler = Keep;
        handler.data = reinterpret_cast<XPointer>(this);
        dpy->async_handlers = &handler;
    }

    void Forget() {
        // Once Keep has run the handler is already unlinked, so only a pending one is dequeued
        // here.
        if (waiting) {
            Display* dpy = display;
            LockDisplay(dpy);
            DeqAsyncHandler(dpy, &handler);
            UnlockDisplay(dpy);
        }
        waiting = answered = false;
        bytes.clear();
    }

    // Called for every reply and error that nobody waits for, in order:
    // ours is the one for our request.
    static Bool Keep(Display* dpy, xReply* rep, char* buf, int len, XPointer data) {
        auto* s = reinterpret_cast<State*>(data);
        // Returning False leaves other replies to the next handler or to Xlib.
        if (dpy->last_request_read != s->sequence) return False;
        DeqAsyncHandler(dpy, &s->handler);
        s->waiting = false;
        s->answered = true;
        // An error is the answer too (a check window that has gone away):
        // nothing for the program's error handler.
        if (rep->generic.type != X_Error) s->bytes.assign(buf, buf + len);
        return True;
    }

    template <typename T>
    bool Read(T& out, std::size_t at = 0) const {
        // A reply too short for the struct at `at` is rejected; for example, Card32 needs 4 bytes
        // past the reply header.
        if (bytes.size() < at + sizeof out) return false;
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return true;
    }
};

Reply::Reply() : s_(std::make_unique<State>()) {}

Reply::~Reply() { s_->Forget(); }

bool Reply::Waiting() const { return s_->waiting; }
bool Reply::Answered() const { return s_->answered; }

void Reply::AskProperty(Display* dpy, ::Window w, ::Atom property, ::Atom type, long longs) {
    s_->Forget();
    LockDisplay(dpy);
    xGetPropertyReq* req;
    GetReq(GetProperty, req);
    req->window = static_cast<CARD32>(w);
    req->property = static_cast<CARD32>(property);
    req->type = static_cast<CARD32>(type);
    req->c_delete = xFalse;
    req->longOffset = 0;
    req->longLength = static_cast<CARD32>(longs);
    s_->Expect(dpy);
    UnlockDisplay(dpy);
    SyncHandle();
}

void Reply::AskExtension(Display* dpy, const char* name) {
    s_->Forget();
    const auto n = static_cast<CARD16>(std::strlen(name));
    LockDisplay(dpy);
    xQueryExtensionReq* req;
    GetReq(QueryExtension, req);
    req->nbytes = n;
    // Length counts 4-byte units: an 8-byte name adds 2, a 9-byte name adds 3.
    req->length += static_cast<CARD16>((n + 3) >> 2);
    // Xlib's Data macro, whose padding mask does not build as C++.
    if (dpy->bufptr + n <= dpy->bufmax) {
        std::memcpy(dpy->bufptr, name, n);
        // The buffer pointer moves by the padded length: 9 bytes advance it by 12.
        dpy->bufptr += (n + 3u) & ~3u;
    } else {
        _XSend(dpy, name, n);
    }
    s_->Expect(dpy);
    UnlockDisplay(dpy);
    SyncHandle();
}

void Reply::AskPointer(Display* dpy, ::Window root) {
    s_->Forget();
    LockDisplay(dpy);
    xResourceReq* req;
    GetResReq(QueryPointer, root, req);
    s_->Expect(dpy);
    UnlockDisplay(dpy);
    SyncHandle();
}

void Reply::AskXineramaScreens(Display* dpy, int opcode) {
    s_->Forget();
    LockDisplay(dpy);
    xXineramaQueryScreensReq* req;
    GetReq(XineramaQueryScreens, req);
    // GetReq wrote the Xinerama minor code as reqType; the major opcode replaces it, and the minor
    // goes in the second byte.
    req->reqType = static_cast<CARD8>(opcode);
    req->panoramiXReqType = X_XineramaQueryScreens;
    s_->Expect(dpy);
    UnlockDisplay(dpy);
    SyncHandle();
}

bool Reply::Card32(::Atom type, unsigned long& value) const {
    xGetPropertyReply rep;
    CARD32 v;
    if (!s_->Read(rep) || rep.format != 32 || rep.propertyType != type || rep.nItems < 1 ||
        !s_->Read(v, sizeof rep))
        return false;
    value = v;
    return true;
}

bool Reply::ExtensionOpcode(int& opcode) const {
    xQueryExtensionReply rep;
    if (!s_->Read(rep) || !rep.present) return false;
    opcode = rep.major_opcode;
    return true;
}

bool Reply::PointerOnRoot(int& x, int& y) const {
    xQueryPointerReply rep;
    if (!s_->Read(rep) || !rep.sameScreen) return false;
    x = rep.rootX;
    y = rep.rootY;
    return true;
}

std::vector<TRect> Reply::Screens() const {
    std::vector<TRect> screens;
    xXineramaQueryScreensReply rep;
    if (!s_->Read(rep)) return screens;
    for (CARD32 i = 0; i < rep.number; ++i) {
        xXineramaScreenInfo s;
        // Entries follow the fixed header one after another; a reply cut short ends the list at
        // the last whole entry.
        if (!s_->Read(s, sz_XineramaQueryScreensReply + i * sz_XineramaScreenInfo)) break;
        screens.push_back({s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
    }
    return screens;
}

// Flushing and reading what has arrived runs the async handlers for any replies already there.
void TakeAnswers(Display* d) { XEventsQueued(d, QueuedAfterFlush); }

}  // namespace vcl::x11
