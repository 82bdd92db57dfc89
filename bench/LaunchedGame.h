#pragma once

#include <memory>
#include <string>

#include "engine/platform/Application.h"

namespace bench {

/// The design resolution and the frame the game benchmarks draw into (pixels).
inline constexpr int screenWidth = 960;
inline constexpr int screenHeight = 640;

/// The game launched headless over the built data pack as the simulator launches it: silent, with
/// its log dropped, in a temporary writable folder removed at the end. One for the bench program.
class LaunchedGame {
public:
    LaunchedGame();
    ~LaunchedGame();
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;

    /// Whether the game's launch succeeded.
    bool launched() const { return launched_; }

    /// Makes the named screen the running scene at once, runs its first frame and then plays it for
    /// `seconds` of game time; false when the screen cannot be built.
    static bool show(const std::string& screenClass, double seconds);

private:
    std::string writableFolder_;
    std::unique_ptr<engine::Application> application_;
    bool launched_ = false;
};

}  // namespace bench
