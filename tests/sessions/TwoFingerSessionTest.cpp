// Every scene with a second finger on the screen while the first one is busy. Whatever the second
// finger does, nothing fails, nothing completes twice, the scene changes at most once, no host
// message or gallery copy is doubled, and the first finger's work goes on.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

struct TwoFingerCase {
    const char* name;
    std::vector<std::string> arguments;
    /// What the first finger does and what the second one does meanwhile.
    std::string script;
    /// Parts of trace lines and how many lines have each: the completion, the scene change, the
    /// message and the gallery copy once, what the second finger would undo never.
    std::vector<std::pair<std::string, std::size_t>> counts;
    /// Trace lines that show the first finger's work going on, in this order.
    std::vector<std::string> inOrder;
};

void PrintTo(const TwoFingerCase& check, std::ostream* output) { *output << check.name; }

std::size_t linesWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

/// The lines of a session script up to the first line that starts with `marker`.
std::string scriptUpTo(const char* file, const std::string& marker) {
    std::string script = sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/" + file);
    std::size_t end = script.find("\n" + marker);
    EXPECT_NE(end, std::string::npos) << marker;
    return script.substr(0, end + 1);
}

// Both fingers down in one frame on the same node, then both lifted.
std::string bothOn(const std::string& node) {
    return "downnode " + node + "\ndownnode#2 " + node + "\nframes 1\nup 1 1\nup#2 1 1\n";
}

class TwoFingerSession : public testing::TestWithParam<TwoFingerCase> {};

TEST_P(TwoFingerSession, TheFirstFingersWorkGoesOnAndNothingHappensTwice) {
    const TwoFingerCase& check = GetParam();
    engine::test::TemporaryFolder folder;
    sim::test::Run run = sim::test::runProgram(KESTROVA_SIM_PROGRAM, check.arguments, check.script, folder);

    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(sim::test::eventsNamed(run, "error"), std::vector<std::string>{});
    // A scene change, or a message sent twice in one frame, is a second finger doing it again.
    std::vector<std::string> changes;
    for (const std::string& line : sim::test::eventsNamed(run, "scene")) {
        if (line.rfind(R"({"t":0.000,)", 0) != 0) changes.push_back(line);
    }
    EXPECT_LE(changes.size(), 1u) << run.trace;
    std::map<std::string, int> sends;
    for (const std::string& line : sim::test::eventsNamed(run, "send")) EXPECT_EQ(++sends[line], 1) << line;
    for (const auto& [part, count] : check.counts) EXPECT_EQ(linesWith(run.lines, part), count) << part << "\n" << run.trace;
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, check.inOrder), std::vector<std::string>{}) << run.trace;
}

const std::vector<std::string> treatment = {"--start", "GamePlaySceneTreatment", "--host", "none"};
const std::vector<std::string> gym = {"--start", "GamePlaySceneGym", "--host", "none"};
const std::vector<std::string> hairSalon = {"--start", "GamePlaySceneHairSalon", "--host", "none"};
const std::vector<std::string> makeUp = {"--start", "GamePlaySceneMakeUp", "--host", "none"};
const std::vector<std::string> dressUp = {"--start", "GamePlaySceneDressUp", "--host", "none"};
const std::vector<std::string> stage = {"--start", "GamePlaySceneStage", "--host", "none"};
const std::vector<std::string> hub = {"--start", "GamePlaySceneSelection", "--host", "none"};

INSTANTIATE_TEST_SUITE_P(
    EveryScene, TwoFingerSession,
    testing::Values(
        // The Treatment: the tissue stays in the finger that picked it while a second finger
        // touches, drags and lifts elsewhere; then the tray button and the syringe under two fingers.
        TwoFingerCase{"treatmentTrayAndTissue", treatment,
                      "wait 2.5\n"
                      "downnode btn_0\nrub touchLoc 100\n"
                      "down#2 700 200\nmove#2 720 210\nup#2 720 210\n"
                      "rub touchLoc 150\nup 480 400\nnode dirt\nwait 1.5\n" +
                          bothOn("btn_1") + "wait 0.6\n" + bothOn("injection") + "wait 3.5\n" + bothOn("injection") +
                          "wait 4\n",
                      {{R"("file":"whooshOut.mp3")", 0},
                       {R"("file":"treatment_board.mp3")", 1},
                       {R"("name":"inComing_1")", 1},
                       {R"("name":"working_0")", 1},
                       {R"("name":"working0_0")", 1},
                       {R"("name":"indi_2")", 1}},
                      {R"({"t":10.667,"ev":"effect","file":"treatment_board.mp3","loop":false})",
                       R"({"t":10.833,"ev":"node","name":"dirt","visible":true,"opacity":0,"scale":[1.0,1.0],"pos":[0.0,-12.0],"box":[-50.0,-47.0,100.0,70.0],"world":[430.693,418.823,100.74,72.7195],"picture":"scenes/treatment/dirt.png","frame":null})",
                       R"({"t":19.833,"ev":"anim","node":"indication","name":"indi_2","loop":true})"}},
        // The Gym: another finger's lift leaves the hula hoop going.
        TwoFingerCase{"gymTapBesideAHeldMachine", gym,
                      "wait 2.5\ndownnode btn0\nwait 2\ndown#2 480 320\nmove#2 500 320\nup#2 500 320\nwait 8.1\n"
                      "upnode btn0\n",
                      {{R"("name":"text2")", 0}, {R"("file":"sounds/expressions/3.mp3")", 1}},
                      {R"({"t":12.500,"ev":"effect","file":"sounds/expressions/3.mp3","loop":false})",
                       R"({"t":12.500,"ev":"anim","node":"btns","name":"btnAni2","loop":true})"}},
        // Two fingers on one machine run one exercise, and the one that did not start it lifts
        // first. The first finger, still down after the hula hoop, lifts while the second holds the
        // next machine, which goes on to its end.
        TwoFingerCase{"gymTwoFingersOnTheMachines", gym,
                      "wait 2.5\ndownnode btn0\ndownnode#2 btn0\nwait 3\nup#2 1 1\nwait 7.1\n"
                      "downnode#2 btn1\nwait 1\nup 1 1\nwait 9.1\nup#2 1 1\n",
                      {{R"("name":"text2")", 0},
                       {R"("name":"hulaAni")", 1},
                       {R"("file":"sounds/expressions/3.mp3")", 1},
                       {R"("name":"exercise")", 1},
                       {R"("file":"sounds/expressions/5.mp3")", 1}},
                      {R"({"t":12.500,"ev":"effect","file":"sounds/expressions/3.mp3","loop":false})",
                       R"({"t":22.600,"ev":"effect","file":"sounds/expressions/5.mp3","loop":false})"}},
        // The hair salon takes one touch at a time: a second finger neither drops the shampoo nor
        // rubs with it.
        TwoFingerCase{"hairSalonTool", hairSalon,
                      "wait 3\ntapnode btns/btn1\nwait 1.5\ndownnode shampoo\nrub headDummy 150\n"
                      "down#2 800 500\nrub#2 headDummy 10\nup#2 800 500\nrub headDummy 90\nup 480 455\nnode foam\n",
                      {{R"("name":"shampooAni")", 1}, {R"("file":"sounds/completion.mp3")", 1}},
                      {R"({"t":12.533,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
                       R"({"t":12.867,"ev":"node","name":"foam","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,30.0],"box":[-120.0,-20.0,240.0,100.0],"world":[360.0,425.0,240.0,100.0],"picture":"salon_foam.png","frame":null})"}},
        // Germs under two fingers at once: the second finger is refused, its germ goes with a
        // later tap, and the germ phase ends once.
        TwoFingerCase{"hairSalonGerms", hairSalon,
                      scriptUpTo("hair_salon.script", "# Germs") + "downnode germ1\ndownnode#2 germ2\nframes 1\n" +
                          "up 1 1\nup#2 1 1\ntapnode germ2\n" + bothOn("germ3") + bothOn("germ4") + "wait 3\n",
                      {{R"("file":"sounds/hairStyle/germ-killed-2 (1).mp3")", 2},
                       {R"("file":"sounds/hairStyle/germ-killed-2 (2).mp3")", 1},
                       {R"("name":"germScreenGo")", 1}},
                      {R"({"t":66.333,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (1).mp3","loop":false})",
                       R"({"t":66.367,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (2).mp3","loop":false})",
                       R"({"t":66.400,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (1).mp3","loop":false})",
                       R"({"t":66.433,"ev":"effect","file":"sounds/hairStyle/germ-killed.mp3","loop":false})"}},
        // The make-up takes one touch at a time: two fingers on two thumbnails bring one item, and
        // a second finger leaves the lipstick rubbing.
        TwoFingerCase{"makeUpRubbingAndItems", makeUp,
                      "wait 1.5\ntapnode btn0\ndown 284 80\ndown#2 454 80\nframes 1\nup 284 80\nup#2 454 80\n"
                      "wait 0.6\ndownnode lipStick\nframes 1\nrub lip_0 120\n"
                      "down#2 800 100\nrub#2 lip_0 10\nup#2 800 100\nrub lip_0 140\nup 700 250\nnode rect\nnode lip_0\n",
                      {{R"("file":"star-particles-2.mp3")", 1}, {R"("name":"action_0")", 1}},
                      {R"({"t":11.200,"ev":"node","name":"rect","visible":true,"opacity":0,"scale":[1.0,1.0],"pos":[440.0,370.0],"box":[330.0,245.0,220.0,250.0],"world":[330.0,245.0,220.0,250.0],"picture":null,"frame":null})",
                       R"({"t":11.200,"ev":"node","name":"lip_0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-37.0,-14.0,74.0,28.0],"world":[403.0,291.0,74.0,28.0],"picture":"makeUp/item_0/1.png","frame":null})"}},
        // The dress-up: two thumbnails under two fingers deliver the first finger's item, once.
        TwoFingerCase{"dressUpItems", dressUp,
                      "wait 1.5\ntapnode btn0\ndown 80 344\ndown#2 80 466\nframes 1\nup 80 344\nup#2 80 466\nwait 3\n"
                      "node upperDress\n",
                      {{R"("file":"applyItem.mp3")", 1}, {R"("name":"skating1")", 1}},
                      {R"({"t":4.567,"ev":"node","name":"upperDress","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,70.0],"box":[-70.0,-5.0,140.0,150.0],"world":[359.91,234.981,140.18,150.578],"picture":"dressUp/item_0/1/0.png","frame":null})"}},
        // The arrows of the closed grid, tapped by a second finger, turn no page: the grid opens
        // on its first page.
        TwoFingerCase{"dressUpClosedGridArrows", dressUp,
                      "wait 1.5\ndown 480 100\ntapnode#2 grid/up\ntapnode#2 grid/up\nup 480 100\n"
                      "tapnode btn0\ntap 80 466\nwait 3\nnode upperDress\n",
                      {{R"("file":"applyItem.mp3")", 1}},
                      {R"({"t":4.633,"ev":"node","name":"upperDress","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,70.0],"box":[-70.0,-5.0,140.0,150.0],"world":[359.856,234.969,140.289,150.927],"picture":"dressUp/item_0/0/0.png","frame":null})"}},
        // The Stage: two thumbnails at once deliver the first finger's item; go on, a move, a
        // filled slot and start under two fingers each answer once, so the show dances moves 1
        // and 2 and starts again.
        TwoFingerCase{"stageSlotsMovesAndButtons", stage,
                      "wait 3.5\ntapnode stageBtn/btn_0\nwait 0.6\ndown 268 93\ndown#2 356 93\nframes 1\nup 268 93\n"
                      "up#2 356 93\nwait 0.6\n"
                      "tapnode stageBtn/btn_1\nwait 0.6\ntap 356 93\nwait 0.6\n"
                      "tapnode stageBtn/btn_2\nwait 0.6\ntap 444 93\nwait 0.6\n"
                      "tapnode stageBtn/btn_3\nwait 0.4\nnode item_0\n" +
                          bothOn("stageBtn/tickBtn") + "wait 1.2\n" + bothOn("danceBtn/btn_0") +
                          "tapnode danceBtn/btn_1\ntapnode danceBtn/btn_2\n" + bothOn("danceBtn/opt_0") +
                          bothOn("danceBtn/tickBtn") + "wait 7\n",
                      {{R"("file":"applyItem.mp3")", 3},
                       {R"("name":"onStart")", 1},
                       {R"("node":"danceBtn","name":"outGoing")", 1},
                       {R"("node":"dancing","name":"dance_0")", 1}},
                      {R"({"t":7.733,"ev":"node","name":"item_0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[480.0,585.0],"box":[0.0,530.0,960.0,110.0],"world":[0.0,530.0,960.0,110.0],"picture":"stage/item_0/1.png","frame":null})",
                       R"({"t":9.400,"ev":"anim","node":"mainGirl","name":"dance_1","loop":false})",
                       R"({"t":12.400,"ev":"anim","node":"mainGirl","name":"dance_2","loop":false})",
                       R"({"t":15.400,"ev":"anim","node":"mainGirl","name":"dance_1","loop":false})"}},
        // Home and next in one frame: the first one leaves, once.
        TwoFingerCase{"homeThenNextInOneFrame", makeUp,
                      "wait 1.5\ndownnode home\ndownnode#2 next\nframes 1\nup 1 1\nup#2 1 1\nwait 1\n",
                      {{R"("class":"GamePlaySceneSelection")", 1}, {R"("class":"GamePlaySceneDressUp")", 0}},
                      {}},
        TwoFingerCase{"nextThenHomeInOneFrame", makeUp,
                      "wait 1.5\ndownnode next\ndownnode#2 home\nframes 1\nup 1 1\nup#2 1 1\nwait 1\n",
                      {{R"("class":"GamePlaySceneDressUp")", 1},
                       {R"(loadAdMobInterstitial)", 1},
                       {R"("class":"GamePlaySceneSelection")", 0}},
                      {}},
        // Two fingers on the dress-up's next while the Stage is locked ask for its video once.
        TwoFingerCase{"nextToTheLockedStage", dressUp, "wait 1.5\n" + bothOn("next") + "wait 1\n",
                      {{R"(callUnityAd10)", 1}},
                      {}},
        // The hub: two fingers on the locked Stage ask for its video once; two activities in one
        // frame start the first one.
        TwoFingerCase{"hubActivities", hub,
                      "wait 2\ndownnode level_5\ndownnode#2 num_5\nframes 1\nup 1 1\nup#2 1 1\nwait 1\n"
                      "downnode level_0\ndownnode#2 level_1\nframes 1\nup 1 1\nup#2 1 1\nwait 1.5\n",
                      {{R"(callUnityAd10)", 1},
                       {R"("class":"GamePlaySceneTreatment")", 1},
                       {R"("class":"GamePlaySceneGym")", 0}},
                      {}},
        // The photo popup answers once a showing: two fingers on save, save again while it slides
        // out, and the cross after it make one gallery copy.
        TwoFingerCase{"photoPopup", {"--start", "GamePlaySceneMakeUp"},
                      "wait 1.5\ntapnode capture\nwait 3.6\n" + bothOn("save") + "wait 0.2\ntapnode save\ntapnode cross\n"
                      "wait 1\n",
                      {{R"(savePhoto\")", 1},
                       {R"("name":"snapOut")", 1},
                       {"host simulator: savePhoto: saved gallery/photo_0001.png", 1},
                       {"photo_0002", 0}},
                      {}}),
    [](const testing::TestParamInfo<TwoFingerCase>& info) { return std::string(info.param.name); });

}  // namespace
