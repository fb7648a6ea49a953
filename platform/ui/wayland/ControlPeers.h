// The peers of the controls: nodes of a form's drawing tree. A form paints
// its whole tree into one buffer; each node paints its control through the
// core's look and, for a button, takes the pointer.
#pragma once

#include <vector>

#include "Backend.h"
#include "Canvas.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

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
    // The left button went down on it: whether it follows the pointer until
    // the button is let go.
    virtual bool Press() { return false; }
    virtual void Drag(bool /*inside*/) {}
    virtual void Release() {}

    // Its rectangle in the form's client area.
    TRect Bounds() const;
    // The deepest visible node at (x, y) of the client area below this one.
    Node* At(int x, int y, int left, int top);

private:
    FormSurface& form_;
    Node* parent_;
    TControl& control_;
    std::vector<Node*> children_;
};

// What every control's peer does when told of a change: the form repaints.
class ControlNode : public ControlPeer, public Node {
public:
    ControlNode(TControl& control, Node& parent) : Node(parent.Form(), &parent, control) {}
    void BoundsChanged() override;
    void CaptionChanged() override;
    void FocusChanged() override;
    void StateChanged() override;
};

// A control that only paints: its look is the core's.
template <class Kind>
class PaintingPeer : public ControlNode {
public:
    PaintingPeer(Kind& control, Node& parent) : ControlNode(control, parent), control_(control) {}
    void Paint(TCanvas& canvas) override { control_.Paint(canvas); }

private:
    Kind& control_;
};

using LabelPeer = PaintingPeer<TLabel>;
using PanelPeer = PaintingPeer<TPanel>;
using ImagePeer = PaintingPeer<TImage>;

class ButtonPeer : public ControlNode {
public:
    ButtonPeer(TButton& button, Node& parent) : ControlNode(button, parent), button_(button) {}
    void Paint(TCanvas& canvas) override { button_.Paint(canvas); }
    bool Press() override;
    void Drag(bool inside) override { button_.SetPressed(inside); }
    void Release() override;

private:
    TButton& button_;
};

}  // namespace vcl::wl
