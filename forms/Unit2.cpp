/*
 * Publishes the About box's form text. Its names are bound to the five controls and to the OK
 * handler, which closes the box.
 */
#include "Unit2.h"

#include "FormText.h"

TFormAboutBox* FormAboutBox = nullptr;

const vcl::PublishedTable& TFormAboutBox::Published() {
    // Built once on the first call, like the main window's table.
    static const vcl::PublishedTable table =
        vcl::Publish<TFormAboutBox>("TFormAboutBox", {"Unit2.form", FormText::Unit2})
            .Field("Image1", &TFormAboutBox::Image1)
            .Field("ButtonOk", &TFormAboutBox::ButtonOk)
            .Field("PanelAboutAuthor", &TFormAboutBox::PanelAboutAuthor)
            .Field("LabelAboutAuthor", &TFormAboutBox::LabelAboutAuthor)
            .Field("LabelAuthorEmail", &TFormAboutBox::LabelAuthorEmail)
            .Method("ButtonOkClick", &TFormAboutBox::ButtonOkClick);
    return table;
}

void TFormAboutBox::ButtonOkClick(vcl::TObject* /*Sender*/) {
    Close();
}
