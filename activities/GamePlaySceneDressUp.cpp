#include "activities/GamePlaySceneDressUp.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityTable.h"
#include "frame/ItemTable.h"
#include "screens/SceneMaker.h"

namespace {

using DressUp = GamePlaySceneDressUp;

constexpr const char* girlLayout = "char_DressUp.csb";
constexpr const char* breathing = "breathing";

// Scene particles, in the order of the scene's row of the activity table.
constexpr int trailIndex = 0, clickIndex = 1;

// Where each group is worn, below "girl".
constexpr std::array<std::string_view, DressUp::groupCount> targetPaths{
    "mainBone/bodyBone/dressBone/upperDress",
    "mainBone/centerBone/lowerDress",
    "mainBone/centerBone/leftLegBone0/leftLegBone1/leftLegBone2/shoe",
    "mainBone/bodyBone/dressBone/necklace",
    "mainBone/bodyBone/rightArmBone0/rightArmBone1/bracelate",
};

// The dress pieces below "girl"/"mainBone"/"centerBone"; the last is the right shoe once more.
constexpr std::array<std::string_view, DressUp::dressPieceCount> dressPiecePaths{
    "lowerDress",
    "leftLegBone0/Sprite_21",
    "leftLegBone0/leftLegBone1/Sprite_18",
    "leftLegBone0/leftLegBone1/leftLegBone2/shoe",
    "rightLegBone0/Sprite_21",
    "rightLegBone0/rightLegBone1/Sprite_18",
    "rightLegBone0/rightLegBone1/rightLegBone2/shoe",
    "rightLegBone0/rightLegBone1/rightLegBone2/shoe",
};

// An outfit's folder holds its upper dress as 0.png (delivered by the flight) and one picture per
// further piece; both legs take the same leg and shoe pictures.
constexpr std::array<const char*, DressUp::rightShoePiece> outfitPieceFiles{"/1.png", "/2.png", "/3.png", "/4.png",
                                                                             "/2.png", "/3.png", "/4.png"};

/// The move a group's landing makes her skate, and when she goes back to breathing.
struct SkatingMove {
    const char* animation;
    float secondsToBreathing;
};

// The pending return to breathing after a move.
constexpr int backToBreathingTag = 61;

constexpr std::array<SkatingMove, DressUp::groupCount> skatingMoves{{
    {"skating1", 2.65f},
    {"skating2", 2.55f},
    {"skating0", 2.55f},
    {"skating1", 2.55f},
    {"skating0", 2.55f},
}};

// The picture at a path of child names ("a/b/c") below `root`; a missing step is the engine's
// stand-in, so the look-up never fails.
engine::Sprite* pictureAt(engine::Node* root, std::string_view path) {
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
        root = root->childByName(path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
    return root->childByName<engine::Sprite>(path);
}

}  // namespace

GamePlaySceneDressUp::GamePlaySceneDressUp()
    : ActivityScene(activityValues(Destination::dressUp)),
      flight(*itemDeliveryValues(Destination::dressUp), *this),
      panel(*itemPanelValues(Destination::dressUp), *this, flight) {}

engine::Scene* GamePlaySceneDressUp::createScene() { return makeScreenScene<GamePlaySceneDressUp>(); }

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneDressUp::buildScene() {
    trailParticle = particles[trailIndex];
    clickParticle = particles[clickIndex];
    girl = layoutRoot->childByName("girl");
    girlTimeline = engine::Timeline::make(girlLayout);
    for (int burst = 0; burst < burstCount; ++burst) {
        bursts[static_cast<std::size_t>(burst)] =
            layoutRoot->childByName<engine::ParticleSystem>("Particle_" + std::to_string(burst + 1));
    }
    panel.build(layoutRoot);
    flight.setTrail(trailParticle);
    flight.setApplyStep([this](const DeliveredItem& item) { applyItem(item); });
}

// Entered ------------------------------------------------------------------------------------------

void GamePlaySceneDressUp::onEnter() {
    ActivityScene::onEnter();
    girlTimeline->runOn(girl);
    girlTimeline->play(breathing, true);
    for (std::size_t group = 0; group < targetPaths.size(); ++group) {
        panel.itemTargets[group] = pictureAt(girl, targetPaths[group]);
    }
    engine::Node* centre = girl->childByName("mainBone")->childByName("centerBone");
    for (std::size_t piece = 0; piece < dressPiecePaths.size(); ++piece) {
        dressPieces[piece] = pictureAt(centre, dressPiecePaths[piece]);
    }
}

// Touches ------------------------------------------------------------------------------------------

// Next while the Stage is locked asks for the video and lets the touch go on to the photo, the
// popup and the panel; once next leaves, the touch goes no further, as with home, so that nothing
// of it reaches the scene that is going.
bool GamePlaySceneDressUp::onTouchBegan(engine::Touch& touch) {
    if (!isSceneTouchEnable()) return false;
    engine::Vec2 point = convertTouchToNodeSpace(touch);
    for (engine::ParticleSystem* effect : {clickParticle, trailParticle}) {
        effect->setPosition(point);
        effect->resetSystem();
    }
    if (answersTouch(homeButton, point)) {
        leaveFor(values.home, false);
        return false;
    }
    bool pressesNext = answersTouch(nextButton, point) && (!nextFinger.isHeld() || nextFinger.isHeldBy(touch));
    if (pressesNext && leaveForStageOrAskForVideo()) return false;
    if (answersTouch(captureButton, point)) {
        pressCapture();
        return false;
    }
    if (photo.popupTouchBegan(touch.location())) return false;
    bool claimed = panelTouchBegan(touch.location());
    // Only a claimed touch is heard lifting.
    if (pressesNext && claimed) nextFinger.take(touch);
    return claimed;
}

// The panel's buttons hidden for the photo answer no touch until the popup brings them back, as
// the frame's buttons do; the panel alone would open its grid beside the popup.
bool GamePlaySceneDressUp::panelTouchBegan(engine::Vec2 worldPoint) {
    auto hiddenForPhoto = [this](const engine::Node* button) { return photo.keepsHidden(button); };
    if (std::any_of(panel.groupButtons.begin(), panel.groupButtons.end(), hiddenForPhoto)) return true;
    switch (panel.touchBegan(worldPoint)) {
        case PanelTouch::groupChosen:
        case PanelTouch::previousPage:
            stopTouchEffects();
            return false;
        case PanelTouch::nextPage:
            clickParticle->stopSystem();
            return false;
        case PanelTouch::thumbnailsTested: return true;
    }
    return true;
}

void GamePlaySceneDressUp::onTouchMoved(engine::Touch& touch) { trailParticle->setPosition(convertTouchToNodeSpace(touch)); }

void GamePlaySceneDressUp::onTouchEnded(engine::Touch& touch) {
    nextFinger.releaseBy(touch);
    stopTouchEffects();
}

void GamePlaySceneDressUp::stopTouchEffects() {
    trailParticle->stopSystem();
    clickParticle->stopSystem();
}

// Apply step ---------------------------------------------------------------------------------------

void GamePlaySceneDressUp::applyItem(const DeliveredItem& item) {
    playPraise();
    bursts[static_cast<std::size_t>(std::rand() % burstCount)]->resetSystem();
    if (item.group == outfit) putOnOutfit(item.index);
    if (item.group == shoes) dressPieces[rightShoePiece]->setTexture(item.path);
    skate(static_cast<Group>(item.group));
    flight.land(item);
}

void GamePlaySceneDressUp::putOnOutfit(int index) {
    std::string folder = panel.itemPrefixes[outfit] + std::to_string(index);
    for (std::size_t piece = 0; piece < outfitPieceFiles.size(); ++piece) {
        dressPieces[piece]->setTexture(folder + outfitPieceFiles[piece]);
    }
}

// A later landing may start its move before an earlier one's return to breathing has come: that
// return is cancelled, so that it does not cut the new move short.
void GamePlaySceneDressUp::skate(Group group) {
    const SkatingMove& move = skatingMoves[group];
    stopActionsByTag(backToBreathingTag);
    girlTimeline->play(move.animation, false);
    runAction(engine::Sequence::make(engine::DelayTime::make(move.secondsToBreathing),
                                     engine::CallFunc::make([this] { girlTimeline->play(breathing, true); })))
        ->setTag(backToBreathingTag);
}
