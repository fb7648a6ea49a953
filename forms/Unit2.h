// The About box: the program's picture, who made it, and OK.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "Published.h"
#include "StdCtrls.h"

class TFormAboutBox : public vcl::TForm {
public:
    using TForm::TForm;
    static const vcl::PublishedTable& Published();

    vcl::TImage* Image1 = nullptr;
    vcl::TButton* ButtonOk = nullptr;
    vcl::TPanel* PanelAboutAuthor = nullptr;
    vcl::TLabel* LabelAboutAuthor = nullptr;
    vcl::TLabel* LabelAuthorEmail = nullptr;

    void ButtonOkClick(vcl::TObject* Sender);
};

extern TFormAboutBox* FormAboutBox;
