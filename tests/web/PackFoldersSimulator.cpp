// kestrova-sim over the browser's split data: `--pack-folders DIR` before the simulator's own
// arguments. DIR holds one folder per screen class with the files that screen has in the browser
// (the first pack and its own packs) and `first` with the first pack alone. Each screen is built
// with its folder as the data pack's root, so that a file it needs from another pack is missing
// and logged as the engine logs a missing file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameScreens.h"
#include "engine/files/FileUtils.h"
#include "screens/ScreenDirectory.h"
#include "sim/SimulatorRun.h"

namespace {

void buildEachScreenInItsFolder(ScreenDirectory& directory, const std::filesystem::path& folders) {
    auto originals = std::make_shared<const ScreenDirectory>(directory);
    for (const std::string& name : directory.names()) {
        std::filesystem::path own = folders / name;
        std::string root = (std::filesystem::exists(own) ? own : folders / "first").string() + "/";
        directory.registerScreen(name, [originals, name, root] {
            engine::fileUtils().setRoot(root);
            return originals->makeScreen(name);
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerGameScreens(screenDirectory());
    if (argc < 3 || std::strcmp(argv[1], "--pack-folders") != 0) {
        std::fprintf(stderr, "usage: %s --pack-folders DIR [kestrova-sim arguments]\n", argv[0]);
        return 2;
    }
    buildEachScreenInItsFolder(screenDirectory(), argv[2]);
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + 3, argv + argc);
    return sim::simulatorMain(static_cast<int>(rest.size()), rest.data(), makeGameApplication);
}
