#pragma once
// The Windows API for the window's files. Its header names MessageBox as a macro for
// MessageBoxW, which would rename the application's own MessageBox in every file that sees both.

#include <windows.h>

#undef MessageBox
