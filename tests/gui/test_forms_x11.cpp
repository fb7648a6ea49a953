// The program's forms with the real backend on a real X server: the
// captions that FormCreate writes for given clock readings, and the layout
// the screen's fonts give.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backend.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>

#include <new>

#include "fltk/FltkCanvas.h"

using namespace vcl;

namespace {

// The real backend, with error boxes recorded instead of shown.
class Observed : public Backend {
public:
    std::unique_ptr<Backend> real = CreatePlatformBackend();
    std::vector<std::string> errors;
    void Open() override { real->Open(); }
    int ScreenPixelsPerInch() override { return real->ScreenPixelsPerInch(); }
    TextExtent MeasureText(const TFont& f, int ppi, std::string_view t) override { return real->MeasureText(f, ppi, t); }
    std::unique_ptr<FormPeer> CreateFormPeer(TForm& f, FormPeer* o) override { return real->CreateFormPeer(f, o); }
    std::unique_ptr<ControlPeer> CreatePeer(TControl& c, ControlPeer& p) override { return real->CreatePeer(c, p); }
    void WaitAndDispatch() override { real->WaitAndDispatch(); }
    void Wake() override { real->Wake(); }
    void ShowErrorBox(const std::string& title, const std::string& text) override { errors.push_back(title + ": " + text); }
    std::span<const unsigned char> PictureResource(std::string_view n) override { return real->PictureResource(n); }
};

Observed* observed = nullptr;

// Creates the main window with the clock at a given UTC instant.
TFormYeartally* CreateAt(std::int64_t sec, std::int32_t nsec = 0) {
    rtl::SetClockSource([=] { return rtl::Instant{sec, nsec}; });
    Application->CreateForm(FormYeartally);
    rtl::SetClockSource(nullptr);
    return FormYeartally;
}

}  // namespace

TEST(MainWindow, CaptionsForGivenDays) {
    struct Case { std::time_t sec; long nsec; const char* date; const char* number; };
    const Case cases[] = {
        {1799150400, 0, "Today's Date:  1 / 5 / 2027", "Yeartally:  5"},           // 2027-01-05 12:00
        {1798156800, 0, "Today's Date:  12 / 25 / 2026", "Yeartally:  359"},       // 2026-12-25 00:00
        {1798761600, 0, "Today's Date:  1 / 1 / 2027", "Yeartally:  1"},           // 2027-01-01 00:00:00.000
        {1735689599, 999000000, "Today's Date:  12 / 31 / 2024", "Yeartally:  366"},  // 23:59:59.999, leap year
        {1767225599, 999000000, "Today's Date:  12 / 31 / 2025", "Yeartally:  365"},
        {1709164800, 0, "Today's Date:  2 / 29 / 2024", "Yeartally:  60"},
        {1740787200, 0, "Today's Date:  3 / 1 / 2025", "Yeartally:  60"},
        {253402300799, 999000000, "Today's Date:  12 / 31 / 9999", "Yeartally:  365"},
    };
    for (const Case& c : cases) {
        TFormYeartally* f = CreateAt(c.sec, c.nsec);
        EXPECT_EQ(f->LabelDate->Caption(), c.date) << c.sec;
        EXPECT_EQ(f->LabelYeartally->Caption(), c.number) << c.sec;
    }
    EXPECT_TRUE(observed->errors.empty());
}

TEST(MainWindow, ClockBeyondYear9999KeepsTheDesignCaptions) {
    observed->errors.clear();
    TFormYeartally* f = CreateAt(253402300800);  // 10000-01-01 00:00 UTC
    EXPECT_EQ(f->LabelDate->Caption(), "Today's Date:");
    EXPECT_EQ(f->LabelYeartally->Caption(), "Yeartally:");
    ASSERT_EQ(observed->errors.size(), 1u);
    EXPECT_EQ(observed->errors[0], "Yeartally: Invalid argument to date encode.");
}

// The design's text height is 13; a screen whose text is taller or shorter
// gets the window scaled in proportion (exactly 1 with Liberation Sans at
// 96 dpi), and no text is clipped.
int Scaled(int v) {
    const int th = Platform().MeasureText(FormYeartally->Font(), 96, "0").Height;
    return (v * th + 6) / 13;
}

TEST(MainWindow, LayoutOnThisScreen) {
    TFormYeartally* f = CreateAt(1798156800);  // 12 / 25 / 2026: a long date line
    if (Platform().ScreenPixelsPerInch() == 96) {
        EXPECT_EQ(Platform().MeasureText(f->Font(), 96, "0").Height, 13) << "the fallback font's text height";
    }
    f->Show();
    EXPECT_EQ(f->Width(), Scaled(262));
    EXPECT_EQ(f->Height(), Scaled(142));
    EXPECT_EQ(f->ButtonExit->Width(), Scaled(75));
    for (TLabel* l : {f->LabelDate, f->LabelYeartally}) {
        const TextExtent e = Platform().MeasureText(l->Font(), 96, l->Caption());
        EXPECT_EQ(l->Width(), e.Width) << l->Name();
        EXPECT_EQ(l->Height(), e.Height) << l->Name();
        EXPECT_LE(l->Left() + l->Width(), f->ClientWidth()) << l->Name() << " clipped";
    }
    EXPECT_LE(f->LabelDate->Top() + f->LabelDate->Height(), f->LabelYeartally->Top());
    EXPECT_LE(f->LabelYeartally->Top() + f->LabelYeartally->Height(), f->ButtonExit->Top());
    EXPECT_EQ(f->ActiveControl(), f->ButtonExit);
    f->Hide();
}

// The local date, not UTC's: fourteen hours ahead it is already tomorrow.
TEST(MainWindow, CaptionsInTheLocalTimeZone) {
    setenv("TZ", "XST-14", 1);
    tzset();
    TFormYeartally* f = CreateAt(1799150400);  // 2027-01-05 12:00 UTC
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(f->LabelDate->Caption(), "Today's Date:  1 / 6 / 2027");
    EXPECT_EQ(f->LabelYeartally->Caption(), "Yeartally:  6");
}

// Under a faked clock (libfaketime), the captions the real clock gives.
TEST(MainWindow, CaptionsFromTheSystemClock) {
    const char* date = std::getenv("YT_EXPECT_DATE");
    const char* number = std::getenv("YT_EXPECT_DAY");
    if (!date || !number) GTEST_SKIP() << "runs under a faked clock only";
    Application->CreateForm(FormYeartally);
    EXPECT_EQ(FormYeartally->LabelDate->Caption(), std::string("Today's Date:  ") + date);
    EXPECT_EQ(FormYeartally->LabelYeartally->Caption(), std::string("Yeartally:  ") + number);
}

TEST(AboutBox, ItsDescriptionPictureAndLayout) {
    Application->CreateForm(FormAboutBox);
    TFormAboutBox* a = FormAboutBox;
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(a->Caption(), "About Yeartally v 1.0");
    // The picture at its own size times the form's scale.
    const auto& picture = a->Image1->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, Scaled(306));
    EXPECT_EQ(picture->Height, Scaled(142));
    EXPECT_EQ(picture->BitsPerPixel, 24);
    EXPECT_EQ(a->Image1->PictureRect(), (TRect{0, 0, Scaled(306), Scaled(142)}));
    if (Scaled(306) != 306) {
        // Drawn for the form's scale, not the 96-dpi bitmap resized: the
        // drawing at that scale, and on average far from a blow-up.
        const int th = Platform().MeasureText(FormYeartally->Font(), 96, "0").Height;
        const auto drawn = DrawPicture("ABOUTPICTURE", th, 13);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(picture->Pixels == drawn->Pixels) << "not the drawing at " << th << "/13";
        const auto base = LoadPicture("ABOUTPICTURE");
        const auto blownUp = ResizePicture(*base, picture->Width, picture->Height);
        double sum = 0;
        for (std::size_t i = 0; i < picture->Pixels.size(); ++i)
            for (int shift : {0, 8, 16})
                sum += std::abs(int(picture->Pixels[i] >> shift & 0xFF) - int(blownUp->Pixels[i] >> shift & 0xFF));
        std::printf("picture %dx%d, drawn at %d/13: %.2f from the blow-up\n", picture->Width, picture->Height, th,
                    sum / (3.0 * picture->Pixels.size()));
    }
    EXPECT_EQ(a->LabelAuthorEmail->Caption().rfind("Comments? Suggestions?  E-mail me at:  ", 0), 0u);
    EXPECT_GT(a->LabelAuthorEmail->Caption().size(), 40u);
    EXPECT_EQ(a->ClientWidth(), Scaled(402));
    for (TLabel* l : {a->LabelAboutAuthor, a->LabelAuthorEmail}) {
        EXPECT_EQ(l->Parent(), a->PanelAboutAuthor);
        EXPECT_LE(l->Left() + l->Width(), a->PanelAboutAuthor->Width() - 2) << l->Name() << " clipped";
        EXPECT_LE(l->Top() + l->Height(), a->PanelAboutAuthor->Height() - 2) << l->Name() << " clipped";
    }
}

TEST(AboutBox, ShowModalReturnsCancelAfterOk) {
    TFormAboutBox* a = FormAboutBox;
    ASSERT_NE(a, nullptr);
    for (int round = 0; round < 2; ++round) {
        Fl::add_timeout(0.2, [](void*) {
            EXPECT_TRUE(FormAboutBox->Visible());
            EXPECT_EQ(FormAboutBox->ActiveControl(), FormAboutBox->ButtonOk);
            FormAboutBox->ButtonOk->Click();
        });
        EXPECT_EQ(a->ShowModal(), mrCancel);
        EXPECT_FALSE(a->Visible());
        EXPECT_EQ(FormAboutBox, a);  // the same instance every time
    }
}

// What a launcher passed is the program's alone: a process it started would
// otherwise end the launch's feedback a second time.
TEST(Launch, StartupIdLeavesTheEnvironment) {
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
}

// The converted picture a widget keeps is another picture's no more once
// that one is gone, though the new one lies at the very address.
TEST(Pictures, ACachedConversionIsNotTakenForAPictureAtTheSameAddress) {
    fltk::RgbPicture cache;
    alignas(TBitmap) unsigned char place[sizeof(TBitmap)];
    auto* red = new (place) TBitmap{1, 1, 32, {0xFFFF0000u}};
    const unsigned char* first = reinterpret_cast<const unsigned char*>(cache.Of(*red).data()[0]);
    EXPECT_EQ(first[0], 0xFF);
    red->~TBitmap();
    auto* blue = new (place) TBitmap{1, 1, 32, {0xFF0000FFu}};
    ASSERT_EQ(static_cast<void*>(blue), static_cast<void*>(red));
    const unsigned char* second = reinterpret_cast<const unsigned char*>(cache.Of(*blue).data()[0]);
    EXPECT_EQ(second[0], 0x00) << "red, from the picture that was there before";
    EXPECT_EQ(second[2], 0xFF);
    blue->~TBitmap();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The faked clock is read in UTC; the seam's instants are UTC too.
    setenv("TZ", "UTC0", 1);
    tzset();
    setenv("DESKTOP_STARTUP_ID", "test_forms_x11_TIME0", 1);
    auto backend = std::make_unique<Observed>();
    observed = backend.get();
    UsePlatform(std::move(backend));
    Application->Initialize();
    Application->SetTitle("Yeartally");
    return RUN_ALL_TESTS();
}
