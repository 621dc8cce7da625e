/*
 * On Windows, joins the parent process's console and opens on it those of standard output and
 * error that have no handle; elsewhere it does nothing.
 */
#include "runtime/sdl/console.hpp"

#ifdef _WIN32
#include <cstdio>

#include <windows.h>
#endif

namespace plk {

void attach_parent_console() {
#ifdef _WIN32
    const bool out_free = ::GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    const bool err_free = ::GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if ((!out_free && !err_free) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (out_free) std::freopen("CONOUT$", "w", stdout);
    if (err_free) std::freopen("CONOUT$", "w", stderr);
#endif
}

}  // namespace plk
