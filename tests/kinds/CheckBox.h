// A check box: a kind that lives outside the class library, registered
// beside its class like the library's own, painted by the core's canvas on
// the backends that draw their controls.
#pragma once

#include "Controls.h"

namespace kinds {

class TCheckBox : public vcl::TWinControl {
public:
    static constexpr const char* kClassName = "TCheckBox";
    explicit TCheckBox(vcl::TComponent* owner);

    // Set from code or a description it runs no OnClick: only the user's
    // toggle does.
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    // Held down by the mouse or by Space: its box drawn pressed.
    bool Pressed() const { return pressed_; }
    void SetPressed(bool v);

    // Toggles, then runs OnClick, which thus sees the new state. Nothing
    // when it takes no input.
    void Click() override;
    char Accelerator() const override { return vcl::AccelChar(Caption()); }
    // Enter goes to the form's default button, as from a label.
    bool TakesEnter() const override { return false; }
    void SpaceDown() override { SetPressed(true); }
    void SpaceUp() override;
    void LetGo() override { SetPressed(false); }
    bool MouseDown() override;
    void MouseDrag(bool inside) override;
    void MouseUp(bool inside) override;
    void Paint(vcl::TCanvas& canvas) const override;

    vcl::TAccessibleRole AccessibleRole() const override { return vcl::TAccessibleRole::CheckBox; }
    std::string AccessibleName() const override { return vcl::StripAccelChars(Caption()); }
    unsigned AccessibleStates() const override;
    int AccessibleActionCount() const override { return 1; }
    std::string AccessibleActionName(int index) const override { return index == 0 ? "click" : ""; }
    std::string AccessibleActionDescription(int index) const override;
    std::string AccessibleKeyBinding(int index) const override;
    bool AccessibleActionEnabled(int index) const override;
    void DoAccessibleAction(int index) override;

    static const vcl::PropertyTable& Properties();

private:
    bool checked_ = false;
    bool pressed_ = false;
};

}  // namespace kinds
