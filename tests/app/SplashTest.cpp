#include "app/Splash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/nodes/LoadingBar.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

/// The splash over a loading layout whose bar starts at a chosen percentage; the rest of the pack
/// is the built one.
class SplashTest : public GameTest {
protected:
    Splash* startWithBarAt(float percent) {
        std::string root = folder_.file("pack");
        std::filesystem::create_directories(root);
        std::ofstream(root + "/loadingSc.layout.json")
            << R"({"root": {"children": [{"kind": "loadingBar", "name": "LoadingBar_0", "picture": "loading_bar.png", "percent": )"
            << percent << "}]}}";
        engine::fileUtils().setRoot(root);
        engine::fileUtils().addSearchPath(KESTROVA_ASSETS_DIR);
        engine::fileUtils().addSearchPath(std::string(KESTROVA_ASSETS_DIR) + "/scenes");
        return runScreen<Splash>();
    }
    /// Frames until the main menu becomes the scene-change target.
    int framesUntilMainMenu() {
        for (int frames = 0; frames < 1000; ++frames) {
            if (targetScreen() == "MainMenu") return frames;
            director().stepFrame();
        }
        return -1;
    }
};

struct BarStart {
    float percent;
    /// Frames from the splash's first frame to the change: three a step after the first.
    int frames;
};

class SplashBarTest : public SplashTest, public testing::WithParamInterface<BarStart> {};

TEST_P(SplashBarTest, BarFillsInStepsEveryTenthOfASecondThenTheMainMenuFollows) {
    startWithBarAt(GetParam().percent);
    EXPECT_EQ(framesUntilMainMenu(), GetParam().frames);
}

// A bar off the step grid, or already full, still ends.
INSTANTIATE_TEST_SUITE_P(StartingValues, SplashBarTest,
                         testing::Values(BarStart{0, 3 * 66}, BarStart{50, 3 * 33}, BarStart{0.7f, 3 * 66},
                                         BarStart{99, 1}, BarStart{100, 1}),
                         [](const testing::TestParamInfo<BarStart>& info) {
                             return "from" + std::to_string(static_cast<int>(info.param.percent * 10)) + "tenths";
                         });

TEST_F(SplashTest, TouchLockIsClosedWhileLoadingAndOpenWhenTheMainMenuIsBuilt) {
    Splash* splash = startWithBarAt(0);
    EXPECT_FALSE(store().getBool("touchState", true));
    EXPECT_FLOAT_EQ(splash->progressBar->percent(), 1.5f);
    framesUntilMainMenu();
    EXPECT_TRUE(store().getBool("touchState", false));
}

TEST_F(SplashTest, BuildResetsThePromotionCache) {
    store().setString("adImagePath", "/data/ad.png");
    store().setBool("downloadAdImageComplete", true);
    startWithBarAt(0);
    for (const char* key : {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath", "adImagePath", "newImagePath"}) {
        EXPECT_EQ(store().getString(key), "NULL") << key;
    }
    EXPECT_TRUE(store().getBool("laodingImages"));
    EXPECT_FALSE(store().getBool("downloadAdImageComplete", true));
}

TEST_F(SplashTest, BackgroundStopsTheStepsUntilTheAppReturns) {
    Splash* splash = startWithBarAt(0);
    director().stopAnimation();
    runFrames(90);
    EXPECT_FLOAT_EQ(splash->progressBar->percent(), 1.5f);
    director().startAnimation();
    runFrames(3);
    EXPECT_FLOAT_EQ(splash->progressBar->percent(), 3.0f);
}

}  // namespace
}  // namespace game::test
