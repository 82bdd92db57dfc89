/*
 * Maps screen names to functions that build their scenes, in one registry created on first use;
 * registering a name again replaces its maker.
 */
#include "app/ScreenRegistry.h"

void ScreenRegistry::registerScreen(const std::string& name, SceneMaker maker) { makers_[name] = std::move(maker); }

engine::Scene* ScreenRegistry::makeScreen(const std::string& name) const {
    auto found = makers_.find(name);
    // A name registered with an empty maker also gives null here, although hasScreen reports it as
    // present.
    if (found == makers_.end() || !found->second) return nullptr;
    return found->second();
}

bool ScreenRegistry::hasScreen(const std::string& name) const { return makers_.contains(name); }

std::vector<std::string> ScreenRegistry::names() const {
    std::vector<std::string> result;
    for (const auto& [name, maker] : makers_) result.push_back(name);
    return result;
}

ScreenRegistry& screenRegistry() {
    static ScreenRegistry registry;
    return registry;
}
