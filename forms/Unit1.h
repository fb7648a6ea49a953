// The main window: today's date and day number, Exit and About.
#pragma once

#include <cstdint>

#include "Forms.h"
#include "Published.h"
#include "StdCtrls.h"

class TFormYeartally : public vcl::TForm {
public:
    using TForm::TForm;
    static const vcl::PublishedTable& Published();

    vcl::TLabel* LabelDate = nullptr;
    vcl::TLabel* LabelYeartally = nullptr;
    vcl::TButton* ButtonExit = nullptr;
    vcl::TButton* ButtonAbout = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void ButtonExitClick(vcl::TObject* Sender);
    void ButtonAboutClick(vcl::TObject* Sender);
};

extern TFormYeartally* FormYeartally;

// Today's figures, worked out once when the window is created.
extern rtl::Word Year;
extern rtl::Word Month;
extern rtl::Word Day;
extern std::int32_t DayNumber;
