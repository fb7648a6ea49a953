// Standard controls: labels and push buttons.
#pragma once

#include "Controls.h"

namespace vcl {

class TCanvas;

// A line of text that takes no focus. With AutoSize on it takes the size of
// its caption.
class TLabel : public TControl {
public:
    static constexpr const char* kClassName = "TLabel";
    explicit TLabel(TComponent* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    // The text as shown: without "&" marks when ShowAccelChar is on.
    std::string DisplayText() const;
    // Its look, for a backend that draws it.
    void Paint(TCanvas& canvas) const override;

    void Loaded() override { AdjustBounds(); }
    void TextChanged() override;

    // Read as the text it shows.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Label; }
    std::string AccessibleName() const override { return DisplayText(); }
    std::string AccessibleText() const override { return DisplayText(); }

    static const PropertyTable& Properties();

protected:

private:
    void AdjustBounds();
    bool autoSize_ = true;
    bool showAccelChar_ = true;
};

class TButton : public TWinControl {
public:
    static constexpr const char* kClassName = "TButton";
    explicit TButton(TComponent* owner);

    // Enter presses the default button wherever the focus is on its form,
    // unless the focus is on another button.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    // Escape presses the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult v) { modalResult_ = v; }

    // Drawn with the heavy frame: it is the button Enter would press.
    bool Active() const;
    // Held down by the mouse or by Space: drawn pushed in.
    bool Pressed() const { return pressed_; }
    void SetPressed(bool v);
    // Its look, for a backend that draws it.
    void Paint(TCanvas& canvas) const override;

    void Click() override;
    char Accelerator() const override { return AccelChar(Caption()); }
    bool TakesEnter() const override { return true; }
    bool PressesOnEnter() const override { return default_; }
    bool PressesOnEscape() const override { return cancel_; }
    // Space presses it as a click does: down, then up over it.
    void SpaceDown() override { SetPressed(true); }
    void SpaceUp() override;
    void LetGo() override { SetPressed(false); }
    bool MouseDown() override;
    void MouseDrag(bool inside) override;
    void MouseUp(bool inside) override;
    bool FollowsFocus() const override { return true; }

    // Named without the "&" marks; focusable; one action, "click", bound
    // to Alt and the accelerator letter.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::PushButton; }
    std::string AccessibleName() const override { return StripAccelChars(Caption()); }
    unsigned AccessibleStates() const override;
    int AccessibleActionCount() const override { return 1; }
    std::string AccessibleActionName(int index) const override;
    std::string AccessibleActionDescription(int index) const override;
    std::string AccessibleKeyBinding(int index) const override;
    // Shown, and not behind a modal window.
    bool AccessibleActionEnabled(int index) const override;
    void DoAccessibleAction(int index) override;

    static const PropertyTable& Properties();

protected:

private:
    bool default_ = false;
    bool cancel_ = false;
    bool pressed_ = false;
    TModalResult modalResult_ = mrNone;
};

}  // namespace vcl
