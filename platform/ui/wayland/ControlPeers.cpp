#include "ControlPeers.h"

#include <algorithm>

#include "FormSurface.h"
#include "Forms.h"

namespace vcl::wl {

Node::Node(FormSurface& form, Node* parent, TControl& control) : form_(form), parent_(parent), control_(control) {
    if (parent_) parent_->children_.push_back(this);
}

Node::~Node() {
    if (!parent_) return;  // the form's own
    form_.Forget(this);
    parent_->children_.erase(std::remove(parent_->children_.begin(), parent_->children_.end(), this),
                             parent_->children_.end());
}

TRect Node::Bounds() const {
    int x = 0, y = 0;
    for (const Node* n = this; n && n->parent_; n = n->parent_) {
        x += n->control_.Left();
        y += n->control_.Top();
    }
    return {x, y, x + control_.Width(), y + control_.Height()};
}

// The last made lies on top, as it is painted last.
Node* Node::At(int x, int y, int left, int top) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const TControl& c = (*it)->control_;
        const int l = left + c.Left(), t = top + c.Top();
        if (!c.Visible() || x < l || y < t || x >= l + c.Width() || y >= t + c.Height()) continue;
        Node* deeper = (*it)->At(x, y, l, t);
        return deeper ? deeper : *it;
    }
    return nullptr;
}

void ControlNode::BoundsChanged() { Form().Invalidate(); }
void ControlNode::CaptionChanged() { Form().Invalidate(); }
void ControlNode::FocusChanged() { Form().Invalidate(); }
void ControlNode::StateChanged() { Form().Invalidate(); }

// As on X11: the left button presses a button that can take the focus,
// the pointer held down presses it while inside, and letting go there
// clicks it.
bool ButtonPeer::Press() {
    if (!button_.CanFocus()) return true;
    button_.SetFocus();
    button_.SetPressed(true);
    return true;
}

void ButtonPeer::Release() {
    if (!button_.Pressed()) return;
    button_.SetPressed(false);
    button_.Click();
}

}  // namespace vcl::wl
