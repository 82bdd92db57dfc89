/*
 * Shows the main menu, plays its intro and answers its taps. The build step loads the layout and
 * makes the timelines, entering attaches the nodes and binds the timelines to them, and the end of
 * the entry transition starts the intro. Each touch is tested against the boxes of the layout in a
 * fixed order, unless touches are off or the isAdShowing setting is true. A tap on play shuts the
 * menu down and leads to the hub.
 */
#include "app/MainMenu.h"

#include <cstdlib>
#include <string>

#include "app/mainAd.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/TextureCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/Destinations.h"
#include "screens/SceneMaker.h"

namespace {

constexpr const char* menuLayout = "mainMenu.csb";
constexpr const char* playButtonLayout = "playBtn.csb";
constexpr const char* moreGamesLayout = "moreFun.csb";
constexpr const char* titleLayout = "title.csb";
constexpr const char* standLayout = "underPar.csb";
constexpr const char* heroineLayout = "char_girlA.csb";
constexpr const char* tapSparkleFile = "particles/click_1.plist";
constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* welcomeSound = "sounds/welcome.mp3";
// The title replays the voice from the pack's root, as the menu always has.
constexpr const char* titleVoice = "welcome.mp3";
constexpr const char* menuMusic = "bg.mp3";
constexpr const char* publisherStorePage = "market://search?q=pub:Vantrel";
constexpr const char* heroineReactionPrefix = "tAction_";
constexpr int heroineReactionCount = 3;

constexpr engine::Vec2 soundButtonPosition{60, 580};
constexpr engine::Vec2 particleHome{480, 320};
// Draw order in the menu: the layout at 0, the tap sparkle at 6, the band at 20 and the promo
// panel at 30, above them all.
constexpr int particleZOrder = 6;
constexpr int bandZOrder = 20;
constexpr int promoPanelZOrder = 30;

// Each delay counts from the step before: the voice comes at 1.0 s, the buttons start in at 1.4 s
// and the play button settles at 3.06 s.
constexpr float voiceDelaySeconds = 1.0f;
constexpr float buttonsDelaySeconds = 0.4f;
constexpr float buttonsArriveSeconds = 1.66f;
constexpr float titleRestSeconds = 1.0f;

}  // namespace

engine::Scene* MainMenu::createScene() { return makeScreenScene<MainMenu>(); }

// Build --------------------------------------------------------------------------------------------

bool MainMenu::init() {
    if (!loadAd::init()) return false;
    // Emptied before the menu loads its own pictures; done later, it would drop those from the
    // cache too.
    engine::textureCache().removeAllTextures();
    engine::settingsStore().setBool(settings_keys::bannerAllowed, true);

    touchListener = listenToTouches(true);

    promoOpen = false;
    menuActive = false;

    tapSparkle = engine::ParticleSystem::make(tapSparkleFile);
    layoutRoot = engine::loadLayout(menuLayout);
    layoutTimeline = engine::Timeline::make(menuLayout);
    playButton = layoutRoot->childByName("playBtn");
    playTimeline = engine::Timeline::make(playButtonLayout);
    moreGamesButton = layoutRoot->childByName("moreFun");
    moreGamesTimeline = engine::Timeline::make(moreGamesLayout);
    title = layoutRoot->childByName("title");
    titleTimeline = engine::Timeline::make(titleLayout);
    playBurst = playButton->childByName<engine::ParticleSystem>("Particle_1");
    // Silent until pressPlay resets it.
    playBurst->stopSystem();

    buildHeroine(heroines[0], "underPar");
    buildHeroine(heroines[1], "underPar_0");
    heroineArea = layoutRoot->childByName("touchLoc");
    return true;
}

// Needs layoutRoot to be loaded. The stand's timeline is bound and started here, while the
// figure's two are only made and get their node later, in runTimelines. With two of them the
// figure can loop "mainAni" on one and "skating" on the other.
void MainMenu::buildHeroine(Heroine& heroine, const char* standName) {
    heroine.stand = layoutRoot->childByName(standName);
    heroine.standTimeline = engine::Timeline::make(standLayout);
    heroine.standTimeline->runOn(heroine.stand);
    heroine.standTimeline->play("ani", true);
    heroine.figure = heroine.stand->childByName("mainGirl");
    heroine.timelines = {engine::Timeline::make(heroineLayout), engine::Timeline::make(heroineLayout)};
    heroine.timelines[0]->play("mainAni", true);
}

// Entered ------------------------------------------------------------------------------------------

void MainMenu::onEnter() {
    playbackGroundMusic(menuMusic);
    addSoundButton(soundButtonPosition, this);
    tapSparkle->setPosition(particleHome);
    addChild(tapSparkle, particleZOrder);
    tapSparkle->stopSystem();

    addChild(layoutRoot, 0);
    runTimelines();

    band = engine::Sprite::make("black.png");
    // With its lower left corner at y 640, the design height, the band starts at the top edge and
    // reaches upward, out of the design area.
    band->setAnchorPoint({0, 0});
    band->setScale(9.8f, 10.0f);
    band->setPosition(0, 640);
    addChild(band, bandZOrder);

    engine::SettingsStore& store = engine::settingsStore();
    store.setBool(settings_keys::bannerAllowed, true);
    promoPanel = mainAd::createmainAd(nullptr, this);
    // Written after the panel is made, because onTouchBegan reads this setting and ignores every
    // tap while it is true.
    store.setBool(settings_keys::isAdShowing, false);
    store.setBool(settings_keys::isOnMain, true);
    NDKHelper::SendMessageWithParams(host_messages::hideAd, nullptr);

    setScaleY(1.0f);
    addChild(promoPanel, promoPanelZOrder);
    setSceneScale(this);
    loadAd::onEnter();
}

// Has to run before the intro, which plays these timelines and relies on their nodes being bound.
void MainMenu::runTimelines() {
    layoutTimeline->runOn(layoutRoot);
    playTimeline->runOn(playButton);
    moreGamesTimeline->runOn(moreGamesButton);
    titleTimeline->runOn(title);
    for (Heroine& heroine : heroines) {
        for (auto& timeline : heroine.timelines) timeline->runOn(heroine.figure);
    }
}

// Intro --------------------------------------------------------------------------------------------

void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    setSceneScale(this);
    startIntro();
}

// The two calls after the sequence take effect at once, so the first heroine skates from the start
// and the second joins her 1 s later, together with the voice.
void MainMenu::startIntro() {
    runAction(engine::Sequence::make(
        engine::DelayTime::make(voiceDelaySeconds), engine::CallFunc::make([this] {
            playEffect(welcomeSound, false);
            heroines[1].timelines[1]->play("skating", true);
        }),
        engine::DelayTime::make(buttonsDelaySeconds), engine::CallFunc::make([this] {
            moreGamesTimeline->play("inComing", false);
            titleTimeline->play("inComing", false);
            playTimeline->play("inComing", false);
        }),
        engine::DelayTime::make(buttonsArriveSeconds), engine::CallFunc::make([this] {
            playTimeline->play("stay", true);
            menuActive = true;
        })));
    heroines[0].timelines[1]->play("skating", true);
    layoutTimeline->play("tAction_1", true);
}

// Touches ------------------------------------------------------------------------------------------

bool MainMenu::onTouchBegan(engine::Touch& touch) {
    promoOpen = engine::settingsStore().getBool(settings_keys::isAdShowing, false);
    if (!isSceneTouchEnable() || promoOpen) return false;

    engine::Vec2 point = convertTouchToNodeSpace(touch);
    tapSparkle->setPosition(point);
    tapSparkle->resetSystem();

    if (moreGamesButton->boundingBox().containsPoint(point)) pressMoreGames();
    // Returns at once, since pressPlay has already asked for the hub scene and nothing further on
    // this screen should react.
    if (playButton->boundingBox().containsPoint(point)) {
        pressPlay();
        return false;
    }
    if (title->boundingBox().containsPoint(point) && menuActive) pressTitle();
    if (heroineArea->boundingBox().containsPoint(point)) {
        // The remainder picks reaction 0, 1 or 2: a random 7 gives 7 % 3 = 1, so "tAction_1" plays
        // once.
        layoutTimeline->play(heroineReactionPrefix + std::to_string(std::rand() % heroineReactionCount), false);
    }
    return true;
}

void MainMenu::pressMoreGames() {
    stopAllEffect();
    playEffect(selectionSound, false);
    engine::openUrl(publisherStorePage);
}

// The order matters. Listeners go first, so that no second tap can start another change of scene,
// and stopping the actions ends an intro still in progress. The second stopAllEffect also cuts the
// selection sound begun at the top, which is why it is played again just before the hub scene
// runs.
void MainMenu::pressPlay() {
    stopAllEffect();
    playEffect(selectionSound, false);
    promoOpen = true;
    playTimeline->play("outGoing", false);
    playBurst->resetSystem();
    engine::SettingsStore& store = engine::settingsStore();
    store.setBool(settings_keys::firstLoad, false);
    engine::Director::instance().eventDispatcher().removeAllListeners();
    stopAllActions();
    stopAllEffect();
    loadBannerAd(this);
    store.setBool(settings_keys::isOnMain, false);
    NDKHelper::SendMessageWithParams(host_messages::showAd, nullptr);
    NDKHelper::SendMessageWithParams(host_messages::requestAdMobInterstitial, nullptr);
    playEffect(selectionSound, false);
    runScene(makeDestinationScene(Destination::hub));
}

// Clearing menuActive keeps the voice from being stacked by quick taps: after a tap, another one
// 0.5 s later is ignored, and one after 1 s plays it again. The wait runs on the title, apart from
// the menu's own actions.
void MainMenu::pressTitle() {
    menuActive = false;
    playEffect(titleVoice, false);
    title->runAction(engine::Sequence::make(engine::DelayTime::make(titleRestSeconds),
                                            engine::CallFunc::make([this] { menuActive = true; })));
}

void MainMenu::onTouchMoved(engine::Touch&) {}

void MainMenu::onTouchEnded(engine::Touch&) {}

// Passed on so that a cancelled touch and a lifted one keep the same ending.
void MainMenu::onTouchCancelled(engine::Touch& touch) { onTouchEnded(touch); }
