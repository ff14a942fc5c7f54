#pragma once
// setenv and unsetenv for the tests built for Windows, whose C library has
// _putenv_s instead. An empty value removes the variable there; the
// program reads an empty variable as unset anyway.

#include <cstdlib>

#ifdef _WIN32
inline int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}
#endif
