// kestrova: the game in a window, played with the mouse, with sound and the host made visible.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameScreens.h"
#include "desktop/DesktopGame.h"
#include "desktop/DesktopOptions.h"
#include "desktop/GameWindow.h"
#include "screens/ScreenDirectory.h"
#include "script/ExitStatus.h"
#include "script/RunArguments.h"

namespace {

constexpr int exitNoWindow = 1;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void requestStop(int) { stopSignal = 1; }

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// A path as a person would type it here: from the current folder when it lies below it.
std::string shownPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path relative = std::filesystem::proximate(path, error);
    if (error || relative.empty() || *relative.begin() == "..") return path.string();
    return relative.string();
}

std::string thisProgram() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "kestrova" : shownPath(program);
}

// Says what to run instead, with the paths of this build.
void reportNoDisplay(const std::string& reason) {
    std::fprintf(stderr,
                 "kestrova: no display found (%s).\n"
                 "Play a script headless in the simulator, which prints what the game does:\n"
                 "  %s --script %s\n"
                 "or open the window on a virtual X server (Debian package xvfb):\n"
                 "  xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n",
                 reason.c_str(), shownPath(KESTROVA_SIMULATOR).c_str(), shownPath(KESTROVA_EXAMPLE_SCRIPT).c_str(),
                 thisProgram().c_str());
}

std::string displayProblem() {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return "the display cannot be opened";
    return "DISPLAY is not set";
}

// Without a display SDL falls back on drivers that draw nowhere; those count only when asked for
// by name (SDL_VIDEODRIVER).
bool startVideo() {
    const bool displayNamed = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
    if (!displayNamed) {
        reportNoDisplay(displayProblem());
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reportNoDisplay(SDL_GetError());
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!isSet("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        reportNoDisplay(displayProblem());
        return false;
    }
    return true;
}

/// The files a run reads and writes, open for its whole life.
struct RunFiles {
    std::ifstream script;
    std::ofstream recording;
    std::FILE* trace = nullptr;
    bool ownsTrace = false;

    ~RunFiles() {
        if (ownsTrace) std::fclose(trace);
    }
};

// What is read: checked before the display, like the other arguments.
bool openInputs(const desktop::DesktopOptions& options, RunFiles& files) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.assetsFolder, error)) {
        std::fprintf(stderr, "kestrova: no data pack folder %s\n", options.assetsFolder.c_str());
        return false;
    }
    if (!options.scriptFile) return true;
    files.script.open(*options.scriptFile);
    // A folder opens as a stream that reads nothing: it would play as an empty script.
    if (!files.script || std::filesystem::is_directory(*options.scriptFile, error)) {
        std::fprintf(stderr, "kestrova: cannot read the script %s\n", options.scriptFile->c_str());
        return false;
    }
    // Without --trace a script's answers go to standard output.
    files.trace = stdout;
    return true;
}

// What is written: made only once there is a window to play in.
bool openOutputs(const desktop::DesktopOptions& options, RunFiles& files) {
    std::error_code error;
    std::filesystem::create_directories(options.writableFolder, error);
    if (!std::filesystem::is_directory(options.writableFolder, error) || !script::canHoldSettings(options.writableFolder)) {
        std::fprintf(stderr, "kestrova: cannot use %s as the writable folder\n", options.writableFolder.c_str());
        return false;
    }
    if (options.recordFile) {
        files.recording.open(*options.recordFile);
        if (!files.recording) {
            std::fprintf(stderr, "kestrova: cannot write the recording %s\n", options.recordFile->c_str());
            return false;
        }
    }
    if (!options.traceFile) return true;
    files.trace = std::fopen(options.traceFile->c_str(), "w");
    if (!files.trace) {
        std::fprintf(stderr, "kestrova: cannot write the trace %s\n", options.traceFile->c_str());
        return false;
    }
    files.ownsTrace = true;
    return true;
}

int play(const desktop::DesktopOptions& options, RunFiles& files) {
    std::string problem;
    std::unique_ptr<desktop::GameWindow> window =
        desktop::GameWindow::open(options.windowWidth, options.windowHeight, problem);
    if (!window) {
        std::fprintf(stderr, "kestrova: %s\n", problem.c_str());
        return exitNoWindow;
    }
    desktop::DesktopGame game(*window, options, files.trace, options.scriptFile ? &files.script : nullptr,
                              options.recordFile ? &files.recording : nullptr);
    return game.run([] { return stopSignal != 0; });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    desktop::DesktopOptionsReading reading =
        desktop::readDesktopOptions(arguments, KESTROVA_ASSETS_DIR, desktop::environmentFolders());
    if (reading.helpWanted) {
        std::fputs(desktop::desktopUsageText().c_str(), stdout);
        return script::exitCompleted;
    }
    if (!reading.options) {
        std::fprintf(stderr, "kestrova: %s\n%s", reading.problem.c_str(), desktop::desktopUsageText().c_str());
        return script::exitUnusableArguments;
    }
    const desktop::DesktopOptions& options = *reading.options;
    registerGameScreens(screenDirectory());
    RunFiles files;
    if (!openInputs(options, files)) return script::exitUnusableArguments;
    // Our own handlers: SIGTERM and Ctrl-C end the loop, which then closes the game properly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    stopOnSignals();
    if (!startVideo()) return exitNoWindow;
    int status = openOutputs(options, files) ? play(options, files) : script::exitUnusableArguments;
    SDL_Quit();
    return status;
}
