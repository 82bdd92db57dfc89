/*
 * The tests reach the promotion panel through the main menu that owns it, with back keys and taps,
 * and check its flags, its timelines and the host messages. Two stored settings link panel and
 * menu: touchState is the touch lock, and isAdShowing keeps the menu from answering while a dialog
 * is in. Dialogs and lock both take time, so frames have to run between an input and the check of
 * what follows from it.
 */
#include "app/mainAd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainMenu.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

constexpr const char* hideAd = R"({"calling_method_name":"hideAd"})";
// Dialogs move in 20 timeline frames at 60 a second.
constexpr int dialogFrames = 10;
// Half a second at 30 frames a second, by which time a lock closed by a dialog is expected to be
// open again.
constexpr int lockFrames = 15;

/// The promotion panel of a main menu without any promotion content (the normal case).
class MainAdTest : public GameTest {
protected:
    // The setting is stored before the menu is built, and the messages sent while building are
    // dropped, so sent_ starts with the test's own input.
    void SetUp() override {
        GameTest::SetUp();
        store().setBool("soundState", true);
        menu = runScreen<MainMenu>();
        panel = menu->promoPanel;
        sent_.clear();
    }
    void back() { director().handleKey(engine::KeyCode::back, false); }
    // A missing key reads as open, so a closed lock means that false was really stored.
    bool lockOpen() { return store().getBool("touchState", true); }

    MainMenu* menu = nullptr;
    mainAd* panel = nullptr;
};

TEST_F(MainAdTest, WithoutContentThePromotedSlotsAreInvisibleAndTheLockIsOpen) {
    EXPECT_FALSE(panel->adPicture->isVisible());
    EXPECT_EQ(panel->adPicture->opacity(), 0);
    EXPECT_FALSE(panel->newApps->isVisible());
    EXPECT_FALSE(panel->busy);
    EXPECT_TRUE(lockOpen());
}

TEST_F(MainAdTest, BackKeyRowsComeInTheirOrder) {
    runFrames(4 * 30);  // past the build's settling time
    back();
    EXPECT_TRUE(panel->exitOpen);
    EXPECT_EQ(panel->exitTimeline->currentAnimation(), "exitIn");
    EXPECT_EQ(sent_, std::vector<std::string>{hideAd});
    EXPECT_FALSE(panel->privacyButton->isVisible());
    EXPECT_FALSE(lockOpen());

    // The policy row runs once more (the dialog is already out), the exit dialog stays in.
    back();
    EXPECT_TRUE(panel->keyClosedPolicy);
    EXPECT_TRUE(panel->exitOpen);
    // The settling time is already over, so this opening belongs to the second back press and not
    // to the build.
    runFrames(lockFrames);
    EXPECT_TRUE(lockOpen());
    EXPECT_FALSE(store().getBool("isAdShowing", true));

    back();
    EXPECT_FALSE(panel->exitOpen);
    EXPECT_EQ(panel->exitTimeline->currentAnimation(), "exitOut");
    runFrames(lockFrames);
    EXPECT_TRUE(lockOpen());

    // The policy row does not come round again: with both dialogs out, the next press opens the
    // exit dialog directly.
    back();
    EXPECT_TRUE(panel->exitOpen);
}

TEST_F(MainAdTest, OtherKeysAreIgnored) {
    director().handleKey(engine::KeyCode::enter, false);
    EXPECT_FALSE(panel->exitOpen);
    director().handleKey(engine::KeyCode::backspace, false);
    EXPECT_TRUE(panel->exitOpen);
}

TEST_F(MainAdTest, NoClosesTheExitDialogAndYesEndsTheProgram) {
    back();
    // The button moves with the dialog, so its centre is taken only after the slide, 20 timeline
    // frames or 10 game frames.
    runFrames(dialogFrames);
    tap(centreOf(panel->exitNo));
    EXPECT_FALSE(panel->exitOpen);
    EXPECT_EQ(panel->exitTimeline->currentAnimation(), "exitOut");
    // One message comes from opening the dialog, the other from closing it with No.
    EXPECT_EQ(sent_, (std::vector<std::string>{hideAd, hideAd}));
    EXPECT_FALSE(director().hasEnded());

    back();
    runFrames(dialogFrames);
    tap(centreOf(panel->exitYes));
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().exitStatus(), 0);
}

TEST_F(MainAdTest, PolicyDialogOpensOncePerVisitAndKeepsTheMenuQuiet) {
    runFrames(4 * 30);
    tap(centreOf(panel->privacyButton));
    EXPECT_TRUE(panel->policyShown);
    EXPECT_TRUE(store().getBool("isAdShowing"));
    EXPECT_EQ(panel->panelTimeline->currentAnimation(), "policyInComing");
    // Waits out the slide and the lock time, so that the refused tap on Play points to isAdShowing
    // and not to the touch lock.
    runFrames(dialogFrames + lockFrames);
    tap(centreOf(menu->playButton));
    EXPECT_EQ(targetScreen(), "MainMenu");

    tap(centreOf(panel->policyOk));
    EXPECT_FALSE(panel->policyShown);
    EXPECT_EQ(panel->panelTimeline->currentAnimation(), "policyOutGoing");
    runFrames(lockFrames);
    EXPECT_FALSE(store().getBool("isAdShowing", true));
    EXPECT_FALSE(panel->privacyButton->isVisible());
}

// The settling time counts from the build: 30 + 90 frames are 4 s. Its end opens the lock although
// the dialog that closed it is still in.
TEST_F(MainAdTest, SettlingTimeOpensTheLockEvenWithTheExitDialogIn) {
    runFrames(30);
    back();
    EXPECT_FALSE(lockOpen());
    runFrames(3 * 30);
    EXPECT_TRUE(panel->exitOpen);
    EXPECT_TRUE(lockOpen());
}

}  // namespace
}  // namespace game::test
