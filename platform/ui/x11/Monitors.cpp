/*
 * Collects what placing a window needs without blocking: MonitorQuery first asks for the Xinerama
 * opcode, caching it per display in the file-level pair, then asks for the monitor list with it.
 * ScreenFacts drives a ManagerCheck, a MonitorQuery and a pointer query together, so each Ask
 * sends every question that can be sent now. Each Await calls Ask again after each wait until
 * Done, and PlacementArea then reads the answers.
 */
#include "Monitors.h"

namespace vcl::x11 {
namespace {

// The Xinerama opcode of the display asked last, 0 where it has none.
Display* knownDisplay = nullptr;
int knownOpcode = 0;

}  // namespace

void MonitorQuery::Ask(Display* d) {
    if (asked_) return;
    // A new display needs its opcode first; the cache is only reused when it is the same display.
    if (knownDisplay != d) {
        if (!extension_.Waiting() && !extension_.Answered()) {
            extension_.AskExtension(d, "XINERAMA");
            return;
        }
        if (extension_.Waiting()) return;
        // An error reply or an absent extension leaves the opcode 0, so no monitors are asked and
        // Done holds at once.
        if (!extension_.ExtensionOpcode(knownOpcode)) knownOpcode = 0;
        knownDisplay = d;
    }
    asked_ = true;
    if (knownOpcode) screens_.AskXineramaScreens(d, knownOpcode);
}

bool MonitorQuery::Done() const { return asked_ && !screens_.Waiting(); }

void MonitorQuery::Await(Display* d) {
    // Each pass waits at most one round trip, and Ask moves from the opcode step to the screens
    // step.
    for (Ask(d); !Done(); Ask(d)) AwaitAnswers(d, [this] { return Waiting(); });
}

std::vector<TRect> MonitorQuery::Monitors() const { return screens_.Screens(); }

std::vector<TRect> Monitors(Display* d) {
    MonitorQuery q;
    q.Await(d);
    return q.Monitors();
}

void ScreenFacts::Ask(Display* d) {
    manager_.Ask(d);
    monitors_.Ask(d);
    // Asked at each showing: monitors come and go while a program runs,
    // and the pointer moves.
    if (!pointer_.Waiting() && !pointer_.Answered()) pointer_.AskPointer(d, DefaultRootWindow(d));
    XFlush(d);
}

void ScreenFacts::Await(Display* d) {
    for (Ask(d); !Done(); Ask(d))
        AwaitAnswers(d, [this] { return manager_.Waiting() || monitors_.Waiting() || pointer_.Waiting(); });
}

TRect ScreenFacts::PlacementArea(Display* d, int screen) const {
    const TRect whole{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
    std::vector<TRect> monitors;
    for (const TRect& m : monitors_.Monitors())
        if (m.Width() > 0 && m.Height() > 0) monitors.push_back(m);
    // No monitors or one monitor gives the whole screen, for example one 1920x1080 monitor.
    if (monitors.size() < 2) return whole;
    int px = 0, py = 0;
    if (pointer_.PointerOnRoot(px, py))
        for (const TRect& m : monitors)
            if (px >= m.Left && px < m.Right && py >= m.Top && py < m.Bottom) return m;
    return monitors.front();
}

}  // namespace vcl::x11
