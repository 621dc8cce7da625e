#include "runtime/sdl/http_api.hpp"

#ifdef _WIN32
// Windows builds the client in (its HTTP library is a header over the system's sockets).
extern "C" const plk::HttpApi* plk_http_api();

namespace plk {
const HttpApi* http_api(std::string&) { return plk_http_api(); }
}  // namespace plk

#else
#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace plk {
namespace {

struct Loaded {
    const HttpApi* api = nullptr;
    std::string why;
};

// Only beside the game's own executable (the build tree) or where the install puts it relative
// to it: never through the loader's search path, so no other library of that name is taken.
Loaded load() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {nullptr, "cannot find the game's own executable: " + ec.message()};
    const std::filesystem::path dir = exe.parent_path();
    Loaded out{nullptr, "no " PLINKORA_HTTP_MODULE " beside " + dir.string()};
    for (const std::filesystem::path& place : {dir / PLINKORA_HTTP_MODULE, dir / PLINKORA_HTTP_MODULE_DIR_INSTALLED / PLINKORA_HTTP_MODULE}) {
        if (!std::filesystem::exists(place, ec)) continue;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* e = dlerror();
            out.why = "cannot load " + place.string() + ": " + (e ? e : "unknown error");
            continue;
        }
        using Entry = const HttpApi* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, "plk_http_api"));
        const HttpApi* api = entry ? entry() : nullptr;
        if (!api || api->version != HttpApi::current_version) {
            out.why = place.string() + " is of another build of the game";
            dlclose(module);
            continue;
        }
        return {api, {}};  // kept loaded for the rest of the process
    }
    return out;
}

}  // namespace

const HttpApi* http_api(std::string& why) {
    static const Loaded loaded = load();
    if (!loaded.api) why = loaded.why;
    return loaded.api;
}

}  // namespace plk
#endif
