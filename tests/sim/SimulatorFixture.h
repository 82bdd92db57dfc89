#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

/// Runs the runner's program as a child process over a small data pack of its own: the test
/// screen's two pictures (home 80 x 60 blue, next 100 x 70 orange) and its sound.
class SimulatorTest : public testing::Test {
protected:
    using Run = sim::test::Run;

    static constexpr SDL_Colour homeColour{48, 128, 255, 255};
    static constexpr SDL_Colour nextColour{255, 128, 48, 255};

    void SetUp() override {
        std::filesystem::create_directories(assets() + "/sounds");
        writePicture(assets() + "/home.png", 80, 60, homeColour);
        writePicture(assets() + "/next_btn.png", 100, 70, nextColour);
        std::ofstream(assets() + "/sounds/selection.mp3") << "sound";
    }

    std::string assets() const { return folder_.file("assets"); }
    std::string file(const std::string& name) const { return folder_.file(name); }

    /// Runs the program with `script` on standard input and the test pack (unless `arguments`
    /// name another one).
    Run run(const std::string& script, std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"--assets", assets()});
        return sim::test::runProgram(KESTROVA_SIM_PROGRAM, arguments, script, folder_);
    }

    static std::vector<std::string> eventsNamed(const Run& run, const std::string& event) {
        return sim::test::eventsNamed(run, event);
    }
    static std::string contentOf(const std::string& path) { return sim::test::contentOf(path); }

private:
    static void writePicture(const std::string& path, int width, int height, SDL_Colour colour) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
    }

    engine::test::TemporaryFolder folder_;
};
