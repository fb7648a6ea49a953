// The program's own forms, built from their embedded descriptions on the
// recording backend: every control and handler bound, on any machine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Forms.h"
#include "RecordingBackend.h"
#include "Unit1.h"
#include "Unit2.h"

using namespace vcl;
using vcl::testing::Recorder;

// The program's two forms are created and then driven through About, OK and Exit. Application->Run
// returns only once Exit ends the loop.
TEST(RealForms, BothBuildFromTheirDescriptionsAndWorkTogether) {
    Application->SetTitle("Yeartally");
    Application->CreateForm(FormYeartally);
    Application->CreateForm(FormAboutBox);
    // The first form created is taken as the main form.
    EXPECT_EQ(Application->MainForm(), FormYeartally);

    // The expected parent is checked for each control: the author labels sit inside
    // PanelAboutAuthor, not directly on the About box.
    struct Control { TControl* control; const char* name; TControl* parent; };
    const Control controls[] = {
        {FormYeartally->LabelDate, "LabelDate", FormYeartally},
        {FormYeartally->LabelYeartally, "LabelYeartally", FormYeartally},
        {FormYeartally->ButtonExit, "ButtonExit", FormYeartally},
        {FormYeartally->ButtonAbout, "ButtonAbout", FormYeartally},
        {FormAboutBox->Image1, "Image1", FormAboutBox},
        {FormAboutBox->ButtonOk, "ButtonOk", FormAboutBox},
        {FormAboutBox->PanelAboutAuthor, "PanelAboutAuthor", FormAboutBox},
        {FormAboutBox->LabelAboutAuthor, "LabelAboutAuthor", FormAboutBox->PanelAboutAuthor},
        {FormAboutBox->LabelAuthorEmail, "LabelAuthorEmail", FormAboutBox->PanelAboutAuthor},
    };
    for (const Control& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->Name(), c.name);
        EXPECT_EQ(c.control->Parent(), c.parent) << c.name;
    }
    // Each handler named in the descriptions must be bound, not left empty.
    EXPECT_TRUE(FormYeartally->OnCreate);
    EXPECT_TRUE(FormYeartally->ButtonExit->OnClick);
    EXPECT_TRUE(FormYeartally->ButtonAbout->OnClick);
    EXPECT_TRUE(FormAboutBox->ButtonOk->OnClick);
    // The streamed text is built only when the expectation fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(Recorder().log.empty()) << Recorder().log.front();  // FormCreate raised nothing

    // FormCreate appended today's figures; the About box has its picture.
    EXPECT_EQ(FormYeartally->LabelDate->Caption().rfind("Today's Date:  ", 0), 0u);
    // rfind with position 0 tests for a prefix; the date and count after it change from day to
    // day.
    EXPECT_EQ(FormYeartally->LabelYeartally->Caption().rfind("Yeartally:  ", 0), 0u);
    // Asserted first, because the next two lines dereference the picture.
    ASSERT_TRUE(FormAboutBox->Image1->Picture());
    EXPECT_EQ(FormAboutBox->Image1->Picture()->Width, 306);
    EXPECT_EQ(FormAboutBox->Image1->Picture()->Height, 142);
    // The About box stays hidden until About is clicked.
    EXPECT_FALSE(FormAboutBox->Visible());

    // About shows the box modally until OK; Exit then ends the loop.
    auto& steps = Recorder().steps;
    // The steps run in order while the loop runs, and the final check that steps is empty confirms
    // both ran; the first finds the box shown modally and the main form disabled.
    steps.push_back([] {
        EXPECT_TRUE(FormAboutBox->Visible());
        EXPECT_TRUE(FormAboutBox->Modal());
        EXPECT_FALSE(FormYeartally->Enabled());
        // A change of scheme repaints both windows; the same scheme again,
        // nothing.
        auto colours = [] {
            std::vector<std::string> seen;
            for (const std::string& line : Recorder().log)
                if (line.rfind("colours ", 0) == 0) seen.push_back(line);
            // Clearing the log after each read means each call sees only the repaints since the
            // one before.
            Recorder().log.clear();
            return seen;
        };
        const std::vector<std::string> both{"colours FormYeartally", "colours FormAboutBox"};
        Recorder().log.clear();
        Application->SetColorScheme(TColorScheme::HighContrastDark);
        EXPECT_EQ(colours(), both);
        // Setting the scheme already in force repaints nothing.
        Application->SetColorScheme(TColorScheme::HighContrastDark);
        EXPECT_EQ(colours(), std::vector<std::string>{});
        // A change of system colours repaints both windows even though the scheme is unchanged.
        Application->SystemColorsChanged();
        EXPECT_EQ(colours(), both);
        Application->SetColorScheme(TColorScheme::Light);
        EXPECT_EQ(colours(), both);
        // OK closes the modal box, so the second step finds the main form enabled again.
        FormAboutBox->ButtonOk->Click();
    });
    steps.push_back([] {
        EXPECT_FALSE(FormAboutBox->Visible());
        EXPECT_TRUE(FormYeartally->Enabled());
        // Exit ends the loop, so Run returns and Terminated holds.
        FormYeartally->ButtonExit->Click();
    });
    FormYeartally->Show();
    // The click opens the box before the loop starts; its steps then run under Run.
    FormYeartally->ButtonAbout->Click();
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(steps.empty());
}
