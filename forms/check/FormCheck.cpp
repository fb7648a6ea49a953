// formcheck STAMP [PICTURE...]: reads every form description of the program
// the way the program does at start-up, against a backend with no display,
// and fails the build on the first name, kind or setting the reader does
// not know (printed as FILE:LINE: what). PICTURE names the picture resources
// the program has. On success it writes STAMP.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "Backend.h"
#include "FormReader.h"
#include "Published.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

std::set<std::string, std::less<>> pictures;

// Enough of a backend for reading: fixed text metrics (the design's, so
// nothing is scaled) and the resources named on the command line.
class CheckBackend final : public vcl::Backend {
public:
    void Open() override {}
    int ScreenPixelsPerInch() override { return 96; }
    vcl::TextExtent MeasureText(const vcl::TFont&, int, std::string_view text) override {
        return {static_cast<int>(text.size()) * 6, 13};
    }
    std::unique_ptr<vcl::FormPeer> CreateFormPeer(vcl::TForm&, vcl::FormPeer*) override { return nullptr; }
    std::unique_ptr<vcl::ControlPeer> CreatePeer(vcl::TControl&, vcl::ControlPeer&) override { return nullptr; }
    void WaitAndDispatch() override {}
    void Wake() override {}
    void ShowErrorBox(const std::string&, const std::string&) override {}
    std::span<const unsigned char> PictureResource(std::string_view name) override {
        static const unsigned char present[] = {0};
        return pictures.count(name) ? std::span<const unsigned char>(present) : std::span<const unsigned char>();
    }
};

template <class F>
bool Check(const char* unit) {
    F form(nullptr);
    try {
        vcl::ReadForm(form, F::Published());
        return true;
    } catch (const vcl::EFormError& e) {
        std::fprintf(stderr, "formcheck: %s (%s)\n", e.Message().c_str(), unit);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formcheck: %s: %s\n", unit, e.what());
    }
    return false;
}

}  // namespace

namespace vcl {
std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<CheckBackend>(); }
}  // namespace vcl

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: formcheck STAMP [PICTURE...]\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) pictures.insert(argv[i]);
    // Every form of the program, as the entry creates them.
    const bool ok = Check<TFormYeartally>("Unit1") & Check<TFormAboutBox>("Unit2");
    if (!ok) return 1;
    std::ofstream(argv[1]) << "checked\n";
    return 0;
}
