/*
 * Stands in for the platform backend in tests: every control or form peer it creates writes
 * readable lines into the backend's `log`, `peers` and `focusChanges` instead of drawing anything.
 * Text is measured from fixed character sizes scaled by font pixel size. The event loop runs the
 * test's queued `steps` one per wait. Picture resources are served from a generated 3 × 2 BMP.
 * CreatePlatformBackend installs it, and Recorder casts Platform() back to it so tests can inspect
 * what was recorded.
 */
#include "RecordingBackend.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Resources.h"
#include "StdCtrls.h"

namespace vcl::testing {
namespace {

// One peer class serves both forms and plain controls. It writes each event as a text line naming
// the control, and counts focus changes per control name.
class Peer : public FormPeer {
public:
    // enabled_ starts as the control's state at creation, so StateChanged logs only an actual
    // change of Enabled afterwards.
    Peer(RecordingBackend& b, TControl& c) : b_(b), c_(c), enabled_(c.Enabled()) {}
    void BoundsChanged() override {}
    void CaptionChanged() override { b_.log.push_back("caption " + c_.Name() + " " + c_.Caption()); }
    void FocusChanged() override { ++b_.focusChanges[c_.Name()]; }
    void Show() override { b_.log.push_back("show " + c_.Name()); }
    void Hide() override { b_.log.push_back("hide " + c_.Name()); }
    // Only a change of Enabled is logged, as "enable X" or "disable X".
    void StateChanged() override {
        if (c_.Enabled() == enabled_) return;
        enabled_ = c_.Enabled();
        b_.log.push_back((enabled_ ? "enable " : "disable ") + c_.Name());
    }
    // A null owner logs nothing.
    void SetModalFor(TForm* owner) override {
        if (owner) b_.log.push_back("modal " + c_.Name() + " for " + owner->Name());
    }
    void ColorsChanged() override { b_.log.push_back("colours " + c_.Name()); }
    const TControl& Control() const { return c_; }

private:
    RecordingBackend& b_;
    TControl& c_;
    bool enabled_;
};

// The "kind name" line goes into `peers` before the peer is built, so creation order is recorded.
std::unique_ptr<ControlPeer> Made(RecordingBackend& b, const char* kind, TControl& c) {
    b.peers.push_back(std::string(kind) + " " + c.Name());
    return std::make_unique<Peer>(b, c);
}

// A w x h, 24-bit bottom-up .bmp, every pixel `rgb`.
std::vector<unsigned char> Bmp(unsigned w, unsigned h, unsigned rgb) {
    std::vector<unsigned char> f;
    auto u16 = [&](unsigned v) { f.push_back(v & 0xFF); f.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    // BMP rows are padded to a multiple of 4 bytes. For w = 3, 9 bytes round up to 12.
    const unsigned rowBytes = (w * 3 + 3) / 4 * 4;
    f.push_back('B');
    f.push_back('M');
    // The file size is the 14-byte file header plus the 40-byte info header plus the pixel rows.
    // For 3 × 2 this is 54 + 24 = 78.
    u32(14 + 40 + h * rowBytes);
    u32(0);
    u32(14 + 40);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    // The six remaining info-header fields, from compression to colour counts, are zero, which
    // means uncompressed.
    for (int i = 0; i < 6; ++i) u32(0);
    for (unsigned row = 0; row < h; ++row) {
        for (unsigned x = 0; x < w; ++x) {
            // Pixels are written blue, green, red, so 0x336699 becomes the bytes 0x99, 0x66, 0x33.
            f.push_back(rgb & 0xFF);
            f.push_back((rgb >> 8) & 0xFF);
            f.push_back((rgb >> 16) & 0xFF);
        }
        for (unsigned pad = w * 3; pad < rowBytes; ++pad) f.push_back(0);
    }
    return f;
}

// TESTPICTURE: 3 x 2 of 0x336699.
const std::vector<unsigned char>& TestPicture() {
    // The picture is built once and kept static, so the spans handed out by PictureResource stay
    // valid.
    static const std::vector<unsigned char> file = Bmp(3, 2, 0x336699);
    return file;
}

}  // namespace

TextExtent RecordingBackend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    const int px = FontPixelSize(font, designPpi, ppi);
    // Both sizes scale by px / 11, multiplying before dividing. For example, 4 characters at px =
    // 22 give 4 × charWidth × 2.
    return {static_cast<int>(text.size()) * charWidth * px / 11, textHeight * px / 11};
}

std::unique_ptr<FormPeer> RecordingBackend::CreateFormPeer(TForm& form, FormPeer* owner) {
    std::string line = "TForm " + form.Name();
    // The cast assumes the owner peer was made by this backend.
    if (owner) line += " owned by " + static_cast<Peer*>(owner)->Control().Name();
    peers.push_back(line);
    return std::make_unique<Peer>(*this, form);
}

namespace {
// "TButton" for a vcl::TButton.
std::string KindName(const TControl& c) {
    int status = 0;
    // If demangling fails, the mangled name is used instead. `free` on a null result does nothing.
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    // The namespace is stripped: "vcl::TButton" becomes "TButton".
    const std::size_t colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}
}  // namespace

std::unique_ptr<ControlPeer> RecordingBackend::CreatePeer(TControl& c, ControlPeer&) {
    return Made(*this, KindName(c).c_str(), c);
}

void RecordingBackend::WaitAndDispatch() {
    // A test whose loop would wait for ever fails instead.
    if (steps.empty()) throw std::logic_error("event loop waited with no scripted step");
    // The step is moved out and popped before it runs, so it may queue further steps itself.
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
}

void RecordingBackend::ShowErrorBox(const std::string& title, const std::string& text) {
    log.push_back("error " + title + ": " + text);
}

std::span<const unsigned char> RecordingBackend::PictureResource(std::string_view name) {
    ++pictureReads;
    if (name == "TESTPICTURE") return TestPicture();
    // The same picture as a BITMAP resource holds it: no file header.
    if (name == "TESTDIB") return std::span(TestPicture()).subspan(14);
    return res::Find(name);
}

// A reference dynamic_cast throws std::bad_cast if the platform is a different backend.
RecordingBackend& Recorder() { return dynamic_cast<RecordingBackend&>(Platform()); }

}  // namespace vcl::testing

namespace vcl {
std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<testing::RecordingBackend>(); }
}  // namespace vcl
