/*
 * Holds the main window's code. Published builds, once, a table that pairs the names in the
 * window's form text with its controls and its three handlers. FormCreate reads the clock a single
 * time through ReckonToday and keeps the figures in globals. It then adds the date and the day
 * number after the captions the labels already carry. Exit ends the application, and About shows
 * the About box modally.
 */
#include "Unit1.h"

#include "FormText.h"
#include "Reckoning.h"
#include "Unit2.h"

TFormYeartally* FormYeartally = nullptr;
rtl::Word Year = 0;
rtl::Word Month = 0;
rtl::Word Day = 0;
std::int32_t DayNumber = 0;

const vcl::PublishedTable& TFormYeartally::Published() {
    // A function-local static, so the table is built on the first call and the same one is
    // returned after that.
    static const vcl::PublishedTable table =
        vcl::Publish<TFormYeartally>("TFormYeartally", {"Unit1.form", FormText::Unit1})
            .Field("LabelDate", &TFormYeartally::LabelDate)
            .Field("LabelYeartally", &TFormYeartally::LabelYeartally)
            .Field("ButtonExit", &TFormYeartally::ButtonExit)
            .Field("ButtonAbout", &TFormYeartally::ButtonAbout)
            .Method("FormCreate", &TFormYeartally::FormCreate)
            .Method("ButtonExitClick", &TFormYeartally::ButtonExitClick)
            .Method("ButtonAboutClick", &TFormYeartally::ButtonAboutClick);
    return table;
}

void TFormYeartally::FormCreate(vcl::TObject* /*Sender*/) {
    const TodayFigures today = ReckonToday(rtl::Now());
    Year = today.Year;
    Month = today.Month;
    Day = today.Day;
    DayNumber = today.DayNumber;
    // Appends to the caption read from the form, so the label keeps its own text, then two spaces,
    // then the date text.
    LabelDate->SetCaption(LabelDate->Caption() + "  " + DateText(Year, Month, Day));
    LabelYeartally->SetCaption(LabelYeartally->Caption() + "  " + DayNumberText(DayNumber));
}

void TFormYeartally::ButtonExitClick(vcl::TObject* /*Sender*/) {
    vcl::Application->Terminate();
}

void TFormYeartally::ButtonAboutClick(vcl::TObject* /*Sender*/) {
    FormAboutBox->ShowModal();
}
