#pragma once

#include <filesystem>

#include "tools/SoundLevels.h"

namespace sounds {

/// The sound as SDL_mixer decodes it for playing (44.1 kHz mono, through SDL's dummy driver, which
/// needs no device); false if it cannot.
bool decodeWithMixer(const std::filesystem::path& path, MonoSound& sound);

}  // namespace sounds
