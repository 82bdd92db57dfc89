// Feeds arbitrary bytes to the layout loader as a layout file: the node tree is built, and the
// timeline is run on it and moved through its frames.
#include <cstddef>
#include <cstdint>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "tests/fuzz/FuzzPack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzPack::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzPack::write("fuzzed.layout.json", data, size);
    engine::clearLayoutCache();
    engine::Node* root = engine::loadLayout("fuzzed.csb");
    {
        std::shared_ptr<engine::Timeline> timeline = engine::Timeline::make("fuzzed.csb");
        timeline->runOn(root);
        for (int frame : {0, 1, 10, 1000}) timeline->gotoFrameAndPause(frame);
        timeline->play("inComing", true);
        for (int step = 0; step < 4; ++step) timeline->advance(0.25f);
        timeline->detach();
    }
    engine::autoreleasePool().drain();
    return 0;
}
