/*
 * Tests a bar that shows a share of its picture according to a percentage. Most checks compare the
 * bar's size with the picture's full width times the percentage, with the height unchanged. The
 * tests cover values out of range, repeated changes, a change of picture and bars that have no
 * picture at all.
 */
#include "engine/nodes/LoadingBar.h"

#include <gtest/gtest.h>

#include <limits>

#include "NodesFixture.h"

namespace {

using namespace engine;

/// Bars of a 200 x 20 picture "bar.png".
class LoadingBarTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writePicture("bar.png", 200, 20);
    }
};

TEST_F(LoadingBarTest, PercentageIsLimitedToZeroToHundredAndSetsTheShownWidth) {
    struct Case {
        float asked;
        float kept;
        // The picture is 200 wide, so this is twice the kept percentage: 25 gives 50.
        float width;
    };
    // One bar goes through the rows in turn. NaN follows a full bar, so its 0 cannot be left over
    // from the row before; it needs a row because it compares false with every number and can slip
    // through a plain range check.
    const Case cases[] = {
        {-5, 0, 0},
        {50, 50, 100},
        {101.5f, 100, 200},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {25, 25, 50},
        {std::numeric_limits<float>::infinity(), 100, 200},
    };
    LoadingBar* bar = LoadingBar::make("bar.png");
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << testCase.asked);
        bar->setPercent(testCase.asked);
        EXPECT_EQ(bar->percent(), testCase.kept);
        EXPECT_EQ(bar->textureRect(), Rect(0, 0, testCase.width, 20));
        EXPECT_EQ(bar->contentSize(), Size(testCase.width, 20));
    }
}

TEST_F(LoadingBarTest, StartsAtTheGivenPercentageAndGrowsAgainAfterShrinking) {
    LoadingBar* bar = LoadingBar::make("bar.png", 30);
    EXPECT_EQ(bar->contentSize(), Size(60, 20));
    bar->setPercent(10);
    bar->setPercent(90);
    // 90 percent of 200 is 180. Had the width been taken from the bar already shrunk to 20, it
    // would be 18.
    EXPECT_EQ(bar->contentSize(), Size(180, 20));
    EXPECT_EQ(bar->fullSize(), Size(200, 20));
}

TEST_F(LoadingBarTest, NewPictureKeepsThePercentage) {
    writePicture("wide.png", 400, 30);
    LoadingBar* bar = LoadingBar::make("bar.png", 50);
    bar->setTexture("wide.png");
    EXPECT_EQ(bar->percent(), 50);
    // Half of the new width of 400, with the new height.
    EXPECT_EQ(bar->contentSize(), Size(200, 30));
}

TEST_F(LoadingBarTest, BarWithoutPictureTakesPercentagesAndShowsNothing) {
    Node* root = Node::make();
    // The root has no children, yet the lookup must return a bar that can be used.
    LoadingBar* standIn = root->childByName<LoadingBar>("LoadingBar_0");
    standIn->setPercent(70);
    EXPECT_EQ(standIn->percent(), 70);
    EXPECT_EQ(standIn->contentSize(), Size(0, 0));
    LoadingBar* missing = LoadingBar::make("loading-bar-test-missing.png", 40);
    EXPECT_EQ(missing->percent(), 40);
    EXPECT_EQ(missing->contentSize(), Size(0, 0));
}

}  // namespace
