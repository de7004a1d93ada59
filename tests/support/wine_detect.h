#pragma once
// Whether a Windows test program runs under Wine rather than Windows: Wine's
// ntdll exports wine_get_version. Tests use it only to pass over the few
// documented places where Wine answers differently from Windows.
#ifdef _WIN32
#include <windows.h>
#endif

namespace hv::test {

inline bool RunningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace hv::test
