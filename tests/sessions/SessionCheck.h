#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

namespace sessions::test {

/// A script of tests/sessions played by kestrova-sim, and the trace lines it must show.
struct Session {
    const char* name;
    const char* script;
    std::vector<std::string> arguments;
    /// Trace lines that must appear in this order (others may come between).
    std::vector<std::string> expected;
};

/// The lines of `expected` that are missing from `lines`, keeping their order.
inline std::vector<std::string> missingInOrder(const std::vector<std::string>& lines,
                                               const std::vector<std::string>& expected) {
    std::vector<std::string> missing;
    auto next = lines.begin();
    for (const std::string& wanted : expected) {
        auto found = std::find(next, lines.end(), wanted);
        if (found == lines.end()) {
            missing.push_back(wanted);
            continue;
        }
        next = found + 1;
    }
    return missing;
}

/// Plays the session's script in a fresh writable folder; the run's trace and status.
inline sim::test::Run playSession(const Session& session) {
    engine::test::TemporaryFolder folder;
    std::string script = sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/" + session.script);
    EXPECT_FALSE(script.empty()) << session.script;
    return sim::test::runProgram(KESTROVA_SIM_PROGRAM, session.arguments, script, folder);
}

/// Plays the session and checks that it ends with status 0, without errors, showing its lines;
/// the run, for further checks.
inline sim::test::Run checkedSession(const Session& session) {
    sim::test::Run run = playSession(session);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(missingInOrder(run.lines, session.expected), std::vector<std::string>{}) << run.trace;
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
    return run;
}

/// Plays the session and checks that it ends with status 0, without errors, showing its lines.
inline void checkSession(const Session& session) { checkedSession(session); }

/// Names a parameterised session test after its session.
inline std::string sessionName(const testing::TestParamInfo<Session>& info) { return info.param.name; }

}  // namespace sessions::test
