/*
 * Runs the game without a window, driven by a script, and turns the outcome into an exit status.
 * The arguments and the writable folder are checked first; then the process-wide engine is reset
 * and configured, and a Simulation is built on top of it. The script player decides when a frame
 * is due, and each frame moves the simulated host, the director and the canvas on by one step. The
 * engine singletons are shared by the whole process, so they are reset before and after a run.
 */
#include "sim/SimulatorRun.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/platform/EngineReset.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "screens/ScreenDirectory.h"
#include "script/HostConnection.h"
#include "script/ScriptPlayer.h"
#include "script/StartScreen.h"
#include "script/TraceRecorder.h"
#include "script/TraceWriter.h"

namespace sim {
namespace {

// `mkdtemp` requires the name to end in six X characters, which it replaces with a unique suffix.
constexpr const char* temporaryFolderPattern = "kestrova-sim-XXXXXX";

/// The run's writable folder: the one asked for, or a new temporary one removed at the end.
class WritableFolder {
public:
    /// Empty path: the folder could not be made (reported on standard error).
    explicit WritableFolder(const std::optional<std::string>& asked) {
        if (asked) {
            std::error_code error;
            // The error is not looked at here: the folder check that follows decides, and it also
            // accepts a folder that already existed.
            std::filesystem::create_directories(*asked, error);
            if (!std::filesystem::is_directory(*asked, error) || !script::canHoldSettings(*asked)) {
                std::fprintf(stderr, "kestrova-sim: cannot use %s as the writable folder\n", asked->c_str());
                return;
            }
            path_ = *asked;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / temporaryFolderPattern).string();
        // `mkdtemp` writes the final name into the buffer it is given, so `pattern` must be a
        // writable string and holds the real path afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "kestrova-sim: cannot make a temporary writable folder\n");
            return;
        }
        path_ = pattern;
        temporary_ = true;
    }
    ~WritableFolder() {
        // A folder the user asked for is kept; `temporary_` is set only after `mkdtemp` succeeded.
        // The removal uses the error-code overload so that a failed clean-up does not throw out of
        // the destructor.
        if (!temporary_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same temporary folder while the other object still used it.
    WritableFolder(const WritableFolder&) = delete;
    WritableFolder& operator=(const WritableFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool temporary_ = false;
};

/// Everything a run wires together, in the order it must be built and torn down.
class Simulation {
public:
    // Reads the writable path from the file utilities, so that path must be set before a
    // Simulation is built. The clock is asked anew for each event, which gives every trace line
    // the director's current game time.
    Simulation(const RunOptions& options, std::FILE* traceOutput, const ApplicationMaker& makeApplication)
        : trace_(traceOutput, [] { return engine::Director::instance().gameTime(); }),
          recorder_(trace_),
          host_(&trace_, options.host, engine::fileUtils().writablePath()),
          canvas_(std::in_place, options.screenWidth, options.screenHeight),
          application_(makeApplication()) {}

    /// The launch, then the start screen; false when the game cannot run.
    bool launch(const std::optional<std::string>& startClass) {
        if (!application_->applicationDidFinishLaunching()) {
            std::fprintf(stderr, "kestrova-sim: the game's launch failed\n");
            return false;
        }
        if (startClass && !script::runStartScreen("kestrova-sim", *startClass)) return false;
        // The host starts after the launch and the optional start screen have succeeded; a failure
        // in either returns before this.
        host_.start();
        return true;
    }

    /// Plays the script to its end or to the end of the game; returns the exit status.
    int play(std::istream& script) {
        // The player consumes script steps until one needs a frame, and the loop then runs exactly
        // one. The checks after it set a priority: a lost trace outranks script errors, and those
        // outrank the status the game itself ended with.
        script::ScriptPlayer player(script, services());
        while (player.playUntilNextFrame()) runFrame();
        if (std::optional<std::string> failure = trace_.failure()) {
            std::fprintf(stderr, "kestrova-sim: the trace could not be written whole (%s)\n", failure->c_str());
            return script::exitOutputLost;
        }
        if (player.errorCount() > 0) return script::exitScriptErrors;
        engine::Director& director = engine::Director::instance();
        return director.hasEnded() ? director.exitStatus() : script::exitCompleted;
    }

private:
    void runFrame() {
        engine::Director& director = engine::Director::instance();
        // Host time moves by one animation interval per frame, not by the wall clock: at 1/30
        // second, 30 frames are one second however fast they run. Captures are completed last,
        // after the director's step.
        host_.advance(director.animationInterval());
        director.stepFrame();
        canvas_->completeCaptures();
    }

    // The game follows at once (the banner squeeze); screenshots and captures take the new size.
    void resizeScreen(int width, int height) {
        engine::Director::instance().setFrameSizeInPixels({static_cast<float>(width), static_cast<float>(height)});
        // The old canvas is destroyed before its successor is built, so no pointer or reference
        // into it may be kept across a resize.
        canvas_.reset();
        canvas_.emplace(width, height);
    }

    script::ScriptServices services() {
        // The callbacks capture `this`, so the services must not be used after the Simulation is
        // gone; `play` keeps its player local. They look up `canvas_` when called and so reach the
        // new canvas after a resize.
        script::ScriptServices services;
        services.trace = &trace_;
        services.deliverHostText = [this](const std::string& text) { host_.deliver(text); };
        services.saveScreenshot = [this](const std::string& path) {
            // Draws first, so the saved picture shows the present state even if no frame ran since
            // the last change.
            canvas_->draw();
            return canvas_->savePng(path);
        };
        services.enterBackground = [this] { application_->applicationDidEnterBackground(); };
        services.enterForeground = [this] { application_->applicationWillEnterForeground(); };
        services.resizeScreen = [this](int width, int height) { resizeScreen(width, height); };
        return services;
    }

    // Members are built in this order and destroyed in reverse. The trace comes first because the
    // recorder and the host are given it; the application comes last, so it is made after all the
    // others and goes before them.
    script::TraceWriter trace_;
    script::TraceRecorder recorder_;
    script::HostConnection host_;
    std::optional<engine::HeadlessCanvas> canvas_;
    std::unique_ptr<engine::Application> application_;
};

bool checkArguments(const RunOptions& options) {
    // With an error code, a path that is missing or cannot be examined yields false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_directory(options.assetsFolder, error)) {
        std::fprintf(stderr, "kestrova-sim: no data pack folder %s\n", options.assetsFolder.c_str());
        return false;
    }
    if (options.startClass && !screenDirectory().hasScreen(*options.startClass)) {
        std::fprintf(stderr, "kestrova-sim: unknown screen class %s\n", options.startClass->c_str());
        return false;
    }
    return true;
}

}  // namespace

int runSimulation(const RunOptions& options, std::istream& script, std::FILE* traceOutput,
                  const ApplicationMaker& makeApplication) {
    if (!checkArguments(options)) return script::exitUnusableArguments;
    WritableFolder writable(options.writableFolder);
    // The constructor has already printed the reason.
    if (writable.path().empty()) return script::exitUnusableArguments;

    engine::resetEngine();
    // Seeded before the application is made, so random numbers drawn during the launch depend on
    // the seed too.
    if (options.seed) std::srand(*options.seed);
    engine::fileUtils().setRoot(options.assetsFolder);
    engine::fileUtils().setWritablePath(writable.path());
    engine::Director::instance().setFrameSizeInPixels(
        {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)});
    // Silence: the trace shows every sound request.
    engine::soundEngine().setBackend(nullptr);

    // This value stands when the launch fails, since `play` is then not called.
    int status = script::exitScriptErrors;
    {
        // The inner scope destroys the application and the canvas before the final engine reset;
        // the writable folder lives outside it and is removed after that reset.
        Simulation simulation(options, traceOutput, makeApplication);
        if (simulation.launch(options.startClass)) status = simulation.play(script);
    }
    engine::resetEngine();
    return status;
}

int simulatorMain(int argc, char** argv, const ApplicationMaker& makeApplication) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    OptionsReading reading = readRunOptions(arguments, KESTROVA_ASSETS_DIR);
    if (reading.helpWanted) {
        // Requested help goes to standard output with a success status; the usage after a bad
        // argument goes to standard error, apart from the trace.
        std::fputs(usageText().c_str(), stdout);
        return script::exitCompleted;
    }
    if (!reading.options) {
        std::fprintf(stderr, "kestrova-sim: %s\n%s", reading.problem.c_str(), usageText().c_str());
        return script::exitUnusableArguments;
    }
    const RunOptions& options = *reading.options;
    if (!options.scriptFile) return runSimulation(options, std::cin, stdout, makeApplication);
    std::ifstream script(*options.scriptFile);
    // A folder opens as a stream that reads nothing: it would run as an empty script.
    std::error_code error;
    if (!script || std::filesystem::is_directory(*options.scriptFile, error)) {
        std::fprintf(stderr, "kestrova-sim: cannot read the script %s\n", options.scriptFile->c_str());
        return script::exitUnusableArguments;
    }
    return runSimulation(options, script, stdout, makeApplication);
}

}  // namespace sim
