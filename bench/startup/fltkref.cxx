// fltkref: a plain FLTK 1.3 window of Yeartally's size with its two bold
// lines, nothing else. What our class library adds on top of FLTK shows as
// the difference between this and the real program.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <ctime>
#include <initializer_list>

int main(int argc, char **argv)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char line1[64], line2[64];
    std::snprintf(line1, sizeof line1, "Today's Date:  %d / %d / %d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900);
    std::snprintf(line2, sizeof line2, "Yeartally:  %d", tm.tm_yday + 1);

    // Same face as the Xlib reference, not whatever "sans" resolves to.
    Fl::set_font(FL_FREE_FONT, "BLiberation Sans");

    Fl_Window win(260, 117, "Yeartally");
    win.color(fl_rgb_color(0xD4, 0xD0, 0xC8));
    Fl_Box l1(16, 16, 230, 24, line1);
    Fl_Box l2(16, 52, 230, 24, line2);
    for (Fl_Box *b : {&l1, &l2}) {
        b->labelfont(FL_FREE_FONT);
        b->labelsize(16);
        b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    }
    win.end();
    win.show(argc, argv);
    return Fl::run();
}
