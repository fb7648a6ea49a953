// The native side of a form: an FLTK window whose X window is made here,
// unmapped, so that every hint is in place and the frame is known before
// the window manager first sees it.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "Backend.h"
#include "Graphics.h"
#include "Peers.h"
#include "x11/WindowManager.h"

namespace vcl::fltk {

class FormWidget;

class FormPeer : public vcl::FormPeer, public ContainerPeer {
public:
    // `owner`: the main form's peer, whose window leads the group.
    FormPeer(TForm& form, FormPeer* owner);
    ~FormPeer() override;

    Fl_Group& Group() override;
    FormWidget& Widget() const { return *window_; }

    void BoundsChanged() override {}
    void CaptionChanged() override;
    void FocusChanged() override {}
    void SetModalFor(TForm* owner) override;
    void ColorsChanged() override;
    void StateChanged() override;
    void Show() override;
    void Hide() override;

    // Makes the X window, unmapped, with every hint, and asks the window
    // manager for its frame, so that the answer may come before the form
    // is shown.
    void Prepare();
    // The window has been painted: what can wait for that follows.
    void Painted();
    // Makes the widget's place on the root current where no event told it
    // since the window last moved (a round trip then).
    void UpdatePosition();

    // Asks what placing the first window needs to know of the screen, in
    // two steps with a round trip between them, so that it has come when
    // the window is made.
    static void AskScreenAhead(Display* d);

    // Brings the innermost modal window forward.
    static void ActivateTopModal();
    // What the forms' X windows learn from the server before FLTK sees it
    // (an Fl::add_system_handler).
    static int SystemEvent(void* event, void* data);
    // Whether the X window was one of ours that another client destroyed.
    static bool Gone(unsigned long xid);

private:
    // The peer of a shown form's X window, or null.
    static FormPeer* Of(::Window xid);
    // Places the window for a frame `f`: its outer rectangle by the form's
    // rule in the area it is shown on.
    void Place(const x11::Frame& f);
    void Mapped();
    void Configured(const XConfigureEvent& e);
    void Reparented(const XReparentEvent& e);
    void FrameExtentsChanged();
    void Destroyed();
    static void AfterFirstPainting(void* peer);
    // Creates and maps the X window, centred or at its design place.
    void Realize();
    // Everything the window manager reads but the place and size.
    void SetHints(::Window xid);
    // The X window of a form's peer, or 0 while it is not shown.
    static ::Window ShownXid(const FormPeer* peer);

    TForm& form_;
    FormPeer* owner_;
    FormWidget* window_;
    TForm* modalFor_ = nullptr;
    std::string caption_;  // FLTK keeps the pointer
    TRect area_;                // the screen, or the monitor it is centred on
    ::Window prepared_ = 0;      // made by Prepare, not shown yet
    TForm* hintedModalFor_ = nullptr;  // modalFor_ when its hints were set
    bool reparented_ = false;   // a window manager framed it
    bool positionKnown_ = true;  // the widget's place on the root is the window's
    bool frameUnknown_ = false;  // mapped before the manager told its frame
    bool iconsPending_ = false;  // the X window has no icons yet
};

}  // namespace vcl::fltk
