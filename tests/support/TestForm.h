// A form class for the core's tests: a label, two buttons, a panel holding
// a label, and a picture, with the handlers the descriptions bind. Each
// test gives its own description of it (object Name: TFormTest).
#pragma once

#include <string>
#include <string_view>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Published.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace vcl::testing {

class TFormTest : public TForm {
public:
    using TForm::TForm;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label2 = nullptr;
    TImage* Image1 = nullptr;
    int clicks1 = 0, clicks2 = 0, created = 0;
    void Button1Click(TObject*) { ++clicks1; }
    void Button2Click(TObject*) { ++clicks2; }
    void FormCreate(TObject*) { ++created; }
    void Fail(TObject*) { throw rtl::EConvertError("Invalid argument to date encode"); }

    static PublishedTable Table(std::string_view text, std::string_view file = "test.form") {
        return Publish<TFormTest>("TFormTest", {std::string(file), text})
            .Field("Label1", &TFormTest::Label1)
            .Field("Button1", &TFormTest::Button1)
            .Field("Button2", &TFormTest::Button2)
            .Field("Panel1", &TFormTest::Panel1)
            .Field("Label2", &TFormTest::Label2)
            .Field("Image1", &TFormTest::Image1)
            .Method("Button1Click", &TFormTest::Button1Click)
            .Method("Button2Click", &TFormTest::Button2Click)
            .Method("FormCreate", &TFormTest::FormCreate)
            .Method("Fail", &TFormTest::Fail);
    }
};

}  // namespace vcl::testing
