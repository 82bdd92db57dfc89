// The Stage played through in the simulator: the stage dressed, a dance composed, three shows, the
// level-up's show and its home button.
#include <string>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Plays scripts in the simulator and holds the trace against exact lines: the Stage by itself,
// taps on the moving dance bar, and one pass from the launch to home. Each Session constant
// carries a script, its arguments and the expected lines; its test hands it to the helpers of
// SessionCheck.h, which run the program and search the trace in order. That search lets unlisted
// lines pass, so the first two tests also go through run.lines for moves too many. Expected lines
// must match whole, time included. Two adjacent literals without a comma form one line, and a
// comma between them would split it into two that match nothing.
const Session stage{
    "stage",
    "stage.script",
    {"--start", "GamePlaySceneStage"},
    {
        R"({"t":0.000,"ev":"scene","class":"GamePlaySceneStage"})",
        R"({"t":0.033,"ev":"effect","file":"start_5.mp3","loop":false})",
        R"({"t":0.033,"ev":"anim","node":"mainGirl","name":"breathing","loop":true})",
        R"({"t":0.033,"ev":"anim","node":"dance","name":"moveLight","loop":true})",
        R"({"t":2.033,"ev":"anim","node":"stageBtn","name":"inComing","loop":false})",
        R"({"t":2.033,"ev":"effect","file":"jump_0.mp3","loop":false})",
        R"({"t":2.867,"ev":"effect","file":"move_sound.mp3","loop":false})",
        R"({"t":3.500,"ev":"anim","node":"stageBtn","name":"gridIn","loop":false})",
        R"({"t":3.500,"ev":"effect","file":"selection.mp3","loop":false})",
        R"({"t":3.867,"ev":"effect","file":"move_sound.mp3","loop":false})",
        R"({"t":4.133,"ev":"effect","file":"selectitem.mp3","loop":false})",
        R"({"t":4.133,"ev":"effect","file":"applyItem.mp3","loop":false})",
        R"({"t":4.133,"ev":"anim","node":"stageBtn","name":"gridOut","loop":false})",
        R"({"t":6.667,"ev":"anim","node":"stageBtn","name":"gridOut","loop":false})",
        R"({"t":7.300,"ev":"anim","node":"dance","name":"moveLight","loop":true})",
        R"({"t":7.733,"ev":"node","name":"item_1","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[480.0,505.0],)"
        R"("box":[220.0,470.0,520.0,70.0],"world":[220.0,470.0,520.0,70.0],"picture":"stage/item_1/2.png","frame":null})",
        R"({"t":7.733,"ev":"node","name":"stageBtn/tickBtn","visible":true,"opacity":255,"scale":[0.6,0.6],)"
        R"("pos":[860.0,110.0],"box":[818.0,68.0,84.0,84.0],"world":[818.0,68.0,84.0,84.0],"picture":"stage/go_on.png","frame":null})",
        R"({"t":7.733,"ev":"anim","node":"stageBtn","name":"outGoing","loop":false})",
        R"({"t":7.733,"ev":"anim","node":"dancing","name":"onStart","loop":false})",
        R"({"t":8.033,"ev":"anim","node":"danceBtn","name":"inComing","loop":false})",
        // The emptied slot's picture has shrunk away; the start button is still offered.
        R"({"t":9.533,"ev":"node","name":"danceBtn/opt_1/spri","visible":true,"opacity":255,"scale":[0.0,0.0],)"
        R"("pos":[50.0,50.0],"box":[50.0,50.0,0.0,0.0],"world":[535.0,85.0,0.0,0.0],"picture":"stage/d_1.png","frame":null})",
        R"({"t":10.000,"ev":"node","name":"danceBtn/tickBtn","visible":true,"opacity":255,"scale":[0.6,0.6],)"
        R"("pos":[880.0,250.0],"box":[838.0,208.0,84.0,84.0],"world":[838.0,208.0,84.0,84.0],"picture":"stage/start.png","frame":null})",
        R"({"t":10.000,"ev":"anim","node":"danceBtn","name":"outGoing","loop":false})",
        R"({"t":10.000,"ev":"anim","node":"dancing","name":"dance_0","loop":true})",
        // Slot 1 was emptied and refilled with move 1, so the moves dance in the order 0, 1, 2.
        R"({"t":10.300,"ev":"log","text":"dplave value = 2"})",
        R"({"t":10.300,"ev":"anim","node":"mainGirl","name":"dance_0","loop":false})",
        R"({"t":13.300,"ev":"anim","node":"mainGirl","name":"dance_1","loop":false})",
        R"({"t":16.300,"ev":"anim","node":"mainGirl","name":"dance_2","loop":false})",
        R"({"t":19.300,"ev":"anim","node":"mainGirl","name":"dance_0","loop":false})",
        R"({"t":20.033,"ev":"anim","node":"dancing","name":"base","loop":false})",
        R"({"t":20.033,"ev":"anim","node":"mainGirl","name":"breathing","loop":true})",
        R"({"t":20.033,"ev":"anim","node":"danceBtn","name":"inComing","loop":false})",
        R"({"t":20.567,"ev":"anim","node":"danceBtn","name":"outGoing","loop":false})",
        R"({"t":20.867,"ev":"anim","node":"mainGirl","name":"dance_0","loop":false})",
        R"({"t":23.867,"ev":"anim","node":"mainGirl","name":"dance_1","loop":false})",
        R"({"t":24.600,"ev":"anim","node":"dancing","name":"base","loop":false})",
        R"({"t":25.133,"ev":"anim","node":"danceBtn","name":"outGoing","loop":false})",
        R"({"t":25.433,"ev":"store","key":"touchState","value":false})",
        R"({"t":26.433,"ev":"store","key":"touchState","value":true})",
        R"({"t":26.467,"ev":"anim","node":"sceneEnd_0","name":"inComing","loop":false})",
        R"({"t":26.933,"ev":"anim","node":"sceneEnd_0","name":"rotate","loop":false})",
        R"({"t":34.100,"ev":"anim","node":"sceneEnd_0","name":"popInGame","loop":false})",
        R"({"t":34.400,"ev":"effect","file":"congratulation.mp3","loop":false})",
        R"({"t":36.400,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobInterstitialPro\"}"})",
        R"({"t":38.167,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
        R"({"t":38.167,"ev":"store","key":"cLevel","value":0})",
        R"({"t":38.167,"ev":"scene","class":"GamePlaySceneSelection"})",
        R"({"t":39.200,"ev":"value","key":"cLevel","value":0})",
        R"({"t":39.200,"ev":"running","class":"GamePlaySceneSelection"})",
    }};

// The expected lines show that the right moves came in order; the count at the end shows that no
// further ones did. The checks are non-fatal, so a bad status still leaves the missing lines and
// the move count in the report.
TEST(StageSessionTest, TheStageIsDressedDancedThreeTimesAndEndsWithTheLevelUpAndHome) {
    // The folder of the run is local to playSession and gone once it returns, so everything
    // checked below comes from the returned run and not from files.
    sim::test::Run run = sessions::test::playSession(stage);
    // These three checks are the same as in checkedSession, so a change to what counts as a good
    // run has to be made in both places.
    EXPECT_EQ(run.status, 0) << run.errors;
    // Comparing with an empty vector, rather than asking for empty(), makes a failure print the
    // missing lines themselves; the whole trace follows them.
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, stage.expected), std::vector<std::string>{}) << run.trace;
    // The search in order passes over lines it does not expect, so an error event between two
    // expected lines would go unnoticed without this check.
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
    // Four moves in the first show, two in the second (each on both dancers); the third start danced none.
    std::vector<std::string> moves;
    for (const std::string& line : run.lines) {
        // The pattern needs node and name side by side in the trace line. It takes mainGirl's
        // dance_0, dance_1 and so on, and leaves out her breathing as well as the dance_0 that the
        // node dancing plays when a show starts.
        if (line.find(R"("node":"mainGirl","name":"dance_)") != std::string::npos) moves.push_back(line);
    }
    // The first show begins moves at 10.300, 13.300, 16.300 and 19.300, the second at 20.867 and
    // 23.867: six starts, each traced twice, make 12 lines. The expected list names each start
    // once and would accept any number of repeats, so the total is pinned here.
    EXPECT_EQ(moves.size(), 2u * 6) << run.trace;
}

// The dance bar answers only once it is all the way in: a move tapped as it comes in is not
// chosen, and the slot, falling stars and start tapped as it leaves change nothing of the show.
const Session barSliding{
    "barSliding",
    "stage_taps_while_the_bar_slides.script",
    {"--start", "GamePlaySceneStage"},
    {
        R"({"t":8.033,"ev":"anim","node":"danceBtn","name":"inComing","loop":false})",
        R"({"t":9.300,"ev":"anim","node":"danceBtn","name":"outGoing","loop":false})",
        R"({"t":9.300,"ev":"anim","node":"dancing","name":"dance_0","loop":true})",
        R"({"t":9.600,"ev":"log","text":"dplave value = 2"})",
        R"({"t":9.933,"ev":"node","name":"danceBtn/opt_0/spri","visible":true,"opacity":255,"scale":[1.0,1.0],)"
        R"("pos":[50.0,50.0],"box":[5.0,5.0,90.0,90.0],"world":[375.0,-220.0,90.0,90.0],"picture":"stage/d_0.png","frame":null})",
        R"({"t":9.933,"ev":"node","name":"danceBtn/tickBtn","visible":true,"opacity":255,"scale":[0.0,0.0],)"
        R"("pos":[880.0,250.0],"box":[880.0,250.0,0.0,0.0],"world":[880.0,-10.0,0.0,0.0],"picture":"stage/start.png","frame":null})",
    }};

// Taps that must change nothing leave no line to wait for, so the expected list alone cannot prove
// them ignored. The test therefore also compares the full list of moves and counts how often the
// bar leaves.
TEST(StageSessionTest, TheDanceBarAnswersOnlyWhileItIsIn) {
    sim::test::Run run = sessions::test::checkedSession(barSliding);
    // One start, its three moves danced whole in slot order and begun again (each on both dancers).
    const std::string danced = R"("node":"mainGirl","name":"dance_)";
    // This is the fixed beginning of a trace line; its length, 5, is where the digits of the time
    // start. The cut below relies on the time being the first field.
    const std::string timeStart = R"({"t":)";
    std::vector<std::string> moves;
    int barLeaves = 0;
    for (const std::string& line : run.lines) {
        std::size_t move = line.find(danced);
        if (move != std::string::npos) {
            // The time runs from the end of the prefix to the first comma of the line. In a line
            // that begins with {"t":9.600,"ev" the comma is at index 10, so 10 - 5 = 5 characters
            // are taken: 9.600.
            std::string time = line.substr(timeStart.size(), line.find(',') - timeStart.size());
            // One character after dance_ is kept as the move's number, so dance_2 at 15.600
            // becomes "15.600 2". That is enough for the one-digit moves used here; a number of
            // two digits would be cut to its first.
            moves.push_back(time + " " + line.substr(move + danced.size(), 1));
        }
        // The closing quote after outGoing and the node's name keep out the leaving animations of
        // other nodes, such as stageBtn.
        if (line.find(R"("node":"danceBtn","name":"outGoing")") != std::string::npos) ++barLeaves;
    }
    // Whole vectors are compared, so a wrong time, a swapped move or an extra one all fail. The
    // moves start 3 s apart from 9.600, and after move 2 at 15.600 the round begins again with
    // move 0 at 18.600.
    EXPECT_EQ(moves, (std::vector<std::string>{"9.600 0", "9.600 0", "12.600 1", "12.600 1", "15.600 2", "15.600 2",
                                               "18.600 0", "18.600 0"}))
        << run.trace;
    // The bar leaves once for the one start. A second start accepted from a tap on the leaving bar
    // would show as a second outGoing, which the expected list by itself would let pass.
    EXPECT_EQ(barLeaves, 1) << run.trace;
}

// From the launch through every activity to the level-up and home; the make-up and the dress-up
// are passed with next until their play exists.
const Session fullPass{
    "fullPass",
    "full_pass.script",
    {"--host", "none"},
    {
        R"({"t":7.000,"ev":"scene","class":"MainMenu"})",
        R"({"t":10.800,"ev":"scene","class":"GamePlaySceneSelection"})",
        R"({"t":14.000,"ev":"scene","class":"GamePlaySceneTreatment"})",
        R"({"t":74.733,"ev":"scene","class":"GamePlaySceneGym"})",
        R"({"t":109.800,"ev":"scene","class":"GamePlaySceneHairSalon"})",
        R"({"t":191.067,"ev":"scene","class":"GamePlaySceneMakeUp"})",
        R"({"t":202.700,"ev":"node","name":"lip_0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],)"
        R"("box":[-37.0,-14.0,74.0,28.0],"world":[403.0,291.0,74.0,28.0],"picture":"makeUp/item_0/10.png","frame":null})",
        R"({"t":217.233,"ev":"scene","class":"GamePlaySceneDressUp"})",
        R"({"t":223.900,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":227.533,"ev":"send","text":"{\"calling_method_name\":\"savePhoto\"}"})",
        R"({"t":232.233,"ev":"send","text":"{\"calling_method_name\":\"callUnityAd10\"}"})",
        R"({"t":233.767,"ev":"value","key":"video10Viewed","value":true})",
        R"({"t":233.767,"ev":"scene","class":"GamePlaySceneStage"})",
        R"({"t":261.233,"ev":"anim","node":"sceneEnd_0","name":"rotate","loop":false})",
        R"({"t":268.700,"ev":"effect","file":"congratulation.mp3","loop":false})",
        R"({"t":272.467,"ev":"store","key":"cLevel","value":0})",
        R"({"t":272.467,"ev":"scene","class":"GamePlaySceneSelection"})",
        R"({"t":273.500,"ev":"value","key":"cLevel","value":0})",
        R"({"t":273.500,"ev":"running","class":"GamePlaySceneSelection"})",
    }};

// The list holds landmarks, mainly the scene changes, and leaves the detail of the activities to
// whatever comes between. As times are part of the lines, a Gym reached at 74.767 instead of
// 74.733 would be reported as missing.
TEST(StageSessionTest, AFullPassGoesFromTheLaunchThroughEveryActivityToTheLevelUpAndHome) {
    // Nothing beyond the common checks is needed here, so the form that drops the run is used.
    sessions::test::checkSession(fullPass);
}

}  // namespace
