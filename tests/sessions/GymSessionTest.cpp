// The Gym played end to end in the simulator: home during the intro, back from the hub, three
// machines held in order, presses that must start nothing, and next to the hair salon.
#include <algorithm>

#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

const Session gym{
    "gym",
    "gym.script",
    {"--start", "GamePlaySceneGym", "--host", "none"},
    {
        // Home during the intro.
        R"({"t":0.500,"ev":"store","key":"HandPointerPosition","value":6})",
        R"({"t":0.500,"ev":"store","key":"touchState","value":false})",
        R"({"t":0.500,"ev":"effects","op":"stop"})",
        R"({"t":0.500,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
        R"({"t":0.500,"ev":"scene","class":"GamePlaySceneSelection"})",
        R"({"t":1.133,"ev":"value","key":"HandPointerPosition","value":6})",
        R"({"t":3.800,"ev":"scene","class":"GamePlaySceneGym"})",
        // Intro.
        R"({"t":4.267,"ev":"effect","file":"start_1.mp3","loop":false})",
        R"({"t":5.267,"ev":"anim","node":"girl1","name":"breathing","loop":true})",
        R"({"t":5.267,"ev":"anim","node":"btns","name":"btnsCome","loop":false})",
        R"({"t":6.667,"ev":"anim","node":"btns","name":"btnAni1","loop":true})",
        // Four seconds held, then lifted: the bar stays at 0.4.
        R"({"t":7.167,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
        R"({"t":7.167,"ev":"pause","node":"btns","frame":50})",
        R"({"t":7.167,"ev":"anim","node":"girl1","name":"hulaAni","loop":true})",
        R"({"t":7.167,"ev":"anim","node":"text","name":"text1","loop":true})",
        R"({"t":7.167,"ev":"effect","file":"sounds/gym/speaking/while-exercise (1).mp3","loop":false})",
        R"({"t":7.167,"ev":"effect","file":"sounds/party/speaking/hold-it.mp3","loop":false})",
        R"({"t":11.167,"ev":"effects","op":"stop"})",
        R"({"t":11.167,"ev":"pause","node":"girl1","frame":20})",
        R"({"t":11.167,"ev":"anim","node":"girl1","name":"breathing","loop":true})",
        R"({"t":11.167,"ev":"anim","node":"btns","name":"btnAni1","loop":true})",
        R"({"t":11.167,"ev":"anim","node":"text","name":"text2","loop":false})",
        R"({"t":11.167,"ev":"node","name":"timer","visible":true,"opacity":255,"scale":[1.0,0.4],"pos":[28.0,8.0],"box":[8.0,8.0,40.0,121.6],"world":[50.0,148.0,40.0,121.6],"picture":"gym/bar_fill.png","frame":null})",
        // Six more seconds complete the hula hoop.
        R"({"t":11.167,"ev":"anim","node":"girl1","name":"hulaAni","loop":true})",
        R"({"t":17.167,"ev":"pause","node":"text","frame":0})",
        R"({"t":17.167,"ev":"effects","op":"stop"})",
        R"({"t":17.167,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
        R"({"t":17.167,"ev":"effect","file":"sounds/expressions/3.mp3","loop":false})",
        R"({"t":17.167,"ev":"pause","node":"girl1","frame":20})",
        R"({"t":17.167,"ev":"anim","node":"girl1","name":"breathing","loop":true})",
        R"({"t":17.167,"ev":"anim","node":"btns","name":"btnAni2","loop":true})",
        R"({"t":17.167,"ev":"node","name":"timer","visible":true,"opacity":255,"scale":[1.0,0.0],"pos":[28.0,8.0],"box":[28.0,8.0,0.0,0.0],"world":[50.0,148.0,40.0,0.0],"picture":"gym/bar_fill.png","frame":null})",
        // Next at scale 0 cannot be hit.
        R"({"t":17.200,"ev":"running","class":"GamePlaySceneGym"})",
        // The exercise machine: three seconds, cancelled, then seven more.
        R"({"t":17.200,"ev":"anim","node":"girl2","name":"exercise","loop":true})",
        R"({"t":17.200,"ev":"effect","file":"sounds/gym/speaking/while-exercise (2).mp3","loop":false})",
        R"({"t":20.200,"ev":"effects","op":"stop"})",
        R"({"t":20.200,"ev":"anim","node":"btns","name":"btnAni2","loop":true})",
        R"({"t":20.200,"ev":"anim","node":"text","name":"text2","loop":false})",
        R"({"t":20.200,"ev":"node","name":"timer","visible":true,"opacity":255,"scale":[1.0,0.3],"pos":[28.0,8.0],"box":[8.0,8.0,40.0,91.2],"world":[50.0,148.0,40.0,91.2],"picture":"gym/bar_fill.png","frame":null})",
        R"({"t":20.200,"ev":"anim","node":"girl2","name":"exercise","loop":true})",
        R"({"t":27.200,"ev":"effects","op":"stop"})",
        R"({"t":27.200,"ev":"effect","file":"sounds/expressions/5.mp3","loop":false})",
        R"({"t":27.200,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
        R"({"t":27.200,"ev":"anim","node":"btns","name":"btnAni3","loop":true})",
        // The bicycle, ten seconds at once.
        R"({"t":27.200,"ev":"anim","node":"girl3","name":"cycleAni","loop":true})",
        R"({"t":37.200,"ev":"pause","node":"text","frame":0})",
        R"({"t":37.200,"ev":"pause","node":"girl3","frame":20})",
        R"({"t":37.200,"ev":"effects","op":"stop"})",
        R"({"t":37.200,"ev":"effect","file":"sounds/expressions/7.mp3","loop":false})",
        R"({"t":37.200,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
        R"({"t":37.200,"ev":"pause","node":"girl3","frame":20})",
        R"({"t":37.200,"ev":"anim","node":"girl3","name":"breathing","loop":true})",
        // Next has grown into its pulse and leads to the hair salon without an interstitial.
        R"({"t":38.200,"ev":"node","name":"next","visible":true,"opacity":255,"scale":[1.02778,1.02778],"pos":[900.0,560.0],"box":[858.889,518.889,82.2222,82.2222],"world":[858.889,518.889,82.2222,82.2222],"picture":"next_btn.png","frame":null})",
        R"({"t":38.200,"ev":"store","key":"touchState","value":false})",
        R"({"t":38.200,"ev":"effects","op":"stop"})",
        R"({"t":38.200,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
        R"({"t":38.200,"ev":"scene","class":"GamePlaySceneHairSalon"})",
        R"({"t":39.233,"ev":"running","class":"GamePlaySceneHairSalon"})",
    }};

// Presses that must start nothing: during the intro, on a later machine, on a finished one, and
// the lift after a completion, which is no interruption.
const std::vector<std::string> absent = {
    R"({"t":4.667,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
    R"({"t":7.167,"ev":"anim","node":"girl2","name":"exercise","loop":true})",
    R"({"t":17.167,"ev":"anim","node":"text","name":"text2","loop":false})",
    R"({"t":17.167,"ev":"anim","node":"girl1","name":"hulaAni","loop":true})",
    R"({"t":17.167,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
};

// Uses its own checks rather than checkSession, because this session also has to prove that some
// things did not happen. They are EXPECT checks, so one failure does not hide the others and a
// single run reports missing lines, unwanted lines and error events together.
TEST(GymSessionTest, TraceShowsTheWorkoutInOrderAndNothingForIdlePresses) {
    // The game is played once and every check below reads this one result: the exit status, the
    // error text, the trace as a whole and the trace split into lines.
    sim::test::Run run = sessions::test::playSession(gym);
    // A run that ended badly usually fails the later checks too, so its error text is printed here
    // first.
    EXPECT_EQ(run.status, 0) << run.errors;
    // Comparing with an empty vector, instead of asking whether the result is empty, makes
    // GoogleTest print the missing lines themselves. The whole trace follows, to show what came in
    // their place.
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, gym.expected), std::vector<std::string>{}) << run.trace;
    // An error event can be logged by a run that still exits with 0 and leaves all the expected
    // lines, so it is looked for separately.
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
    // The time is part of each line, so a press is ruled out at its own moment: girl2's exercise
    // is unwanted at 7.167, while the first machine is in use, and expected at 17.200. When the
    // script's timing moves, the times in absent have to move with it.
    for (const std::string& line : absent) {
        // The search compares whole lines, and finding none gives end(). The message names the
        // unwanted line, since the loop would not tell which one it was.
        EXPECT_EQ(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << line;
    }
    // Matches on parts of a line, because any message with Interstitial in its name counts, both
    // the request and the load that other scenes send. The prefix with 38. covers 38.000 to
    // 38.999, which holds the tap on next at 38.200; the hair salon running at 39.233 lies outside
    // it.
    EXPECT_TRUE(std::none_of(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.find("Interstitial") != std::string::npos && line.find("\"t\":38.") != std::string::npos;
    }));
}

}  // namespace
