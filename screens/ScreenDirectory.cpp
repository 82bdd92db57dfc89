/*
 * Keeps scene makers in a map sorted by class name and runs the matching one on request, so a
 * screen is built when it is asked for.
 */
#include "screens/ScreenDirectory.h"

#include "engine/base/Log.h"

void ScreenDirectory::registerScreen(const std::string& name, SceneMaker maker) { makers_[name] = std::move(maker); }

engine::Scene* ScreenDirectory::makeScreen(const std::string& name) const {
    auto found = makers_.find(name);
    // An empty maker is treated like an unknown name, because calling an empty `std::function`
    // throws.
    if (found == makers_.end() || !found->second) {
        engine::logWarning("no screen class %s is registered", name.c_str());
        return nullptr;
    }
    return found->second();
}

bool ScreenDirectory::hasScreen(const std::string& name) const { return makers_.contains(name); }

std::vector<std::string> ScreenDirectory::names() const {
    std::vector<std::string> result;
    for (const auto& [name, maker] : makers_) result.push_back(name);
    return result;
}

ScreenDirectory& screenDirectory() {
    // Built on the first call, so it is ready however early a registration comes.
    static ScreenDirectory directory;
    return directory;
}
