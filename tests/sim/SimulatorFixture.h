#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"

extern char** environ;

/// Runs the kestrova-sim program as a child process over a small data pack of its own: the test
/// screen's two pictures (home 80 x 60 blue, next 100 x 70 orange) and its sound.
class SimulatorTest : public testing::Test {
protected:
    struct Run {
        int status = -1;
        /// Standard output, whole.
        std::string trace;
        /// Standard output, one entry a line.
        std::vector<std::string> lines;
        std::string errors;
    };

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
        std::ofstream(file("script.txt"), std::ios::binary) << script;
        arguments.insert(arguments.begin(), {KESTROVA_SIM_PROGRAM, "--assets", assets()});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, file("script.txt").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, file("trace.jsonl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, file("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        int spawned = posix_spawn(&child, KESTROVA_SIM_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Run result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << KESTROVA_SIM_PROGRAM;
            return result;
        }
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.trace = contentOf(file("trace.jsonl"));
        result.errors = contentOf(file("errors.txt"));
        std::istringstream lines(result.trace);
        for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
        return result;
    }

    /// The trace lines of one event kind.
    static std::vector<std::string> eventsNamed(const Run& run, const std::string& event) {
        std::vector<std::string> found;
        for (const std::string& line : run.lines) {
            if (line.find("\"ev\":\"" + event + "\"") != std::string::npos) found.push_back(line);
        }
        return found;
    }

    static std::string contentOf(const std::string& path) {
        std::ifstream input(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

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
