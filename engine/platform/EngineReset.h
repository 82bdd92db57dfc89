#pragma once

namespace engine {

/// Puts the engine back as a new process has it: no scenes, no sound and no sound backend, no
/// pictures, no search paths, the settings store closed (the next use opens it again).
void resetEngine();

}  // namespace engine
