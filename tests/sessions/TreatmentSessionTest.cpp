// The treatment played in the simulator from the intro to the finale, checked against its trace.
#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Plays the treatment from a script and checks the order and times of its trace, the fading of the
// dirt, and two screenshots. The main test makes a folder, rewrites the script so that its
// screenshots land there, runs the program, and then reads both the trace lines and the image
// files. A second, shorter session covers pausing and resuming the sound and goes through
// checkSession instead. Expected lines match whole, so one at 1.267 would not satisfy the one
// wanted at 1.233. A line listed twice must occur twice: the indication's base at 20.600 is wanted
// before and after whooshOut.mp3.
const Session treatment{
    "treatment",
    "treatment.script",
    {"--start", "GamePlaySceneTreatment", "--host", "none"},
    {
         R"({"t":0.000,"ev":"anim","node":"mainGirl","name":"breathing","loop":true})",
         // The intro: the tray at 1.2 s, the heroine at 1.7 s, the pointer at 2.2 s.
         R"({"t":0.000,"ev":"scene","class":"GamePlaySceneTreatment"})",
         R"({"t":0.000,"ev":"anim","node":"treatment","name":"ani","loop":true})",
         R"({"t":0.033,"ev":"effect","file":"start_0.mp3","loop":false})",
         R"({"t":1.233,"ev":"anim","node":"btns","name":"inComing","loop":false})",
         R"({"t":1.733,"ev":"anim","node":"treatment","name":"inComing","loop":false})",
         R"({"t":1.733,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":2.233,"ev":"anim","node":"indication","name":"indi_0","loop":true})",
         // Tissue: picked, let go half-way (it flies back), picked again, wiped on the 246th move.
         R"({"t":2.533,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":2.533,"ev":"anim","node":"mainGirl","name":"indi_0","loop":true})",
         R"({"t":2.533,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":2.533,"ev":"effect","file":"tissue-rubbing.mp3","loop":true})",
         R"({"t":5.867,"ev":"effect","file":"whooshOut.mp3","loop":false})",
         R"({"t":5.867,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":5.867,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         R"({"t":7.100,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":7.100,"ev":"anim","node":"mainGirl","name":"indi_0","loop":true})",
         R"({"t":7.100,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":7.100,"ev":"effect","file":"tissue-rubbing.mp3","loop":true})",
         R"({"t":11.933,"ev":"effect","file":"treatment_board.mp3","loop":false})",
         R"({"t":11.933,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         // Injection unlocked; one arrival for two taps on its button; the syringe twice, 3.33 s apart.
         R"({"t":12.633,"ev":"anim","node":"indication","name":"indi_1","loop":true})",
         R"({"t":12.933,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":12.967,"ev":"anim","node":"treatment","name":"inComing_1","loop":false})",
         R"({"t":12.967,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":13.433,"ev":"anim","node":"injection","name":"ready_0","loop":true})",
         R"({"t":13.600,"ev":"anim","node":"injection","name":"working_0","loop":false})",
         R"({"t":13.600,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":16.933,"ev":"anim","node":"injection","name":"ready_1","loop":true})",
         R"({"t":17.067,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":17.067,"ev":"anim","node":"injection","name":"working0_0","loop":false})",
         R"({"t":17.067,"ev":"anim","node":"mainGirl","name":"tool_2","loop":false})",
         R"({"t":17.067,"ev":"effect","file":"injection.mp3","loop":false})",
         R"({"t":17.067,"ev":"anim","node":"mainGirl","name":"injection","loop":false})",
         // Stethoscope: dropped outside the zone, then on her; 5.993 s of listening in which home does nothing.
         R"({"t":20.400,"ev":"anim","node":"indication","name":"indi_2","loop":true})",
         R"({"t":20.600,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":20.600,"ev":"anim","node":"mainGirl","name":"indi_2","loop":true})",
         R"({"t":20.600,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":20.600,"ev":"effect","file":"whooshOut.mp3","loop":false})",
         R"({"t":20.600,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":20.600,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         R"({"t":21.100,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":21.100,"ev":"anim","node":"mainGirl","name":"indi_2","loop":true})",
         R"({"t":21.100,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":21.100,"ev":"effect","file":"treatment_board.mp3","loop":false})",
         R"({"t":21.100,"ev":"anim","node":"mainGirl","name":"tool_1","loop":true})",
         R"({"t":21.133,"ev":"anim","node":"treatment","name":"inComing_0","loop":false})",
         R"({"t":21.133,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":21.433,"ev":"anim","node":"steth","name":"beat","loop":false})",
         R"({"t":21.433,"ev":"effect","file":"stethoscope.mp3","loop":true})",
         R"({"t":26.767,"ev":"anim","node":"treatment","name":"outGoing_0","loop":false})",
         R"({"t":26.767,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         // Drops: the bottle comes in and is tapped; the sponge is ready 3.33 s later.
         R"({"t":27.100,"ev":"anim","node":"indication","name":"indi_2","loop":true})",
         R"({"t":27.333,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":27.367,"ev":"anim","node":"treatment","name":"inComing_2","loop":false})",
         R"({"t":27.367,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":27.833,"ev":"anim","node":"treatment","name":"ready_0","loop":true})",
         R"({"t":27.967,"ev":"anim","node":"treatment","name":"working_2","loop":false})",
         R"({"t":27.967,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":27.967,"ev":"effect","file":"drop_n.mp3","loop":true})",
         // Sponge: let go half-way, picked again, the redness wiped.
         R"({"t":31.500,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":31.500,"ev":"anim","node":"mainGirl","name":"indi_3","loop":true})",
         R"({"t":31.500,"ev":"anim","node":"treatment","name":"ready_1","loop":true})",
         R"({"t":31.500,"ev":"effect","file":"cotton-rubbing.mp3","loop":true})",
         R"({"t":34.833,"ev":"effect","file":"whooshOut.mp3","loop":false})",
         R"({"t":34.833,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":34.833,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         R"({"t":34.833,"ev":"anim","node":"treatment","name":"base","loop":false})",
         R"({"t":35.333,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":35.333,"ev":"anim","node":"mainGirl","name":"indi_3","loop":true})",
         R"({"t":35.333,"ev":"anim","node":"treatment","name":"ready_1","loop":true})",
         R"({"t":35.333,"ev":"effect","file":"cotton-rubbing.mp3","loop":true})",
         R"({"t":40.167,"ev":"anim","node":"treatment","name":"base","loop":false})",
         R"({"t":40.167,"ev":"effect","file":"treatment_board.mp3","loop":false})",
         R"({"t":40.167,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         // Blood pressure: placed, then three pumps 2.23 s apart at the earliest.
         R"({"t":40.867,"ev":"anim","node":"indication","name":"indi_1","loop":true})",
         R"({"t":41.233,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":41.233,"ev":"anim","node":"mainGirl","name":"indi_3","loop":true})",
         R"({"t":41.233,"ev":"anim","node":"indication","name":"base","loop":true})",
         R"({"t":41.233,"ev":"effect","file":"treatment_board.mp3","loop":false})",
         R"({"t":41.233,"ev":"anim","node":"mainGirl","name":"ill","loop":true})",
         R"({"t":41.233,"ev":"effect","file":"heart -beat.mp3","loop":false})",
         R"({"t":41.267,"ev":"anim","node":"bloodPressure","name":"inComing","loop":false})",
         R"({"t":41.267,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":42.567,"ev":"anim","node":"bloodPressure","name":"ready_0","loop":true})",
         R"({"t":43.033,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":43.033,"ev":"anim","node":"bloodPressure","name":"click_0","loop":false})",
         R"({"t":43.033,"ev":"effect","file":"bp-sound.mp3","loop":true})",
         R"({"t":45.033,"ev":"anim","node":"bloodPressure","name":"ready_0","loop":true})",
         R"({"t":45.400,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":45.400,"ev":"anim","node":"bloodPressure","name":"click_0","loop":false})",
         R"({"t":45.400,"ev":"effect","file":"bp-sound.mp3","loop":true})",
         R"({"t":47.400,"ev":"anim","node":"bloodPressure","name":"ready_0","loop":true})",
         R"({"t":47.733,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":47.733,"ev":"anim","node":"bloodPressure","name":"click_0","loop":false})",
         R"({"t":47.733,"ev":"effect","file":"bp-sound.mp3","loop":true})",
         R"({"t":49.733,"ev":"anim","node":"mainGirl","name":"tool_3","loop":false})",
         // X-ray, the finale, and next to the Gym with an interstitial.
         R"({"t":52.567,"ev":"anim","node":"indication","name":"indi_2","loop":true})",
         R"({"t":52.800,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":52.833,"ev":"anim","node":"treatment","name":"inComing_3","loop":false})",
         R"({"t":52.833,"ev":"effect","file":"jump_0.mp3","loop":false})",
         R"({"t":53.300,"ev":"anim","node":"treatment","name":"ready_2","loop":true})",
         R"({"t":53.433,"ev":"anim","node":"treatment","name":"base_0","loop":false})",
         R"({"t":53.433,"ev":"anim","node":"xRay","name":"working","loop":false})",
         R"({"t":53.433,"ev":"effect","file":"pick.mp3","loop":false})",
         R"({"t":53.433,"ev":"effect","file":"x-ray.mp3","loop":false})",
         R"({"t":58.933,"ev":"anim","node":"mainGirl","name":"breathing_2","loop":true})",
         R"({"t":58.933,"ev":"anim","node":"treatment","name":"xOut","loop":false})",
         R"({"t":60.267,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
         R"({"t":60.267,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"})",
         R"({"t":60.267,"ev":"scene","class":"GamePlaySceneGym"})",
         R"({"t":60.300,"ev":"running","class":"GamePlaySceneGym"})",
    }};

/// The opacities that the script's `node dirt` lines report, in order.
std::vector<std::string> dirtOpacities(const sim::test::Run& run) {
    // The values stay text, exactly as the trace prints them, so the caller compares them with
    // strings such as "155" and no number parsing is involved.
    std::vector<std::string> opacities;
    for (const std::string& line : sim::test::eventsNamed(run, "node")) {
        // The closing quote is part of the pattern, so a node whose name merely begins with dirt
        // is not taken. Other nodes reported by the script are passed over and add no entry.
        if (line.find(R"("name":"dirt")") == std::string::npos) continue;
        // The 10 is the length of "opacity": with its quotes and colon, which puts start on the
        // first digit. If the key in the trace is ever renamed, the pattern and this number have
        // to change together.
        std::size_t start = line.find(R"("opacity":)") + 10;
        // The value ends at the next comma, searched from start so that earlier commas in the line
        // do not count. From "opacity":155,"scale" this takes the three characters 155. It needs
        // another field to follow the opacity.
        opacities.push_back(line.substr(start, line.find(',', start) - start));
    }
    return opacities;
}

/// The script with its screenshots written into `folder` instead of the system's temporary folder.
std::string scriptWritingInto(const engine::test::TemporaryFolder& folder) {
    // The script is read here and not through playSession, because its text has to be changed
    // before the program gets it. Wrapping the directory in std::string lets + join the parts.
    std::string script = sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/" + treatment.script);
    const std::string shared = "/tmp/";
    // The slash at the end stands in for the one that the replaced text takes away; without it the
    // folder's name and the file's name would run together.
    const std::string own = folder.path().string() + "/";
    // The search goes on behind the inserted path, not at its beginning. A folder such as /tmp/abc
    // gives an insertion of /tmp/abc/, which itself contains /tmp/; searching from at again would
    // find it there and the loop would never end.
    for (std::size_t at = script.find(shared); at != std::string::npos; at = script.find(shared, at + own.size())) {
        // The replacement may be longer or shorter than the five characters it takes the place of.
        // The text behind it shifts accordingly, which is why the loop steps on by own.size() and
        // not by shared.size(). The match is made anywhere in the script, in its comments too.
        script.replace(at, shared.size(), own);
    }
    return script;
}

// The dirt: full before the tray opens; 155 after 100 moves, kept through the release and a touch
// on the heroine while the tissue flew back; 10 after 245 moves; wiped by the 246th.
TEST(TreatmentSessionTest, TheWholeCheckUpPlaysInOrderAndLeadsToTheGym) {
    // The test owns the folder, unlike the sessions that go through playSession, because the
    // screenshots are read from it after the run. It has to be declared before the run and live
    // until the last check.
    engine::test::TemporaryFolder folder;
    // The same folder is used twice: its path is written into the script for the screenshots, and
    // it is handed to the program as the folder of the run. The arguments still come from the
    // Session, so changing them there changes this run too.
    sim::test::Run run = sim::test::runProgram(KESTROVA_SIM_PROGRAM, treatment.arguments, scriptWritingInto(folder), folder);
    // The error output is attached to the failure, as a run that stops early mostly shows below as
    // a long list of missing lines, which says little about the cause.
    EXPECT_EQ(run.status, 0) << run.errors;
    // A line that is absent does not move the search on, so the ones after it are still looked for
    // from the same place and the report names just those not found. A line that came too early is
    // reported as missing as well.
    EXPECT_EQ(sessions::test::missingInOrder(run.lines, treatment.expected), std::vector<std::string>{}) << run.trace;
    // Unlisted lines are accepted by the search above, so error events have to be ruled out
    // separately.
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
    // One step of opacity goes with each move: 255 - 100 = 155, and 255 - 245 = 10. The 246th move
    // takes the remaining 10 away at once, hence 0 and not 9. The list is compared whole, so a
    // `node dirt` line added to the script needs its value added here.
    EXPECT_EQ(dirtOpacities(run), (std::vector<std::string>{"255", "155", "10", "0"})) << run.trace;
    // The file names must be the ones the script gives its screenshots after /tmp/, since the
    // rewriting changes the directory and keeps the rest of the path.
    std::string dirty = sim::test::contentOf(folder.file("kestrova-treatment-dirty.png"));
    // An empty first picture would differ from any real second one and make the next check pass
    // without showing anything, so it is ruled out first.
    EXPECT_FALSE(dirty.empty());
    // The files are compared byte for byte. This shows that the heroine's picture changed between
    // the two screenshots, but not what changed; the opacities above cover the dirt itself.
    EXPECT_NE(dirty, sim::test::contentOf(folder.file("kestrova-treatment-treated.png")));
}

// A looped effect never ends of itself: the background pauses it with the music, the return
// resumes both.
const Session inTheBackground{
    "inTheBackground",
    "treatment_background.script",
    {"--start", "GamePlaySceneTreatment", "--host", "none"},
    {
        R"({"t":2.500,"ev":"effect","file":"tissue-rubbing.mp3","loop":true})",
        R"({"t":2.500,"ev":"music","op":"pause"})",
        R"({"t":2.500,"ev":"effects","op":"pause"})",
        R"({"t":4.500,"ev":"music","op":"resume"})",
        R"({"t":4.500,"ev":"effects","op":"resume"})",
        R"({"t":5.000,"ev":"effects","op":"stop"})",
        R"({"t":5.000,"ev":"effect","file":"whooshOut.mp3","loop":false})",
    }};

// The common checks suffice, since the pause and the resume are lines of their own: music and
// effects pause at 2.500, after the loop has started, and resume at 4.500. The stop at 5.000 comes
// before whooshOut.mp3, and the search in order holds them to that sequence.
TEST(TreatmentSessionTest, TheBackgroundPausesALoopedEffectWithTheMusic) { sessions::test::checkSession(inTheBackground); }

}  // namespace
