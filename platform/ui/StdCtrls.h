// Standard controls: labels and push buttons.
#pragma once

#include "Controls.h"

namespace vcl {

class TCanvas;
struct TPaintState;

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
    // Its look, for a backend that draws it (Look.cpp).
    void Paint(TCanvas& canvas) const;

    void Loaded() override { AdjustBounds(); }
    void TextChanged() override;

    static const PropertyTable& Properties();

protected:
    std::unique_ptr<ControlPeer> MakePeer(Backend& backend, ControlPeer& parent) override;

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
    // Its look, for a backend that draws it (Look.cpp).
    void Paint(TCanvas& canvas, const TPaintState& state) const;

    void Click() override;

    static const PropertyTable& Properties();

protected:
    std::unique_ptr<ControlPeer> MakePeer(Backend& backend, ControlPeer& parent) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

}  // namespace vcl
