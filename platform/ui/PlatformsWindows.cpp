// The one backend of the Windows program; it reads no environment to choose.
#include "win32/Win32Backend.h"

namespace vcl {

std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace vcl
