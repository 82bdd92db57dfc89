// The dress-up played by kestrova-sim: items on the heroine, the photo, and the way to the Stage,
// with the simulated host's rewarded video and without any host.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

/// What a `node` line shows of a picture: its name, whether it is shown, and its file.
std::string pictureOf(const std::string& line) {
    static const std::regex node(R"re("name":"([^"]+)","visible":(true|false),.*"picture":("[^"]*"|null))re");
    std::smatch match;
    if (!std::regex_search(line, match, node)) return "";
    return match[1].str() + (match[2] == "true" ? "" : " (hidden)") + " " + match[3].str();
}

std::vector<std::string> picturesShown(const sim::test::Run& run) {
    std::vector<std::string> pictures;
    for (const std::string& line : sim::test::eventsNamed(run, "node")) pictures.push_back(pictureOf(line));
    return pictures;
}

const Session dressUp{
    "dressUp",
    "dress_up.script",
    {"--start", "GamePlaySceneDressUp"},
    {
        R"({"t":0.000,"ev":"anim","node":"girl","name":"breathing","loop":true})",
        R"({"t":0.033,"ev":"effect","file":"start_4.mp3","loop":false})",
        // The outfit: the lock from the start of the flight until half a second after landing.
        R"({"t":1.500,"ev":"log","text":"button clicked 0"})",
        R"({"t":1.533,"ev":"effect","file":"applyItem.mp3","loop":false})",
        R"({"t":1.533,"ev":"store","key":"touchState","value":false})",
        R"({"t":2.233,"ev":"anim","node":"girl","name":"skating1","loop":false})",
        R"({"t":2.733,"ev":"store","key":"touchState","value":true})",
        R"({"t":2.833,"ev":"log","text":"button clicked 1"})",
        R"({"t":3.600,"ev":"anim","node":"girl","name":"skating2","loop":false})",
        R"({"t":4.233,"ev":"log","text":"button clicked 2"})",
        R"({"t":4.967,"ev":"anim","node":"girl","name":"skating0","loop":false})",
        // The photo, saved, then a second one closed.
        R"({"t":5.600,"ev":"effect","file":"sounds/camera.mp3","loop":false})",
        R"({"t":5.633,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":5.633,"ev":"anim","node":"snapShot","name":"snap","loop":false})",
        R"({"t":9.133,"ev":"store","key":"touchState","value":true})",
        R"({"t":9.267,"ev":"effect","file":"save.mp3","loop":false})",
        R"({"t":9.267,"ev":"effect","file":"sounds/save.mp3","loop":false})",
        R"({"t":9.267,"ev":"anim","node":"snapShot","name":"snapOut","loop":false})",
        R"({"t":9.267,"ev":"send","text":"{\"calling_method_name\":\"savePhoto\"}"})",
        R"({"t":9.267,"ev":"log","text":"host simulator: savePhoto: saved gallery/photo_0001.png"})",
        R"({"t":9.833,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":13.433,"ev":"anim","node":"snapShot","name":"snapOut","loop":false})",
        // Next while the Stage is locked: the pause and the video, watched with the sound off.
        R"({"t":13.967,"ev":"store","key":"soundState","value":false})",
        R"({"t":13.967,"ev":"music","op":"pause"})",
        R"({"t":13.967,"ev":"effects","op":"pause"})",
        R"({"t":13.967,"ev":"volume","target":"effects","value":0.0})",
        R"({"t":13.967,"ev":"store","key":"isUnityPlaying","value":true})",
        R"({"t":13.967,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
        R"({"t":16.933,"ev":"store","key":"video10Viewed","value":true})",
        R"({"t":16.933,"ev":"store","key":"isUnityPlaying","value":false})",
        R"({"t":16.967,"ev":"effects","op":"resume"})",
        R"({"t":16.967,"ev":"music","op":"resume"})",
        R"({"t":16.967,"ev":"volume","target":"effects","value":1.0})",
        R"({"t":18.000,"ev":"value","key":"video10Viewed","value":true})",
        R"({"t":18.000,"ev":"scene","class":"GamePlaySceneStage"})",
        R"({"t":19.033,"ev":"running","class":"GamePlaySceneStage"})",
    }};

TEST(DressUpSessionTest, ItemsChangeTheirPicturesThePhotoIsSavedAndTheVideoOpensTheStage) {
    sim::test::Run run = sessions::test::playSession(dressUp);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, dressUp.expected), std::vector<std::string>{}) << run.trace;
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty()) << run.trace;

    const std::string outfit = R"("dressUp/item_0/1/)";
    const std::vector<std::string> pictures{
        // The outfit: upper dress, lower dress, both legs' pictures, both shoes.
        "upperDress " + outfit + R"(0.png")",
        "lowerDress " + outfit + R"(1.png")",
        "leftLegBone0/Sprite_21 " + outfit + R"(2.png")",
        "leftLegBone1/Sprite_18 " + outfit + R"(3.png")",
        "leftLegBone2/shoe " + outfit + R"(4.png")",
        "rightLegBone0/Sprite_21 " + outfit + R"(2.png")",
        "rightLegBone1/Sprite_18 " + outfit + R"(3.png")",
        "rightLegBone2/shoe " + outfit + R"(4.png")",
        // The lower dress alone.
        "upperDress " + outfit + R"(0.png")",
        R"(lowerDress "dressUp/item_1/6.png")",
        "leftLegBone2/shoe " + outfit + R"(4.png")",
        // Both shoes.
        R"(lowerDress "dressUp/item_1/6.png")",
        "leftLegBone1/Sprite_18 " + outfit + R"(3.png")",
        R"(leftLegBone2/shoe "dressUp/item_2/4.png")",
        R"(rightLegBone2/shoe "dressUp/item_2/4.png")",
        // Hidden for the photo, and what the popup brings back.
        R"(buttonGrid (hidden) "dressUp/button_grid.png")",
        R"(btn0 (hidden) "dressUp/btn0.png")",
        R"(buttonGrid "dressUp/button_grid.png")",
        "grid (hidden) null",
        R"(btn4 "dressUp/btn4.png")",
    };
    EXPECT_EQ(picturesShown(run), pictures);

    // Each move plays whole: a new one cancels the return to breathing of the one before, so she
    // breathes again only after the last.
    std::vector<std::string> girlAnimations;
    for (const std::string& line : sim::test::eventsNamed(run, "anim")) {
        if (line.find(R"("node":"girl")") != std::string::npos) girlAnimations.push_back(line);
    }
    EXPECT_EQ(girlAnimations, (std::vector<std::string>{
                                  R"({"t":0.000,"ev":"anim","node":"girl","name":"breathing","loop":true})",
                                  R"({"t":2.233,"ev":"anim","node":"girl","name":"skating1","loop":false})",
                                  R"({"t":3.600,"ev":"anim","node":"girl","name":"skating2","loop":false})",
                                  R"({"t":4.967,"ev":"anim","node":"girl","name":"skating0","loop":false})",
                                  R"({"t":7.533,"ev":"anim","node":"girl","name":"breathing","loop":true})",
                              }))
        << run.trace;
    // During the delivery neither touch on the lower dresses' button opened them.
    std::vector<std::string> logs = sim::test::eventsNamed(run, "log");
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("button clicked 1") != std::string::npos; }),
              1)
        << run.trace;
    // With the sound off the music stays silent after the video.
    auto soundOff = std::find(run.lines.begin(), run.lines.end(),
                              R"({"t":13.967,"ev":"store","key":"soundState","value":false})");
    EXPECT_TRUE(std::none_of(soundOff, run.lines.end(), [](const std::string& line) {
        return line.find(R"("volume","target":"music","value":1.0)") != std::string::npos;
    })) << run.trace;
}

const Session withoutVideo{
    "withoutVideo",
    "dress_up_no_video.script",
    {"--start", "GamePlaySceneDressUp", "--host", "none"},
    {
        R"({"t":1.500,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
        R"({"t":1.500,"ev":"store","key":"touchState","value":false})",
        R"({"t":1.500,"ev":"effect","file":"sounds/camera.mp3","loop":false})",
        R"({"t":1.533,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":5.033,"ev":"store","key":"touchState","value":true})",
        R"({"t":5.133,"ev":"anim","node":"snapShot","name":"snapOut","loop":false})",
        R"({"t":5.667,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
        R"({"t":6.200,"ev":"scene","class":"GamePlaySceneSelection"})",
        R"({"t":7.233,"ev":"running","class":"GamePlaySceneSelection"})",
    }};

TEST(DressUpSessionTest, WithoutAVideoReadyNextOnlyAsksTheHostAndItsTouchGoesOnToThePhoto) {
    sim::test::Run run = sessions::test::playSession(withoutVideo);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, withoutVideo.expected), std::vector<std::string>{})
        << run.trace;
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty()) << run.trace;
    // From the first request on nothing paused: no sound paused or silenced, no video awaited.
    auto request = std::find(run.lines.begin(), run.lines.end(), withoutVideo.expected.front());
    EXPECT_TRUE(std::none_of(request, run.lines.end(), [](const std::string& line) {
        return line.find(R"("op":"pause")") != std::string::npos || line.find("isUnityPlaying") != std::string::npos ||
               line.find(R"("value":0.0})") != std::string::npos;
    })) << run.trace;
}

}  // namespace
