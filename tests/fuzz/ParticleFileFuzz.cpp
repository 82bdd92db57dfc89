// Feeds arbitrary bytes to the particle file reader as a particle file, and runs the particle
// system made from it for a few frames.
#include <cstddef>
#include <cstdint>

#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "tests/fuzz/FuzzPack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzPack::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzPack::write("particles/fuzzed.particles.json", data, size);
    engine::ParticleSystem* system = engine::ParticleSystem::make("particles/fuzzed.plist");
    for (int step = 0; step < 3; ++step) system->advance(0.1f);
    engine::autoreleasePool().drain();
    return 0;
}
