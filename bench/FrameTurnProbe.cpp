// Preloaded into the desktop game by bench/measure.sh: measures each turn of the game's loop, from
// the loop's wake-up (SDL_WaitEventTimeout returning) to its next wait, and at the exit writes into
// the file named by KESTROVA_FRAME_TURNS_FILE the number of turns, the longest turn and the turns
// over 33 ms (milliseconds). The turn that launches the game comes before the first wait and is not
// counted.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double frameBudgetMilliseconds = 1000.0 / 30;

double monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Turns {
    std::vector<double> milliseconds;
    double wokeAt = -1;

    ~Turns() {
        const char* path = std::getenv("KESTROVA_FRAME_TURNS_FILE");
        if (!path) return;
        std::FILE* file = std::fopen(path, "w");
        if (!file) return;
        double longest = milliseconds.empty() ? 0 : *std::max_element(milliseconds.begin(), milliseconds.end());
        auto over = std::count_if(milliseconds.begin(), milliseconds.end(),
                                  [](double turn) { return turn > frameBudgetMilliseconds; });
        std::fprintf(file, "%zu %.1f %ld\n", milliseconds.size(), longest, static_cast<long>(over));
        std::fclose(file);
    }
};

Turns turns;

}  // namespace

extern "C" int SDL_WaitEventTimeout(void* event, int timeout) {
    using Wait = int (*)(void*, int);
    static auto wait = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "SDL_WaitEventTimeout"));
    if (turns.wokeAt >= 0) turns.milliseconds.push_back(monotonicMilliseconds() - turns.wokeAt);
    int result = wait ? wait(event, timeout) : 0;
    turns.wokeAt = monotonicMilliseconds();
    return result;
}
