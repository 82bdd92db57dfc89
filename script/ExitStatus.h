#pragma once

namespace script {

/// Exit status: the script ran to its end, or the game ended the program with status 0.
inline constexpr int exitCompleted = 0;
/// Exit status: some script line could not be carried out (an `error` event was printed).
inline constexpr int exitScriptErrors = 1;
/// Exit status: the trace or a recording could not be written whole (as for script errors, the run
/// did not do all it was asked).
inline constexpr int exitOutputLost = 1;
/// Exit status: the command line cannot be used.
inline constexpr int exitUnusableArguments = 2;

}  // namespace script
