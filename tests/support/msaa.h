#pragma once
// What the tests that ask accessible objects in this process share.
#include <windows.h>

#include <oleacc.h>

namespace tvtest {

// Not the import library's (see the toolkit's accessible_object.h).
inline constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A child id as clients pass it.
inline VARIANT Id(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

}  // namespace tvtest
