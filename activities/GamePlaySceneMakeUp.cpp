/*
 * Runs the make-up screen, where a touch chooses a category, then an item, and three of the
 * categories are then rubbed on by hand with a tool. A category number indexes the tool table, the
 * targets and the stars alike, so their orders must agree. Choosing a category enables its tool,
 * choosing an item brings that tool to the face and sends the picture through the item flight, and
 * landItem finishes the delivery. Moves with a held tool raise an opacity counter until
 * completeColour ends the rub. Lenses and earrings skip the rubbing and are finished on landing.
 */
#include "activities/GamePlaySceneMakeUp.h"

#include <cstdlib>

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/storage/SettingsAccess.h"
#include "frame/ActivityTable.h"
#include "frame/ItemTable.h"
#include "screens/SceneMaker.h"

namespace {

using engine::Vec2;

constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* girlLayout = "char_makeUp.csb";
constexpr int handOnSceneValue = 2;

constexpr float introWaitSeconds = 0.5f;
constexpr float putAwaySeconds = 0.25f;
constexpr float toWorkSeconds = 0.5f;
constexpr float backToWorkSeconds = 0.25f;
constexpr float afterCompletionSeconds = 0.25f;

// The heroine's spoken lines "sounds/dressUp/speaking/1.mp3" onwards: five when an item is chosen,
// nine when one is done.
constexpr int choiceLineCount = 5;
constexpr int doneLineCount = 9;

constexpr std::uint8_t opaque = 255;

/// The fixed values of one make-up tool.
struct ToolValues {
    // Child name under the layout root, by which buildScene finds the tool's sprite.
    const char* node;
    /// The make-up timeline's animation while the tool is held.
    const char* shake;
    /// Folder of the tool's picture per item; null: it keeps its layout picture.
    const char* pictureFolder;
    // The three positions are in the coordinates of the tool's parent. A tool goes to putAway when
    // a category is chosen, to working when an item is chosen or the finger lifts, and to
    // afterCompletion once its colour is done.
    Vec2 putAway;
    Vec2 working;
    Vec2 afterCompletion;
};

// Rows are indexed by category, so they must keep the order of the first three targets: lips,
// blush, eye cover. The lipstick's afterCompletion keeps the working height of 250.68, so from its
// working place it would slide out level, while its putAway lies higher at 311.16.
constexpr std::array<ToolValues, GamePlaySceneMakeUp::toolCount> toolTable{{
    {"lipStick", "shake_0", "makeUp/item_0/small_0/", {1125.81f, 311.16f}, {656.64f, 250.68f}, {1125.81f, 250.68f}},
    {"chickShade", "shake_1", nullptr, {1035, 316.39f}, {668.86f, 295.14f}, {1035.04f, 316.39f}},
    {"eyeShade", "shake_2", "makeUp/item_2/small_0/", {1083.25f, 310.36f}, {668.02f, 349.59f}, {1083.25f, 310.36f}},
}};

// Scene particles, in the order of the scene's row of the activity table.
constexpr int sparkleParticle = 0, trailParticle = 1;

// The rubbed categories come first, so one comparison separates 0 to 2 from the lenses (3) and
// earrings (4). Code that indexes toolTable or tools by category must pass this test first.
bool hasTool(int category) { return category < GamePlaySceneMakeUp::toolCount; }

}  // namespace

// The panel is given the flight as well as the scene, so both work with the same delivery object.
// Both table lookups are dereferenced directly, so the tables need an entry for makeUp.
GamePlaySceneMakeUp::GamePlaySceneMakeUp()
    : ActivityScene(activityValues(Destination::makeUp)),
      flight(*itemDeliveryValues(Destination::makeUp), *this),
      panel(*itemPanelValues(Destination::makeUp), *this, flight) {}

engine::Scene* GamePlaySceneMakeUp::createScene() { return makeScreenScene<GamePlaySceneMakeUp>(); }

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneMakeUp::resetState() {
    toolEnabled = {};
    toolHeld = {};
}

void GamePlaySceneMakeUp::buildScene() {
    engine::settingsStore().setInt(settings_keys::handOnScene, handOnSceneValue);
    tapSparkle = particles[sparkleParticle];
    itemTrail = particles[trailParticle];
    flight.setTrail(itemTrail);
    // landItem becomes the flight's apply step, so the scene's own effects of a delivery belong
    // there and not in updateTexture, which only starts it.
    flight.setApplyStep([this](const DeliveredItem& item) { landItem(item); });
    panel.build(layoutRoot);

    girl = layoutRoot->childByName("girl");
    girlTimeline = engine::Timeline::make(girlLayout);
    // A second timeline of the same layout lets the looping breathing go on while girlTimeline
    // plays the one-shot "action_" animations. On a single timeline, each action would take the
    // place of the breathing.
    breathingTimeline = engine::Timeline::make(girlLayout);
    breathingTimeline->play("breathing", true);
    engine::Node* face = girl->childByName("mainBone")->childByName("bodyBone")->childByName("faceB");
    engine::Node* eyes = face->childByName("lense");
    // The order is the category order: lips, blush, eye cover, lens, first earring. The second
    // earring is kept apart because a delivery has only one target; landItem copies the picture to
    // it.
    targets = {face->childByName("lipsB")->childByName<engine::Sprite>("lip_0"),
               face->childByName<engine::Sprite>("blush"), eyes->childByName<engine::Sprite>("cover"),
               eyes->childByName<engine::Sprite>("lens"), face->childByName<engine::Sprite>("earing_0")};
    blink = eyes->childByName<engine::Sprite>("blink");
    secondEarring = face->childByName<engine::Sprite>("earing_1");
    for (int category = 0; category < categoryCount; ++category) {
        // The panel gets the same sprites, so both sides address one target per category.
        panel.itemTargets[static_cast<std::size_t>(category)] = targets[static_cast<std::size_t>(category)];
    }

    for (int tool = 0; tool < toolCount; ++tool) {
        tools[static_cast<std::size_t>(tool)] =
            layoutRoot->childByName<engine::Sprite>(toolTable[static_cast<std::size_t>(tool)].node);
    }
    // This node serves twice: its box is the area where rubbing counts, and its opacity is the
    // counter of the rub.
    rect = layoutRoot->childByName("rect");
    for (int category = 0; category < categoryCount; ++category) {
        engine::ParticleSystem* stars =
            layoutRoot->childByName<engine::ParticleSystem>("shineStar" + std::to_string(category));
        // Stopped here so that the stars stay quiet until a finished colour or a landed lens or
        // earring restarts them.
        stars->stopSystem();
        shineStars[static_cast<std::size_t>(category)] = stars;
    }
}

// Entered and intro --------------------------------------------------------------------------------

void GamePlaySceneMakeUp::onEnter() {
    ActivityScene::onEnter();
    // Both timelines run on the same node, the girl, and are attached only on entering, although
    // the breathing was already chosen while building.
    girlTimeline->runOn(girl);
    breathingTimeline->runOn(girl);
}

void GamePlaySceneMakeUp::runIntro() {
    runAction(engine::Sequence::make(engine::DelayTime::make(introWaitSeconds), engine::CallFunc::make([this] {
                                         playEffect(selectionSound, false);
                                         layoutTimeline->play("buttonCome", false);
                                     })));
}

// Touch began --------------------------------------------------------------------------------------

// The sparkle answers every touch that the lock lets through, the frame's buttons included.
bool GamePlaySceneMakeUp::onTouchBegan(engine::Touch& touch) {
    if (!isSceneTouchEnable()) return false;
    tapSparkle->setPosition(convertTouchToNodeSpace(touch));
    tapSparkle->resetSystem();
    return ActivityScene::onTouchBegan(touch);
}

// The interstitial is asked for before the leave procedure removes the listeners.
void GamePlaySceneMakeUp::pressNext() {
    loadInterAd(this, nullptr);
    leaveFor(values.next, false);
}

void GamePlaySceneMakeUp::stopTouchEffects() { tapSparkle->stopSystem(); }

// The make-up timeline stands still for the picture.
void GamePlaySceneMakeUp::pressCapture() {
    layoutTimeline->pause();
    ActivityScene::pressCapture();
}

// Once the picture is taken the timeline goes on, so that a category panel caught on its way in
// still arrives.
void GamePlaySceneMakeUp::photoTaken() { layoutTimeline->resume(); }

bool GamePlaySceneMakeUp::sceneTouchBegan(engine::Touch& touch, engine::Vec2) {
    engine::Vec2 worldPoint = touch.location();
    // A touch that chose a category or turned a page is used up here, so it cannot also choose an
    // item or pick up a tool lying under the finger.
    if (chooseCategory(worldPoint) || turnPage(worldPoint)) return false;
    chooseItem(worldPoint);
    pickUpTool(worldPoint);
    return true;
}

bool GamePlaySceneMakeUp::chooseCategory(engine::Vec2 worldPoint) {
    std::optional<int> button = panel.groupButtonAt(worldPoint);
    if (!button) return false;
    playEffect(selectionSound, false);
    // All tools are sent away, whichever one was out, so at most the tool of the new category
    // comes back to the face.
    putToolsAway();
    layoutTimeline->play("base", true);
    if (hasTool(*button)) {
        // Clearing the array before setting one entry keeps at most one tool enabled. This is the
        // only place that enables a tool, so after a finished colour its category must be chosen
        // again before the tool can be picked up.
        toolEnabled = {};
        toolEnabled[static_cast<std::size_t>(*button)] = true;
    }
    panel.currentGroup = *button;
    panel.grid->setVisible(true);
    gridFun();
    return true;
}

void GamePlaySceneMakeUp::putToolsAway() {
    for (int tool = 0; tool < toolCount; ++tool) {
        // This local hides the scene's own values, which pressNext reads.
        const ToolValues& values = toolTable[static_cast<std::size_t>(tool)];
        tools[static_cast<std::size_t>(tool)]->runAction(engine::MoveTo::make(putAwaySeconds, values.putAway));
    }
}

bool GamePlaySceneMakeUp::turnPage(engine::Vec2 worldPoint) {
    if (panel.arrowAt(panel.upArrow, worldPoint)) {
        panel.turnToNextPage();
        return true;
    }
    if (panel.arrowAt(panel.downArrow, worldPoint)) {
        panel.turnToPreviousPage();
        return true;
    }
    return false;
}

void GamePlaySceneMakeUp::chooseItem(engine::Vec2 worldPoint) {
    std::optional<ItemChoice> choice = panel.thumbnailAt(worldPoint);
    if (!choice) return;
    // The tool step comes before the delivery: it makes the target transparent, so the new picture
    // lands unseen and does not flash up at the old opacity.
    if (hasTool(choice->group)) bringToolToWork(choice->group, choice->index);
    sayRandomLine(choiceLineCount);
    panel.selectedItemPath = panel.itemPath(choice->group, choice->index);
    updateTexture(choice->group, panel.selectedItemPath, choice->thumbnail,
                  targets[static_cast<std::size_t>(choice->group)], choice->index);
    gridFunOut();
}

// The colour starts transparent and fades in under the tool.
void GamePlaySceneMakeUp::bringToolToWork(int category, int index) {
    const ToolValues& values = toolTable[static_cast<std::size_t>(category)];
    engine::Sprite* tool = tools[static_cast<std::size_t>(category)];
    // With folder "makeUp/item_0/small_0/" and index 3 the tool shows
    // "makeUp/item_0/small_0/3.png". The blusher has no folder and looks the same for every item.
    if (values.pictureFolder) tool->setTexture(values.pictureFolder + std::to_string(index) + ".png");
    tool->runAction(engine::MoveTo::make(toWorkSeconds, values.working));
    // Only the colour restarts at 0, not the counter in rect. If 40 moves were rubbed in with the
    // lipstick and left unfinished, the blush begins at opacity 0 with the counter at 40, and ten
    // moves later they stand at 10 and 50.
    targets[static_cast<std::size_t>(category)]->setOpacity(0);
}

// A tool picked up on its way back stops going back.
void GamePlaySceneMakeUp::pickUpTool(engine::Vec2 worldPoint) {
    for (int tool = 0; tool < toolCount; ++tool) {
        std::size_t at = static_cast<std::size_t>(tool);
        if (!toolEnabled[at] || !tools[at]->boxContainsWorldPoint(worldPoint)) continue;
        toolHeld[at] = true;
        // A MoveTo still running would go on setting the position and pull the tool away from the
        // finger.
        tools[at]->stopAllActions();
        layoutTimeline->play(toolTable[at].shake, true);
    }
}

void GamePlaySceneMakeUp::sayRandomLine(int lineCount) {
    // The remainder plus one gives 1 to lineCount: for five lines, a random 13 leaves 3 and plays
    // "4.mp3". lineCount must be above zero. Both counts start at the same first file, so the
    // choice lines are also among the done lines.
    playEffect("sounds/dressUp/speaking/" + std::to_string(std::rand() % lineCount + 1) + ".mp3", false);
}

// Touch moved --------------------------------------------------------------------------------------

// Runs for every move of a rub: it changes numbers and plays animations by name, and allocates nothing.
void GamePlaySceneMakeUp::onTouchMoved(engine::Touch& touch) {
    tapSparkle->setPosition(convertTouchToNodeSpace(touch));
    for (int tool = 0; tool < toolCount; ++tool) {
        // Completing a colour clears its held flag, so further moves of the same touch no longer
        // drag the tool.
        if (toolHeld[static_cast<std::size_t>(tool)]) rubWith(tool, touch.location());
    }
}

void GamePlaySceneMakeUp::rubWith(int tool, engine::Vec2 worldPoint) {
    engine::Sprite* moving = tools[static_cast<std::size_t>(tool)];
    // The eye shade drops its shake at the first move, wherever the finger is; the other tools
    // keep shaking until they are over the rubbing area.
    if (tool == eyeShade) layoutTimeline->play("base", true);
    // The touch is in world coordinates but a position is relative to the parent, hence the
    // conversion. The tool follows the finger even outside the rubbing area, where nothing is
    // counted.
    moving->setPosition(moving->parent()->convertToNodeSpace(worldPoint));
    if (!rect->boxContainsWorldPoint(worldPoint)) return;
    // Tested before counting, so the move that finds the counter above the limit finishes the
    // colour and adds nothing. Counted from 0, that is the move after completeAbove + 1 counted
    // ones.
    if (rect->opacity() > completeAbove) {
        completeColour(tool);
        return;
    }
    layoutTimeline->play("base", true);
    engine::Sprite* target = targets[static_cast<std::size_t>(tool)];
    rect->setOpacity(static_cast<std::uint8_t>(rect->opacity() + 1));
    // The colour gains one step per counted move. The test keeps a fully opaque colour from
    // wrapping round from 255 to 0 in its eight bits.
    if (target->opacity() < opaque) target->setOpacity(static_cast<std::uint8_t>(target->opacity() + 1));
}

// The counter is shared by the three colours and only reset here, so what an unfinished colour
// rubbed in counts for the next one.
void GamePlaySceneMakeUp::completeColour(int tool) {
    std::size_t at = static_cast<std::size_t>(tool);
    // Sounds are stopped first; after sayRandomLine this call would cut off the line just started.
    stopAllEffect();
    if (tool != eyeShade) sayRandomLine(doneLineCount);
    shineStars[at]->resetSystem();
    toolEnabled[at] = false;
    // With the flag cleared, onTouchEnded passes this tool over, so lifting the finger neither
    // silences the spoken line nor sends the tool back to its working place.
    toolHeld[at] = false;
    rect->setOpacity(0);
    // The colour may have started with a counter already partly filled and still be faint, so it
    // is set to full here.
    targets[at]->setOpacity(opaque);
    tools[at]->runAction(engine::MoveTo::make(afterCompletionSeconds, toolTable[at].afterCompletion));
}

// Touch ended --------------------------------------------------------------------------------------

void GamePlaySceneMakeUp::onTouchEnded(engine::Touch&) {
    tapSparkle->stopSystem();
    for (int tool = 0; tool < toolCount; ++tool) {
        std::size_t at = static_cast<std::size_t>(tool);
        if (!toolHeld[at]) continue;
        stopAllEffect();
        toolHeld[at] = false;
        layoutTimeline->play("base", true);
        // Letting go early keeps the tool enabled and both opacities as they are, so the rub can
        // be taken up again where it stopped.
        tools[at]->runAction(engine::MoveTo::make(backToWorkSeconds, toolTable[at].working));
    }
}

// Item application ---------------------------------------------------------------------------------

void GamePlaySceneMakeUp::updateTexture(int category, const std::string& path, engine::Sprite* source,
                                        engine::Sprite* target, int index) {
    flight.updateTexture(category, path, source, target, index);
}

// Lenses and earrings arrive by flight and are said and shown at full opacity on arrival; the
// rubbed colours land at once and stay transparent until rubbed in.
void GamePlaySceneMakeUp::landItem(const DeliveredItem& item) {
    if (!hasTool(item.group)) {
        sayRandomLine(doneLineCount);
        item.target->setOpacity(opaque);
    }
    playPraise();
    // The rubbed colours get their stars in completeColour instead, when the rubbing is done.
    if (item.group == lenses || item.group == earrings) shineStars[static_cast<std::size_t>(item.group)]->resetSystem();
    girlTimeline->play("action_" + std::to_string(item.group), false);
    // The closed eyelid is a separate sprite and must match the chosen shade: index 4 takes
    // "makeUp/item_2/eyeClose/4.png". It changes on landing, before the shade on the open eye is
    // rubbed in.
    if (item.group == eyeShade) blink->setTexture("makeUp/item_2/eyeClose/" + std::to_string(item.index) + ".png");
    if (item.group == earrings) {
        secondEarring->setTexture(item.path);
        secondEarring->setVisible(true);
    }
    flight.land(item);
}
