// Preloaded into the desktop game by bench/measure.sh: on the first frame presented to the window it
// writes how long it has been since KESTROVA_LAUNCH_NANOSECONDS (the wall clock just before the
// program was started) into the file named by KESTROVA_FIRST_PRESENT_FILE, in milliseconds.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

namespace {

long long wallNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void reportFirstPresent() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    const char* launch = std::getenv("KESTROVA_LAUNCH_NANOSECONDS");
    const char* path = std::getenv("KESTROVA_FIRST_PRESENT_FILE");
    if (!launch || !path) return;
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%.1f\n", static_cast<double>(wallNanoseconds() - std::atoll(launch)) / 1e6);
        std::fclose(file);
    }
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (present) present(renderer);
    reportFirstPresent();
}
