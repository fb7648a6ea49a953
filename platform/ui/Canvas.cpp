#include "Canvas.h"

namespace vcl {

void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    canvas.HLine(r.Left, r.Top, r.Right - 2, topLeft);
    canvas.VLine(r.Left, r.Top, r.Bottom - 2, topLeft);
    canvas.HLine(r.Left, r.Bottom - 1, r.Right - 1, bottomRight);
    canvas.VLine(r.Right - 1, r.Top, r.Bottom - 1, bottomRight);
}

}  // namespace vcl
