// Yeartally: today's date and its day number within the year.
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

int main() {
    using vcl::Application;
    Application->Initialize();
    Application->SetTitle("Yeartally");
    Application->CreateForm(FormYeartally);
    Application->CreateForm(FormAboutBox);
    Application->Run();
    return 0;
}
