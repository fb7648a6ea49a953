// The peers of the controls: nodes of a form's drawing tree. A form paints
// its whole tree into one buffer; each node paints its control through the
// core's look.
#pragma once

#include <vector>

#include "Backend.h"
#include "Canvas.h"
#include "Controls.h"

namespace vcl::wl {

class FormSurface;

class Node {
public:
    Node(FormSurface& form, Node* parent, TControl& control);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    TControl& Control() const { return control_; }
    FormSurface& Form() const { return form_; }
    const std::vector<Node*>& Children() const { return children_; }

    virtual void Paint(TCanvas&) {}

private:
    FormSurface& form_;
    Node* parent_;
    TControl& control_;
    std::vector<Node*> children_;
};

// Every control's peer: it paints the control's look, the core's; told of
// any change, the form repaints; the pointer goes to the form, which
// decides.
class PaintedPeer : public ControlPeer, public Node {
public:
    PaintedPeer(TControl& control, Node& parent) : Node(parent.Form(), &parent, control) {}
    void Paint(TCanvas& canvas) override { Control().Paint(canvas); }
    void BoundsChanged() override;
    void CaptionChanged() override;
    void FocusChanged() override;
    void StateChanged() override;
};

}  // namespace vcl::wl
