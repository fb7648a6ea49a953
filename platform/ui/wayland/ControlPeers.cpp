/*
 * Keeps the drawing tree's links: a node joins its parent's children when built and leaves them
 * when destroyed, and every change to a painted control only marks its form for repainting.
 */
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
    // Erase-remove drops every copy of this pointer, so the parent never holds a dangling child.
    parent_->children_.erase(std::remove(parent_->children_.begin(), parent_->children_.end(), this),
                             parent_->children_.end());
}

// Only marks the form dirty; painting waits for PaintIfDirty.
void PaintedPeer::BoundsChanged() { Form().Invalidate(); }
void PaintedPeer::CaptionChanged() { Form().Invalidate(); }
void PaintedPeer::FocusChanged() { Form().Invalidate(); }
void PaintedPeer::StateChanged() { Form().Invalidate(); }

}  // namespace vcl::wl
