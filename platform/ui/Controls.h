// Controls: the visible parts of a form.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccessibleInfo.h"
#include "Backend.h"
#include "Classes.h"
#include "Graphics.h"
#include "Properties.h"

namespace vcl {

class TCanvas;
class TForm;
class TWinControl;

// Virtual key codes the keyboard handling of forms understands.
enum TVirtualKey : int {
    VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
};

// What a modal form ends with, and what a button sets on its form.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

class TControl : public TComponent {
public:
    static constexpr const char* kClassName = "TControl";
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // The form this control sits on (itself for a form).
    TForm* ParentForm() const;
    // The pixels per inch its form was designed at: the unit of its font's
    // design height.
    int DesignPixelsPerInch() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The font this control draws with: its own, or its parent's while
    // ParentFont is set.
    const TFont& Font() const;
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);

    // Its own colour, or its parent's while ParentColor is set (a label's
    // default: it shows through to what it sits on).
    TColor Color() const;
    void SetColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);

    bool Visible() const { return visible_; }
    // Its own setting; a disabled control, or one on a disabled parent or
    // form, takes no input (see EnabledWithParents).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool EnabledWithParents() const;

    TNotifyEvent OnClick;
    // Runs OnClick; an error it raises is reported by the application. A
    // control that takes no input (disabled, or the application ending)
    // is not clicked.
    virtual void Click();
    // Enabled with its parents, while the application is not ending.
    bool TakesInput() const;

    virtual bool CanFocus() const { return false; }
    // Whether it has the focus on its form.
    bool Focused() const;

    // What the keyboard does to this kind of control; its form asks.
    // The letter that presses it with Alt (the "&" of its caption), or 0.
    virtual char Accelerator() const { return 0; }
    // Enter presses it while it has the focus.
    virtual bool TakesEnter() const { return false; }
    // Enter, or Escape, presses it wherever the focus is on its form.
    virtual bool PressesOnEnter() const { return false; }
    virtual bool PressesOnEscape() const { return false; }
    // Space held down while it has the focus, and let go.
    virtual void SpaceDown() {}
    virtual void SpaceUp() {}
    // Whatever holds it down (the mouse, Space) lets go without acting: its
    // window lost the keyboard, or it or its form was disabled.
    virtual void LetGo() {}
    // Its look depends on which control has the focus (a button's heavy
    // frame): told of every change, not only of its own.
    virtual bool FollowsFocus() const { return false; }

    // Its look, where a backend draws controls itself: painted once here,
    // against the canvas that backend gives (Canvas.h).
    virtual void Paint(TCanvas& /*canvas*/) const {}
    // The pointer, decided here for every backend (TForm::PointerDown and
    // the rest): the left button went down on it, whether it then follows
    // the pointer until the button is let go; dragged in or out meanwhile;
    // let go, inside it or not.
    virtual bool MouseDown() { return false; }
    virtual void MouseDrag(bool /*inside*/) {}
    virtual void MouseUp(bool /*inside*/) {}

    ControlPeer* Peer() const { return peer_.get(); }
    // Creates the native side of this control and of everything in it.
    virtual void CreatePeer(ControlPeer* parentPeer);
    virtual void DestroyPeer();

    // After the form's description has been read.
    virtual void Loaded() {}
    // Scales position and size by M / D, as a form does for a screen whose
    // text is larger or smaller than at design.
    virtual void ScaleBy(int m, int d);

    // Called when the caption or the font changed.
    virtual void TextChanged();

    // The settings every control reads from a description.
    static void AddProperties(PropertyTable& table);

    // How a screen reader sees this control (see AccessibleInfo.h). Every
    // kind states its own role and name.
    virtual TAccessibleRole AccessibleRole() const = 0;
    virtual std::string AccessibleName() const = 0;
    // The text it shows to be read, "" for none.
    virtual std::string AccessibleText() const { return {}; }
    // TAccessibleState bits; by default enabled, visible, showing and
    // focused as its parents and form have them.
    virtual unsigned AccessibleStates() const;
    virtual int AccessibleChildCount() const { return 0; }
    virtual TControl* AccessibleChild(int /*index*/) const { return nullptr; }
    // None by default.
    virtual int AccessibleActionCount() const { return 0; }
    virtual std::string AccessibleActionName(int /*index*/) const { return {}; }
    virtual std::string AccessibleActionDescription(int /*index*/) const { return {}; }
    virtual std::string AccessibleKeyBinding(int /*index*/) const { return {}; }  // "<Alt>x"
    // Whether the action can be done now, as the user could.
    virtual bool AccessibleActionEnabled(int /*index*/) const { return false; }
    virtual void DoAccessibleAction(int /*index*/) {}
    // Takes the focus for the screen reader: false when it cannot now.
    virtual bool AccessibleGrabFocus() { return false; }
    // The `offset`-th character of AccessibleText, relative to the control;
    // none past its end.
    std::optional<TRect> AccessibleCharacterRect(int offset) const;
    // A picture's own rectangle, relative to the control: by default all of it.
    virtual TRect AccessibleImageRect() const { return {0, 0, width_, height_}; }

protected:
    // Itself, for a form.
    virtual TForm* AsForm() { return nullptr; }
    void SetPeer(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }
    void SetVisibleFlag(bool v) { visible_ = v; }
    // The peer's, when there is one.
    void StateChanged();

private:
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::unique_ptr<ControlPeer> peer_;
};

// A control that can hold others and take the focus.
class TWinControl : public TControl {
public:
    static constexpr const char* kClassName = "TWinControl";
    using TControl::TControl;
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = v; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    virtual bool AcceptsControls() const { return false; }

    bool CanFocus() const override;
    void SetFocus();

    void CreatePeer(ControlPeer* parentPeer) override;
    void DestroyPeer() override;
    void ScaleBy(int m, int d) override;
    void TextChanged() override;
    void LetGo() override;

    static void AddProperties(PropertyTable& table);

    int AccessibleChildCount() const override { return static_cast<int>(controls_.size()); }
    TControl* AccessibleChild(int index) const override;
    // A control with asFocusable among its states takes the focus.
    bool AccessibleGrabFocus() override;

protected:
    // `control` leaves this container or one inside it.
    virtual void RemovingControl(TControl* control);

private:
    friend class TControl;
    std::vector<TControl*> controls_;  // not owned: the form owns them
    int tabOrder_ = -1;
    bool tabStop_ = false;
};

// v * m / d, rounded to the nearest, as sizes are scaled.
int MulDiv(int v, int m, int d);

// Removes the "&" marks of a caption: "E&xit" -> "Exit", "&&" -> "&".
std::string StripAccelChars(const std::string& caption);
// The accelerator letter of a caption, or 0.
char AccelChar(const std::string& caption);
// Index in the stripped text of the underlined letter, or -1.
int AccelIndex(const std::string& caption);

}  // namespace vcl
