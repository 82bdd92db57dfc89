#pragma once

#include <string>

namespace script {

/// Makes a new screen of the class `className` the running scene at once, after the launch and
/// before the host is attached (the simulator's --start, the page's ?start=CLASS). False, said on
/// standard error after `program`, when no screen of that class can be built.
bool runStartScreen(const char* program, const std::string& className);

}  // namespace script
