// TForm's input: the dialog keys, accelerators, the tab order, and the
// pointer on the client area, decided here for every backend.
#include <algorithm>
#include <cctype>

#include "FormInput.h"
#include "Forms.h"

namespace vcl {

namespace {
// Focusable controls in tab order: by TabOrder within each parent, parents
// before their children.
void TabList(const TWinControl& parent, std::vector<TWinControl*>& out, bool tabStopsOnly) {
    // A container is descended into only when it is visible and enabled, whether or not it can
    // take focus itself. stable_sort keeps creation order among equal TabOrder values.
    std::vector<TWinControl*> wins;
    for (TControl* c : parent.Controls())
        if (auto* w = dynamic_cast<TWinControl*>(c)) wins.push_back(w);
    std::stable_sort(wins.begin(), wins.end(), [](TWinControl* a, TWinControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    for (TWinControl* w : wins) {
        if (w->CanFocus() && (w->TabStop() || !tabStopsOnly)) out.push_back(w);
        if (w->Visible() && w->Enabled()) TabList(*w, out, tabStopsOnly);
    }
}
}  // namespace

// Any Space release is consumed, whether or not a control is held. The record is cleared before
// SpaceUp runs, so whatever SpaceUp does starts with no held control.
bool TForm::DialogKeyUp(int key) {
    if (key != VK_SPACE) return false;
    TWinControl* c = spaceDown_;
    spaceDown_ = nullptr;
    if (c) c->SpaceUp();
    return true;
}

// Drops the held Space and the pointer capture without telling those controls.
void TForm::LetGo() {
    spaceDown_ = nullptr;
    captured_ = nullptr;
    TWinControl::LetGo();
}

namespace {
// Where `c` lies in its form's client area.
TRect ClientRect(const TControl& c) {
    int x = 0, y = 0;
    // Sums offsets up to the form, but not including it: a control at (5, 6) inside a panel at
    // (10, 20) lies at (15, 26).
    for (const TControl* p = &c; p && !dynamic_cast<const TForm*>(p); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
    return {x, y, x + c.Width(), y + c.Height()};
}

// The rectangle is half-open: a point on its right or bottom edge lies outside it.
bool Contains(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

TControl* DeepestAt(const TWinControl& parent, int x, int y) {
    const auto& controls = parent.Controls();
    // The last added control is tried first, so it takes a point shared with an earlier sibling. A
    // container with no child under the point is itself the answer. Disabled controls are not
    // skipped here.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || !Contains({c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}, x, y))
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* deeper = DeepestAt(*w, x - c->Left(), y - c->Top())) return deeper;
        return c;
    }
    return nullptr;
}
}  // namespace

TControl* TForm::ControlAt(int x, int y) const { return DeepestAt(*this, x, y); }

void TForm::PointerDown(int x, int y) {
    // While a control holds the pointer, a second press goes nowhere. A control is captured only
    // if its MouseDown accepts the press.
    if (!Enabled() || captured_) return;
    TControl* c = ControlAt(x, y);
    if (c && c->MouseDown()) captured_ = c;
}

void TForm::PointerMove(int x, int y) {
    // The captured control is told whether the pointer is still over it. Without a capture, moves
    // do nothing.
    if (captured_) captured_->MouseDrag(Contains(ClientRect(*captured_), x, y));
}

void TForm::PointerUp(int x, int y) {
    TControl* c = captured_;
    // The capture is cleared before MouseUp runs. The release counts as inside only within the
    // control's own rectangle.
    captured_ = nullptr;
    if (c) c->MouseUp(Contains(ClientRect(*c), x, y));
}

void TForm::PointerLeave() {
    if (captured_) captured_->MouseDrag(false);
}

TWinControl* TForm::FindNextControl(TWinControl* from, bool forward, bool tabStopsOnly) const {
    std::vector<TWinControl*> list;
    TabList(*this, list, tabStopsOnly);
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    // A control that is not in the list, null included, starts at the first control going forward
    // or the last going back. Otherwise the list wraps: with 3 controls, going back from index 0
    // gives (0 + 3 - 1) % 3 = 2.
    if (it == list.end()) return forward ? list.front() : list.back();
    const std::size_t n = list.size();
    std::size_t i = static_cast<std::size_t>(it - list.begin());
    i = forward ? (i + 1) % n : (i + n - 1) % n;
    return list[i];
}

TControl* TForm::PressedBy(int key) const {
    // A control that takes Enter itself keeps the key. Otherwise the first focusable control,
    // depth first in creation order, that presses on this key wins.
    if (key == VK_RETURN && activeControl_ && activeControl_->TakesEnter()) return activeControl_;
    std::vector<TControl*> all;
    CollectControls(*this, all);
    for (TControl* c : all)
        if (c->CanFocus() && (key == VK_RETURN ? c->PressesOnEnter() : c->PressesOnEscape())) return c;
    return nullptr;
}

bool TForm::DialogKey(int key, bool shift, bool alt) {
    // A disabled form swallows every key. Tab, the arrows and Space held with Alt are reported as
    // not handled.
    if (!Enabled()) return true;
    switch (key) {
    case VK_TAB:
        if (alt) return false;
        if (TWinControl* next = FindNextControl(activeControl_, !shift, true)) next->SetFocus();
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (alt) return false;
        // Among the tab stops too: containers such as panels never take it.
        if (TWinControl* next = FindNextControl(activeControl_, key == VK_RIGHT || key == VK_DOWN, true))
            next->SetFocus();
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        // Without a default or cancel button the key presses nothing, and
        // never closes the window.
        if (TControl* c = PressedBy(key)) c->Click();
        return true;
    case VK_SPACE:
        if (alt) return false;
        // The held control is remembered, so the release goes to it even if focus moves in the
        // meantime.
        spaceDown_ = activeControl_;
        if (spaceDown_) spaceDown_->SpaceDown();
        return true;
    default:
        return false;
    }
}

bool TForm::DialogChar(char c, bool /*alt*/) {
    // No control here takes text, so the letter alone works as Alt+letter.
    if (!Enabled() || c == 0) return false;
    // The match ignores case. The first control in collection order with that accelerator is
    // clicked.
    const int lower = std::tolower(static_cast<unsigned char>(c));
    std::vector<TControl*> all;
    CollectControls(*this, all);
    for (TControl* ctl : all) {
        const char accel = ctl->Accelerator();
        if (accel && ctl->CanFocus() && std::tolower(static_cast<unsigned char>(accel)) == lower) {
            ctl->Click();
            return true;
        }
    }
    return false;
}

void TForm::SetWindowActive(bool v) {
    // Setting the same state again neither lets go nor notifies.
    if (v == windowActive_) return;
    windowActive_ = v;
    // A key held down there is let go without acting.
    if (!v) {
        TWinControl* c = spaceDown_;
        spaceDown_ = nullptr;
        if (c) c->LetGo();
    }
    NotifyAccessibility(this, acStates);
}

void TForm::Painted() {
    if (TAccessibilityObserver* o = AccessibilityObserver()) o->Painted(*this);
}

bool TForm::PreviewKey(bool press) {
    TAccessibilityObserver* o = AccessibilityObserver();
    // Without an observer, no key is claimed.
    return o && o->KeyOffered(*this, press);
}

}  // namespace vcl
