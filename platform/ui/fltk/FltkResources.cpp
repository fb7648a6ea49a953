/*
 * Every icon call here does nothing, and every picture lookup returns null.
 */
#include "FltkResources.h"

namespace vcl {

void SetIconHints(Display*, Window, XWMHints*) {}
void SetNetWmIcon(Display*, Window) {}
std::shared_ptr<const TBitmap> LoadBitmapResource(std::string_view) { return nullptr; }

}  // namespace vcl
