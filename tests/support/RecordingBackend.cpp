#include "RecordingBackend.h"

#include <stdexcept>

#include "ExtCtrls.h"
#include "Forms.h"

namespace vcl::testing {
namespace {

class Peer : public FormPeer {
public:
    Peer(RecordingBackend& b, TControl& c) : b_(b), c_(c) {}
    void BoundsChanged() override {}
    void CaptionChanged() override { b_.log.push_back("caption " + c_.Name() + " " + c_.Caption()); }
    void FocusChanged() override {}
    void Show() override { b_.log.push_back("show " + c_.Name()); }
    void Hide() override { b_.log.push_back("hide " + c_.Name()); }
    void EnabledChanged() override {
        b_.log.push_back((c_.Enabled() ? "enable " : "disable ") + c_.Name());
    }
    void SetModalFor(TForm* owner) override {
        if (owner) b_.log.push_back("modal " + c_.Name() + " for " + owner->Name());
    }

private:
    RecordingBackend& b_;
    TControl& c_;
};

}  // namespace

TextExtent RecordingBackend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    const int px = FontPixelSize(font, designPpi, ppi);
    return {static_cast<int>(text.size()) * charWidth * px / 11, textHeight * px / 11};
}

std::unique_ptr<FormPeer> RecordingBackend::CreateFormPeer(TForm& form) {
    return std::make_unique<Peer>(*this, form);
}

std::unique_ptr<ControlPeer> RecordingBackend::CreateControlPeer(TControl& control, ControlPeer&) {
    return std::make_unique<Peer>(*this, control);
}

void RecordingBackend::WaitAndDispatch() {
    // A test whose loop would wait for ever fails instead.
    if (steps.empty()) throw std::logic_error("event loop waited with no scripted step");
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
}

void RecordingBackend::ShowErrorBox(const std::string& title, const std::string& text) {
    log.push_back("error " + title + ": " + text);
}

std::shared_ptr<const TBitmap> RecordingBackend::LoadPicture(std::string_view name) {
    if (name != "TESTPICTURE") return nullptr;
    auto bmp = std::make_shared<TBitmap>();
    bmp->Width = 3;
    bmp->Height = 2;
    bmp->BitsPerPixel = 24;
    bmp->Pixels.assign(6, 0xFF336699u);
    return bmp;
}

RecordingBackend& Recorder() { return dynamic_cast<RecordingBackend&>(Platform()); }

}  // namespace vcl::testing

namespace vcl {
std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<testing::RecordingBackend>(); }
}  // namespace vcl
