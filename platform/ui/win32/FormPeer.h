// The native side of a form: a top-level window of the program's own
// class, which carries MAINICON, so every form shows the application icon
// and none sets its own. The main form is the task-bar window; the other
// forms are owned by it.
#pragma once

#include "ControlPeers.h"
#include "Window.h"

namespace vcl::win32 {

class FormPeer : public vcl::FormPeer, public Window, public ContainerPeer {
public:
    // `owner`: the main form's peer, null for the main form.
    FormPeer(TForm& form, vcl::FormPeer* owner);
    ~FormPeer() override;

    TForm& Form() const { return form_; }
    HWND Hwnd() const override { return hwnd_; }
    // The pixels per inch of the monitor the window is on.
    int Ppi() const { return ppi_; }

    void BoundsChanged() override;
    void CaptionChanged() override { SetWindowTextA(hwnd_, form_.Caption().c_str()); }
    void FocusChanged() override {}
    void Show() override;
    void Hide() override;
    void StateChanged() override;
    void SetModalFor(TForm* owner) override;
    void ColorsChanged() override;

    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override;

private:
    // Tells the core the frame the system adds at the window's density.
    void UpdateFrame();
    // Moved to a monitor of `ppi` pixels per inch: the form scaled and its
    // text in the fonts for that screen, the window at `suggested`, the
    // system's own scaling of its bounds (null: where the form puts it).
    void ChangeDensity(int ppi, const RECT* suggested);
    // Moves the window's outer top-left corner to (x, y) at the form's size.
    void Place(int x, int y);
    void FocusActiveControl();

    TForm& form_;
    HWND owner_;  // the main form's window, or null
    DWORD style_ = 0, exStyle_ = 0;
    int ppi_;
    bool syncing_ = false;
};

// The form whose window, or a window in it, a message is for; or null.
FormPeer* FormPeerOf(HWND hwnd);

}  // namespace vcl::win32
