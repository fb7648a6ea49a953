// The pictures the program draws at the density it is shown at, rather
// than carrying them at a few fixed ones: the About picture (ABOUTPICTURE is
// the same at its own size) and the window icon (APPICON, 32 x 32 at 1/1).
#include "Art.h"
#include "Graphics.h"

namespace {

vcl::TBitmap ToBitmap(img::Image image) {
    return {image.width, image.height, image.bitsPerPixel, std::move(image.pixels)};
}

const vcl::TPictureDrawingRegistrar kAbout("ABOUTPICTURE",
                                           [](int num, int den) { return ToBitmap(art::Banner(num, den)); });
const vcl::TPictureDrawingRegistrar kIcon("APPICON",
                                          [](int num, int den) { return ToBitmap(art::Icon(art::Scaled(32, num, den))); });

}  // namespace
