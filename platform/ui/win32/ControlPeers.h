// The native side of each control other than a form: one child window in
// its parent's. Buttons are BUTTON controls and labels STATIC controls;
// panels and pictures are child windows of the program's own classes,
// painted here.
#pragma once

#include "Window.h"

namespace vcl::win32 {

// The native side of a control other than a form: one child window.
class ChildPeer : public ControlPeer {
public:
    explicit ChildPeer(TControl& control) : control_(control) {}
    virtual HWND Hwnd() const = 0;
    TControl& Control() const { return control_; }
    void BoundsChanged() override;
    void CaptionChanged() override;
    void FocusChanged() override;
    void StateChanged() override;

private:
    TControl& control_;
};

// The window of a control's peer, or null.
HWND HwndOf(const TControl* control);

// What a form and a panel both do for the controls on them.
class ContainerPeer {
public:
    explicit ContainerPeer(TControl& container) : container_(container) {}
    // The window the controls on it are children of.
    virtual HWND Hwnd() const = 0;
    // The answer to a message from a child, or to the background's erasing,
    // or false when it is none of these.
    bool ChildMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result);

protected:
    ~ContainerPeer() = default;

private:
    TControl& container_;
};

// The peer a control's parent gave it: a form's or a panel's.
ContainerPeer& ContainerOf(ControlPeer& parent);

// A control of one of the system's classes: BUTTON or STATIC.
class SystemControlPeer : public ChildPeer {
public:
    SystemControlPeer(TControl& control, const char* cls, DWORD style, HWND parent);
    ~SystemControlPeer() override;
    HWND Hwnd() const override { return hwnd_; }

protected:
    // Routes the control's messages through Subclassed first.
    void Subclass();
    virtual LRESULT Subclassed(UINT msg, WPARAM w, LPARAM l) { return CallOriginal(msg, w, l); }
    LRESULT CallOriginal(UINT msg, WPARAM w, LPARAM l) { return CallWindowProcA(original_, hwnd_, msg, w, l); }
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    WNDPROC original_ = nullptr;
};

// BS_DEFPUSHBUTTON marks the button Enter would press: the focused button,
// or the form's default button while the focus is on no button.
class ButtonPeer : public SystemControlPeer {
public:
    ButtonPeer(TButton& button, HWND parent);
    TButton& Button() const { return button_; }
    void FocusChanged() override;
    void StateChanged() override;

private:
    LRESULT Subclassed(UINT msg, WPARAM w, LPARAM l) override;
    TButton& button_;
};

// One line of text on its container's colour; "&" underlines the next letter
// unless ShowAccelChar is off.
class LabelPeer : public SystemControlPeer {
public:
    LabelPeer(TLabel& label, HWND parent);
    void CaptionChanged() override;

private:
    TLabel& label_;
};

// A raised or lowered bevel around the panel's own colour; the parent of its
// controls. The raised bevel is highlight over shadow, as the class
// library's panels have always been drawn: DrawEdge's BDR_RAISEDINNER.
class PanelPeer : public ChildPeer, public Window, public ContainerPeer {
public:
    PanelPeer(TPanel& panel, HWND parent);
    ~PanelPeer() override;
    HWND Hwnd() const override { return hwnd_; }
    void CaptionChanged() override { InvalidateRect(hwnd_, nullptr, TRUE); }
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override;

private:
    void Paint(HDC dc) const;
    TPanel& panel_;
};

// The picture at its own size from the top-left corner (or centred, or
// stretched), clipped to the control; the rest shows the parent's colour.
class ImagePeer : public ChildPeer, public Window {
public:
    ImagePeer(TImage& image, HWND parent);
    ~ImagePeer() override;
    HWND Hwnd() const override { return hwnd_; }
    void CaptionChanged() override { InvalidateRect(hwnd_, nullptr, TRUE); }
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override;

private:
    void Paint(HDC dc) const;
    TImage& image_;
};

}  // namespace vcl::win32
