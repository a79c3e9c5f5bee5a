#pragma once
// The toolkit draws through the GDI+ flat API only. This header brings in the
// Windows headers in the order GDI+ needs and makes the flat functions and
// their types visible unqualified inside namespace tk.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace tk {
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
}  // namespace tk
