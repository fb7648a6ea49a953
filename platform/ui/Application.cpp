/*
 * Holds the one application object. Initialize opens the backend. AddForm loads and creates each
 * form and makes the first one the main form. Run shows that form and dispatches events until
 * Terminate sets the flag and wakes the loop. Errors reach the user through ShowException, and go
 * to stderr when the box cannot be shown.
 */
#include <cstdio>
#include <cstdlib>

#include "Backend.h"
#include "Forms.h"

namespace vcl {

namespace {
TApplication& TheApplication() {
    static TApplication app;
    return app;
}
}  // namespace

TApplication* const Application = &TheApplication();

std::string ErrorText(const std::string& message) {
    // Adds a full stop unless the last byte is at or below '.'. So "Disk full" becomes "Disk
    // full." while "Done!" stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
    try {
        Platform().Open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
}

void TApplication::AddForm(std::unique_ptr<TForm> form, const PublishedTable& table) {
    TForm* f = form.get();
    InsertComponent(std::move(form));
    forms_.push_back(f);
    try {
        f->Load(table);
    } catch (const std::exception& e) {
        // A description that does not fit its class is a fault of the build.
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
    f->DoCreate();
    if (!mainForm_) mainForm_ = f;
    Platform().FormCreated(*f);
}

void TApplication::Terminate() {
    terminated_ = true;
    // Without Wake a blocked WaitAndDispatch would not return, and the loop would not see
    // terminated_ until some other event came.
    Platform().Wake();
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    while (!terminated_) Platform().WaitAndDispatch();
}

void TApplication::HandleException() noexcept {
    try {
        // Rethrows the exception in flight, so this must be called from inside a catch block; with
        // no active exception, throw calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
}

void TApplication::ShowException(const std::string& message) noexcept {
    const std::string text = ErrorText(message);
    try {
        Platform().ShowErrorBox(title_, text);
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    }
}

void TApplication::SetColorScheme(TColorScheme scheme) {
    if (scheme == colorScheme_) return;
    colorScheme_ = scheme;
    SystemColorsChanged();
}

void TApplication::SystemColorsChanged() {
    for (TForm* f : forms_)
        if (auto* peer = static_cast<FormPeer*>(f->Peer())) peer->ColorsChanged();
}

// Only forms enabled now are disabled and returned, so EnableForms restores exactly those and
// leaves already disabled forms disabled.
std::vector<TForm*> TApplication::DisableFormsFor(TForm* modal) {
    std::vector<TForm*> disabled;
    for (TForm* f : forms_)
        if (f != modal && f->Enabled()) {
            f->SetEnabled(false);
            disabled.push_back(f);
        }
    return disabled;
}

void TApplication::EnableForms(const std::vector<TForm*>& forms) {
    for (TForm* f : forms) f->SetEnabled(true);
}

}  // namespace vcl
