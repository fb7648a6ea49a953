// Forms and the application object.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"

namespace vcl {

class PublishedTable;

enum TPosition { poDesigned, poScreenCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

// A top-level window built from its description. Derived classes publish
// their controls and handlers (see Published.h) and are created through
// TApplication::CreateForm.
class TForm : public TWinControl {
public:
    static constexpr const char* kClassName = "TForm";
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TPosition Position() const { return position_; }
    void SetPosition(TPosition v) { position_ = v; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle v) { borderStyle_ = v; }
    unsigned BorderIcons() const { return borderIcons_; }  // TBorderIcon bits
    void SetBorderIcons(unsigned v) { borderIcons_ = v; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
    // The text's height at design, and on the screen the form is on now:
    // their ratio is the form's scale.
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int v) { textHeight_ = designTextHeight_ = v; }
    int DesignTextHeight() const { return designTextHeight_; }

    // Width and Height are the outer bounds, frame and caption included.
    // A form may give its client area instead; the last one set holds.
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    bool SizeIsClient() const { return sizeIsClient_; }

    TNotifyEvent OnCreate;

    void Show();
    void Hide();
    // Shows the form, keeps input from every other form and runs the event
    // loop until ModalResult is set; then hides the form and returns it.
    TModalResult ShowModal();
    // On a modal form: ModalResult = mrCancel. Otherwise hides the form; on
    // the main form, terminates the application.
    void Close();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult v);
    bool Modal() const { return modal_; }

    // The control with the focus on this form, or null.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Tells the peer of every control whose look follows the focus that the
    // control Enter would press may have changed.
    void ButtonsChanged();
    // The next control in tab order after `from`, forward or back, wrapping.
    TWinControl* FindNextControl(TWinControl* from, bool forward, bool tabStopsOnly) const;
    // A dialog or a frame, named by its caption as it is.
    TAccessibleRole AccessibleRole() const override;
    std::string AccessibleName() const override { return Caption(); }
    unsigned AccessibleStates() const override;

    // Reads the description: called by CreateForm.
    void Load(const PublishedTable& table);
    bool Loading() const { return loading_; }
    void Loaded() override;
    void ScaleBy(int m, int d) override;
    bool AcceptsControls() const override { return true; }

    static const PropertyTable& Properties();

    // ------------------------------------------------------------------
    // For the backends: what a window of this form offers, where it goes,
    // and what the window system tells the form. A backend translates
    // these answers; it decides none of them itself.

    // The frame's parts and what the user may do with the window, decided
    // here once for every backend from BorderStyle and BorderIcons.
    struct FrameRules {
        bool Border = false;      // a frame at all (bsNone has none)
        bool Title = false;       // a caption bar with the title
        bool Resizable = false;   // the frame can be dragged to resize
        bool Movable = false;     // the user can move the window
        bool SystemMenu = false;  // the window menu, and with it the close box
        bool Close = false;
        bool Minimize = false;
        bool Maximize = false;
    };
    FrameRules WindowFrame() const;
    // Whether window managers should treat the window as a dialog: shown
    // modally, or with a fixed or dialog frame; never the main form.
    bool IsDialog() const;
    // Where the window's outer top-left corner goes in `area` (a screen,
    // a monitor or a work area) for an outer size of w x h: centred for
    // poScreenCenter, else the design place; then moved inside the area as
    // far as it fits, the top-left corner first, so the caption stays
    // reachable.
    TPoint PlaceIn(const TRect& area, int w, int h) const;

    FormPeer* FormPeerPtr() const;
    void HandleNeeded();
    // The frame the window manager or system adds, learnt when shown.
    void SetFrame(int left, int top, int right, int bottom);
    // The window system placed or sized the window: its outer bounds. The
    // form keeps giving its size the way its description did (outer or
    // client), unlike SetBounds.
    void WindowBoundsChanged(int left, int top, int width, int height);
    // The form is now on a screen of another density (moved to another
    // monitor): its text is measured again and the form scaled by the change
    // of its height, as at loading; labels take their text's new size and
    // every control shows its text in the font for the new screen.
    void ScreenChanged();
    // Keyboard handling shared by every backend: keys as the core's virtual
    // keys (VK_SPACE included: a backend hands Space to the core, down and
    // up), letters as typed. Each returns whether the key was taken.
    bool DialogKey(int key, bool shift, bool alt);
    bool DialogKeyUp(int key);
    bool DialogChar(char c, bool alt);
    // The window manager or the system asks to close the window.
    void CloseRequested();
    // Whether the window has the keyboard focus; losing it lets go of a key
    // held down there without acting.
    bool WindowActive() const { return windowActive_; }
    void SetWindowActive(bool v);
    // What only the backend knows, told as it happens: that the window was
    // painted, and each key before anything acts on it (true: the
    // accessibility observer took it, and the backend does not act on it).
    void Painted();
    bool PreviewKey(bool press);
    void LetGo() override;
    // The pointer on the client area as the backend saw it, in the form's
    // pixels: the left button down and up, each move, the pointer gone.
    // The control under it decides what a press does (TControl::MouseDown);
    // one that takes the press follows the pointer until the button is let
    // go. A disabled form takes none of it.
    void PointerDown(int x, int y);
    void PointerMove(int x, int y);
    void PointerUp(int x, int y);
    void PointerLeave();
    // The deepest visible control at (x, y) of the client area, the last
    // made on top; null on the form itself.
    TControl* ControlAt(int x, int y) const;

protected:
    TForm* AsForm() override { return this; }
    void RemovingControl(TControl* control) override;

private:
    void DoCreate();
    // Scales the form when its text is now taller or shorter than TextHeight.
    void ScaleToText();
    // The control Enter or Escape presses, or null.
    TControl* PressedBy(int key) const;
    TPosition position_ = poDesigned;
    TFormBorderStyle borderStyle_ = bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    int designTextHeight_ = 13;
    int clientWidth_ = 0, clientHeight_ = 0;
    int frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
    bool sizeIsClient_ = false;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    TWinControl* activeControl_ = nullptr;
    TWinControl* spaceDown_ = nullptr;  // Space went down on it
    TControl* captured_ = nullptr;      // the left button went down on it
    bool loading_ = false;
    bool windowActive_ = false;

    friend class TApplication;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Connects to the display. Without one, says so on stderr and ends the
    // process with status 1.
    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Creates a form owned by the application, stores it in `reference`
    // before its OnCreate runs, and makes the first one the main form.
    template <class F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>(nullptr);
        reference = form.get();
        AddForm(std::move(form), F::Published());
    }

    TForm* MainForm() const { return mainForm_; }
    const std::vector<TForm*>& Forms() const { return forms_; }

    // Shows the main form and dispatches events until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Reports the exception being handled in a message box and goes on.
    void HandleException() noexcept;
    void ShowException(const std::string& message) noexcept;

    // The scheme the system colours come in where a backend draws the
    // controls itself, set from the desktop's settings (on Linux by
    // desk::DesktopLook). The one place a form's peer asks: it hands the
    // scheme to the canvas it paints on.
    TColorScheme ColorScheme() const { return colorScheme_; }
    void SetColorScheme(TColorScheme scheme);
    // The system colours changed (the scheme, or the system's own table):
    // every form with a window repaints in them, at once.
    void SystemColorsChanged();

    // Modal showing: disables every enabled form but `modal`, and gives
    // them back. Returns what it disabled.
    std::vector<TForm*> DisableFormsFor(TForm* modal);
    void EnableForms(const std::vector<TForm*>& forms);

private:
    void AddForm(std::unique_ptr<TForm> form, const PublishedTable& table);
    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    TColorScheme colorScheme_ = TColorScheme::Light;
    bool terminated_ = false;
};

// The one application object of the process.
extern TApplication* const Application;

// An error message as reported: a full stop is appended when the last
// character sorts after '.'.
std::string ErrorText(const std::string& message);

}  // namespace vcl
