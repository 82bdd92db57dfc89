#pragma once

#include <string_view>

#include "screens/loadAd.h"

namespace engine {
class Scene;
}

/// The first scene of every launch: it shows nothing, resets the settings that do not outlive a
/// launch, and hands over to the splash shortly after it is on screen.
class Policy : public loadAd {
public:
    static engine::Scene* createScene();
    std::string_view className() const override { return "Policy"; }

    bool init() override;
    void onEnterTransitionDidFinish() override;
};
