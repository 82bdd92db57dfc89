// Preloaded into the desktop game by bench/measure.sh: on the first frame presented to the window it
// writes how long it has been since KESTROVA_LAUNCH_NANOSECONDS (the wall clock just before the
// program was started) into the file named by KESTROVA_FIRST_PRESENT_FILE, in milliseconds. With
// KESTROVA_LAUNCH_STEPS_FILE it also writes there when each step of the start ended ("step ms" a
// line): the video started, the renderer made, the audio device opened, the first present called
// and returned; what lies between the renderer and the first present is the game's own start.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;
struct SDL_Window;

namespace {

long long wallNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

/// Milliseconds since the launch; negative without KESTROVA_LAUNCH_NANOSECONDS.
double sinceLaunch() {
    const char* launch = std::getenv("KESTROVA_LAUNCH_NANOSECONDS");
    return launch ? static_cast<double>(wallNanoseconds() - std::atoll(launch)) / 1e6 : -1;
}

void noteStep(const char* step, double milliseconds) {
    const char* path = std::getenv("KESTROVA_LAUNCH_STEPS_FILE");
    if (!path || milliseconds < 0) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %.1f\n", step, milliseconds);
        std::fclose(file);
    }
}

void reportFirstPresent(double milliseconds) {
    const char* path = std::getenv("KESTROVA_FIRST_PRESENT_FILE");
    if (!path || milliseconds < 0) return;
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%.1f\n", milliseconds);
        std::fclose(file);
    }
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_Init(unsigned flags) {
    static auto init = next<int (*)(unsigned)>("SDL_Init");
    int result = init ? init(flags) : -1;
    noteStep("video", sinceLaunch());
    return result;
}

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, unsigned flags) {
    static auto create = next<SDL_Renderer* (*)(SDL_Window*, int, unsigned)>("SDL_CreateRenderer");
    SDL_Renderer* renderer = create ? create(window, index, flags) : nullptr;
    noteStep("renderer", sinceLaunch());
    return renderer;
}

extern "C" int Mix_OpenAudio(int frequency, unsigned short format, int channels, int chunkSize) {
    static auto open = next<int (*)(int, unsigned short, int, int)>("Mix_OpenAudio");
    noteStep("audio-start", sinceLaunch());
    int result = open ? open(frequency, format, channels, chunkSize) : -1;
    noteStep("audio", sinceLaunch());
    return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto present = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    static bool first = true;
    if (first) noteStep("present-called", sinceLaunch());
    if (present) present(renderer);
    if (!first) return;
    first = false;
    double milliseconds = sinceLaunch();
    noteStep("present-returned", milliseconds);
    reportFirstPresent(milliseconds);
}
