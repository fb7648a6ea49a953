// Requests sent now and answered later. Xlib hands a reply that no caller
// waits for to an async handler, which keeps it here: requests asked
// together cost one round trip, and one asked well before its answer is
// needed costs none.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <vector>

#include "Graphics.h"

namespace vcl::x11 {

class Reply {
public:
    Reply();
    ~Reply();
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // Each sends one request (queued: the caller flushes), forgetting any
    // answer to an earlier one.
    void AskProperty(Display* d, ::Window w, ::Atom property, ::Atom type, long longs);
    void AskExtension(Display* d, const char* name);
    void AskPointer(Display* d, ::Window root);
    void AskXineramaScreens(Display* d, int opcode);

    // Sent and not answered yet.
    bool Waiting() const;
    // Answered, with a reply or with an error.
    bool Answered() const;

    // What the answer says, each false (or empty) after an error or for a
    // reply of another kind: a property holding one 32-bit value of `type`;
    // an extension's major opcode, when the server has it; the pointer's
    // place on the root, when it is on the root's screen; the Xinerama
    // monitors.
    bool Card32(::Atom type, unsigned long& value) const;
    bool ExtensionOpcode(int& opcode) const;
    bool PointerOnRoot(int& x, int& y) const;
    std::vector<TRect> Screens() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Reads the answers that have come, without waiting.
void TakeAnswers(Display* d);

// Waits while `waiting()` says some answer is still to come: not at all when
// they have come, one round trip otherwise, after which every request asked
// before has its answer.
template <typename Waiting>
void AwaitAnswers(Display* d, Waiting waiting) {
    if (!waiting()) return;
    TakeAnswers(d);
    if (waiting()) XSync(d, False);
}

}  // namespace vcl::x11
