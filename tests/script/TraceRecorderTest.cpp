/*
 * Checks that TraceRecorder turns what the engine reports into JSON lines, written through a
 * TraceWriter into a temporary file. The fixture clears the shared engine parts, then builds the
 * file, the writer and the recorder in that order. The main test causes reports one group at a
 * time and reads back just the lines added since the last look. Further tests check that a
 * destroyed recorder stays silent and how the class name of a screen is chosen.
 */
#include "script/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/Timeline.h"
#include "engine/layout/TimelineData.h"
#include "engine/network/WebClient.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "tests/engine/TemporaryFolder.h"

namespace {

/// A recorder writing into a temporary file at game time 0, over a fresh engine.
class TraceRecorderTest : public testing::Test {
protected:
    void SetUp() override {
        // The engine parts are shared by the whole program, so leftovers of an earlier test are
        // cleared first. This happens before the recorder exists, which keeps the clearing itself
        // out of the trace. The settings store is closed before the writable path changes, so that
        // a store opened under another folder is not carried over.
        engine::Director::instance().reset();
        engine::soundEngine().reset();
        engine::closeSettingsStore();
        engine::fileUtils().setWritablePath(folder_.path().string());
        output_ = std::tmpfile();
        // A failure here ends SetUp and skips the test body, but TearDown still runs; that is why
        // it checks the file before closing it.
        ASSERT_NE(output_, nullptr);
        // The clock stands still at 0, which is why the expected lines begin with "t":0.000.
        trace_ = std::make_unique<script::TraceWriter>(output_, [] { return 0.0; });
        recorder_ = std::make_unique<script::TraceRecorder>(*trace_);
    }
    void TearDown() override {
        // The recorder goes first, so that the resets below are not traced and nothing is reported
        // to it after the file is closed.
        recorder_.reset();
        engine::Director::instance().reset();
        engine::closeSettingsStore();
        if (output_) std::fclose(output_);
    }

    /// The lines traced since the last call.
    std::vector<std::string> takeLines() {
        std::vector<std::string> lines;
        // Goes to the first unread byte. The call is also needed because C allows reading after
        // writing on one stream only once it has been repositioned.
        std::fseek(output_, readUpTo_, SEEK_SET);
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, output_)) {
            // A trace line longer than 1023 characters would be returned as several entries.
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        // The loop above has read to the end of the file. That leaves the position right for the
        // next line and lets the writer go on without another seek.
        readUpTo_ = std::ftell(output_);
        return lines;
    }

    engine::test::TemporaryFolder folder_;
    std::FILE* output_ = nullptr;
    long readUpTo_ = 0;
    // Declared before the recorder, which is built on a reference to it, so that the writer is
    // destroyed after the recorder.
    std::unique_ptr<script::TraceWriter> trace_;
    std::unique_ptr<script::TraceRecorder> recorder_;
};

// Builds the data in memory with a single named animation, so the test needs no layout file on
// disk.
std::shared_ptr<engine::Timeline> timelineWithAnimation(const char* animation) {
    auto data = std::make_shared<engine::TimelineData>();
    data->file = "hero.csb";
    data->animations[animation] = {0, 10};
    return std::make_shared<engine::Timeline>(data);
}

// One step of the table: a label for failure messages, the action to run, and the complete list of
// lines it should add, in order.
struct EngineReport {
    const char* what;
    std::function<void()> cause;
    std::vector<std::string> expected;
};

TEST_F(TraceRecorderTest, TracesEveryKindOfEngineReport) {
    // The steps run in this order on one engine and one recorder, so they build on each other: the
    // second replaces the scene that the first one started. Even the step that ends the program is
    // followed by others.
    const std::vector<EngineReport> reports = {
        {"a first scene with a screen",
         [] {
             // The scene has a Layer as its child and is traced under that name; the next step has
             // no child and falls back to the scene's own class.
             engine::Scene* scene = engine::Node::make<engine::Scene>();
             scene->addChild(engine::Node::make<engine::Layer>());
             engine::Director::instance().runWithScene(scene);
         },
         {R"({"t":0.000,"ev":"scene","class":"Layer"})"}},
        {"a scene without a screen",
         [] { engine::Director::instance().replaceScene(engine::Node::make<engine::Scene>(), 0); },
         {R"({"t":0.000,"ev":"scene","class":"Scene"})"}},
        {"the end of the program", [] { engine::Director::instance().end(3); },
         {R"({"t":0.000,"ev":"exit","status":3})"}},
        {"store writes of each type",
         [] {
             // The values keep their types in the JSON: true and -7 stand without quotes, while
             // the text "NULL" is quoted and does not turn into a null.
             engine::settingsStore().setBool("flag", true);
             engine::settingsStore().setInt("number", -7);
             engine::settingsStore().setString("text", "NULL");
         },
         {R"({"t":0.000,"ev":"store","key":"flag","value":true})",
          R"({"t":0.000,"ev":"store","key":"number","value":-7})",
          R"({"t":0.000,"ev":"store","key":"text","value":"NULL"})"}},
        {"an effect and the effect controls",
         [] {
             // The file does not exist, yet the effect is traced, followed by the engine's log
             // line: the trace shows what was asked for, not what was heard.
             engine::soundEngine().playEffect("missing.wav", true);
             engine::soundEngine().stopAllEffects();
             engine::soundEngine().pauseAllEffects();
             engine::soundEngine().resumeAllEffects();
         },
         {R"({"t":0.000,"ev":"effect","file":"missing.wav","loop":true})",
          R"({"t":0.000,"ev":"log","text":"sound not found: missing.wav"})",
          R"({"t":0.000,"ev":"effects","op":"stop"})", R"({"t":0.000,"ev":"effects","op":"pause"})",
          R"({"t":0.000,"ev":"effects","op":"resume"})"}},
        {"music and volumes after limiting",
         [] {
             engine::soundEngine().playBackgroundMusic("missing.mp3");
             engine::soundEngine().pauseBackgroundMusic();
             engine::soundEngine().resumeBackgroundMusic();
             engine::soundEngine().setBackgroundMusicVolume(0.5f);
             // The 3 is traced as 1.0, while the 0.5 above passes unchanged.
             engine::soundEngine().setEffectsVolume(3);
         },
         {R"({"t":0.000,"ev":"music","op":"play","file":"missing.mp3"})",
          R"({"t":0.000,"ev":"log","text":"sound not found: missing.mp3"})",
          R"({"t":0.000,"ev":"music","op":"pause"})", R"({"t":0.000,"ev":"music","op":"resume"})",
          R"({"t":0.000,"ev":"volume","target":"music","value":0.5})",
          R"({"t":0.000,"ev":"volume","target":"effects","value":1.0})"}},
        {"a log line", [] { engine::log("level %d of %s", 2, "six"); },
         {R"({"t":0.000,"ev":"log","text":"level 2 of six"})"}},
        {"a timeline playing before it runs on its node, then pausing",
         [] {
             std::shared_ptr<engine::Timeline> timeline = timelineWithAnimation("wave");
             // At this point the timeline has no node to name, so the report waits until `runOn`
             // and then appears once. The node must have its name by then.
             timeline->play("wave", true);
             engine::Node* hero = engine::Node::make();
             hero->setName("hero");
             timeline->runOn(hero);
             timeline->gotoFrameAndPause(4);
         },
         {R"({"t":0.000,"ev":"anim","node":"hero","name":"wave","loop":true})",
          R"({"t":0.000,"ev":"pause","node":"hero","frame":4})"}},
        {"an address to open", [] { engine::openUrl("https://example.com/app?id=1"); },
         {R"({"t":0.000,"ev":"url","url":"https://example.com/app?id=1"})"}},
        {"a web request, usable or not",
         [] {
             // The request is traced when sent, even with an empty address. Delivering the replies
             // right away adds no line and leaves no answer waiting for the next step.
             engine::webClient().send({"", "rules", 4}, [](const engine::WebRequest&, const engine::WebReply*) {});
             engine::webClient().deliverReplies();
         },
         {R"({"t":0.000,"ev":"request","url":"","tag":"rules","timeout":4.0})"}},
        {"captures that succeed and that are refused",
         [] {
             // The refusal is logged at once, but both captures stay pending and get their
             // "capture" lines when completed. The refused one is traced with "ok" false although
             // it is completed with true.
             engine::captureScreen([](bool, const std::string&) {}, "GalleryImageName.png");
             engine::captureScreen([](bool, const std::string&) {}, "../outside.png");
             for (const engine::CaptureRequest& capture : engine::takePendingCaptures()) {
                 engine::completeCapture(capture, true);
             }
         },
         {R"({"t":0.000,"ev":"log","text":"screen capture refused: \"../outside.png\" is not a plain file name"})",
          R"({"t":0.000,"ev":"capture","file":"GalleryImageName.png","ok":true})",
          R"({"t":0.000,"ev":"capture","file":"../outside.png","ok":false})"}},
    };
    for (const EngineReport& report : reports) {
        SCOPED_TRACE(report.what);
        report.cause();
        // Compares the whole list, so an unexpected extra line fails the step as well.
        EXPECT_EQ(takeLines(), report.expected);
    }
}

TEST_F(TraceRecorderTest, TracesNothingOnceDestroyed) {
    // The writer and its file stay open, so the empty file checked below shows that it is the
    // recorder that no longer listens. The three calls that follow are of kinds that the test
    // above sees traced.
    recorder_.reset();
    engine::settingsStore().setBool("flag", true);
    engine::soundEngine().stopAllEffects();
    engine::Director::instance().end(0);
    std::rewind(output_);
    EXPECT_EQ(std::fgetc(output_), EOF);
}

TEST(ScreenClassName, IsTheFirstChildsClassElseTheScenes) {
    engine::Director::instance().reset();
    engine::Scene* scene = engine::Node::make<engine::Scene>();
    EXPECT_EQ(script::screenClassName(*scene), "Scene");
    // The Layer is added first but with the higher z order, so the Node at 0 counts as the first
    // child: the choice follows drawing order, not order of addition.
    scene->addChild(engine::Node::make<engine::Layer>(), 1);
    scene->addChild(engine::Node::make<engine::Node>(), 0);
    EXPECT_EQ(script::screenClassName(*scene), "Node");
    engine::Director::instance().reset();
}

}  // namespace
