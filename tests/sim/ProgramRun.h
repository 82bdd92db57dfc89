/*
 * Runs a program as a child process and hands back what it printed and how it ended, so that tests
 * can judge it from outside. The three standard streams are files in the caller's folder, so the
 * child cannot block on a full pipe, and the files are read only after it has ended. The lines of
 * a finished run can then be filtered by event.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"

// POSIX leaves this declaration to the program; runProgram passes it on, so the child gets the
// test's own environment.
extern char** environ;

namespace sim::test {

/// What a run of a program printed and how it ended.
struct Run {
    // Stays -1 when the program cannot be started, and is also -1 when a signal ended it.
    int status = -1;
    /// Standard output, whole.
    std::string trace;
    /// Standard output, one entry a line.
    std::vector<std::string> lines;
    std::string errors;
};

inline std::string contentOf(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

/// Runs `program` with `arguments` and `script` on its standard input, its output kept in `folder`.
inline Run runProgram(const std::string& program, std::vector<std::string> arguments, const std::string& script,
                      const engine::test::TemporaryFolder& folder) {
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the child opens it.
    std::ofstream(folder.file("script.txt"), std::ios::binary) << script;
    arguments.insert(arguments.begin(), program);
    // The pointers lead into the strings of arguments, so that vector must not change between here
    // and the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, folder.file("script.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, folder.file("trace.jsonl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, folder.file("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.trace = contentOf(folder.file("trace.jsonl"));
    result.errors = contentOf(folder.file("errors.txt"));
    std::istringstream lines(result.trace);
    for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
    return result;
}

/// The trace lines of one event kind.
inline std::vector<std::string> eventsNamed(const Run& run, const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        // The closing quote makes the match exact: asking for effect does not pick up the lines of
        // effects.
        if (line.find("\"ev\":\"" + event + "\"") != std::string::npos) found.push_back(line);
    }
    return found;
}

}  // namespace sim::test
