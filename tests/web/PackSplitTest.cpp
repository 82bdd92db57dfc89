// The browser's data pack split by tools/make_web_packs.py: every file of the data pack lands in
// exactly one pack, and every screen, played with the first pack and its own packs only, finds
// every file it opens.
#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

/// What the pack tool recorded: the files of each pack and the packs each screen needs.
struct PackPlan {
    std::string first;
    std::map<std::string, std::vector<std::string>> packs;
    std::map<std::string, std::vector<std::string>> screens;
};

std::vector<std::string> textsOf(json_t* array) {
    std::vector<std::string> texts;
    std::size_t index = 0;
    json_t* item = nullptr;
    json_array_foreach(array, index, item) texts.emplace_back(json_string_value(item));
    return texts;
}

std::map<std::string, std::vector<std::string>> listsOf(json_t* object) {
    std::map<std::string, std::vector<std::string>> lists;
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(object, key, value) lists[key] = textsOf(value);
    return lists;
}

PackPlan readPlan(const std::string& path) {
    json_error_t error;
    std::unique_ptr<json_t, decltype(&json_decref)> root(json_load_file(path.c_str(), 0, &error), json_decref);
    if (!root) {
        ADD_FAILURE() << path << ": " << error.text;
        return {};
    }
    return {json_string_value(json_object_get(root.get(), "first")), listsOf(json_object_get(root.get(), "packs")),
            listsOf(json_object_get(root.get(), "screens"))};
}

/// A folder holding links to the files of some packs, as the browser's file system holds them.
void linkPacks(const fs::path& folder, const PackPlan& plan, const std::vector<std::string>& packs) {
    for (const std::string& pack : packs) {
        for (const std::string& file : plan.packs.at(pack)) {
            fs::create_directories((folder / file).parent_path());
            fs::create_symlink(fs::path(KESTROVA_ASSETS_DIR) / file, folder / file);
        }
    }
}

/// The log lines in which the engine reports a data file it did not find.
std::vector<std::string> missingFiles(const sim::test::Run& run) {
    static const std::regex missing(R"((picture|sound|particle file) not found|no file .* in the pack|cannot be read)");
    std::vector<std::string> found;
    for (const std::string& line : sim::test::eventsNamed(run, "log")) {
        if (std::regex_search(line, missing)) found.push_back(line);
    }
    return found;
}

class PackSplitTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new engine::test::TemporaryFolder;
        fs::path packs = work_->path() / "packs";
        sim::test::Run made = sim::test::runProgram(
            KESTROVA_PYTHON,
            {KESTROVA_MAKE_PACKS, "--assets", KESTROVA_ASSETS_DIR, "--manifests", KESTROVA_MANIFESTS_DIR, "--plan",
             KESTROVA_PACK_PLAN, "--output", packs.string()},
            "", *work_);
        ASSERT_EQ(made.status, 0) << made.errors;
        plan_ = new PackPlan(readPlan((packs / "pack-plan.json").string()));
        linkPacks(folders() / "first", *plan_, {plan_->first});
        for (const auto& [screen, screenPacks] : plan_->screens) {
            std::vector<std::string> present{plan_->first};
            present.insert(present.end(), screenPacks.begin(), screenPacks.end());
            linkPacks(folders() / screen, *plan_, present);
        }
    }

    static void TearDownTestSuite() {
        delete plan_;
        delete work_;
    }

    static fs::path folders() { return work_->path() / "folders"; }

    /// Plays a session script of tests/sessions with every screen built over its own folder of `inFolders`.
    static sim::test::Run play(const std::string& script, std::vector<std::string> arguments,
                               const fs::path& inFolders = folders()) {
        engine::test::TemporaryFolder run;
        arguments.insert(arguments.begin(),
                         {"--pack-folders", inFolders.string(), "--assets", (inFolders / "first").string()});
        return sim::test::runProgram(KESTROVA_PACK_FOLDERS_SIMULATOR, arguments,
                                     sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/" + script), run);
    }

    static engine::test::TemporaryFolder* work_;
    static PackPlan* plan_;
};

engine::test::TemporaryFolder* PackSplitTest::work_ = nullptr;
PackPlan* PackSplitTest::plan_ = nullptr;

TEST_F(PackSplitTest, EveryFileOfTheDataPackIsInExactlyOnePack) {
    std::multiset<std::string> packed;
    for (const auto& [pack, files] : plan_->packs) packed.insert(files.begin(), files.end());
    std::multiset<std::string> built;
    for (const auto& entry : fs::recursive_directory_iterator(KESTROVA_ASSETS_DIR)) {
        if (entry.is_regular_file()) built.insert(fs::relative(entry.path(), KESTROVA_ASSETS_DIR).generic_string());
    }
    EXPECT_EQ(packed, built);
    // The menu, the hub and every activity come after the splash, each in packs of its own.
    for (const char* screen : {"MainMenu", "GamePlaySceneSelection", "GamePlaySceneTreatment", "GamePlaySceneGym",
                               "GamePlaySceneHairSalon", "GamePlaySceneMakeUp", "GamePlaySceneDressUp",
                               "GamePlaySceneStage", "LevelUp"}) {
        EXPECT_TRUE(plan_->screens.contains(screen)) << screen;
    }
}

struct Session {
    const char* script;
    std::vector<std::string> arguments;
};

class PackSplitSessionTest : public PackSplitTest, public testing::WithParamInterface<Session> {};

TEST_P(PackSplitSessionTest, FindsEveryFileInTheFirstPackAndItsScreensPacks) {
    sim::test::Run run = play(GetParam().script, GetParam().arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(missingFiles(run), std::vector<std::string>{});
}

// The whole pass through every screen, and each activity's own session with its photos, items and
// videos.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PackSplitSessionTest,
    testing::Values(Session{"full_pass.script", {"--host", "none"}},
                    Session{"exit_dialog.script", {"--start", "MainMenu"}},
                    Session{"stage_unlock.script", {"--start", "GamePlaySceneSelection"}},
                    Session{"treatment.script", {"--start", "GamePlaySceneTreatment", "--host", "none"}},
                    Session{"gym.script", {"--start", "GamePlaySceneGym", "--host", "none"}},
                    Session{"hair_salon.script", {"--start", "GamePlaySceneHairSalon"}},
                    Session{"make_up.script", {"--start", "GamePlaySceneMakeUp"}},
                    Session{"photo.script", {"--start", "GamePlaySceneMakeUp"}},
                    Session{"dress_up.script", {"--start", "GamePlaySceneDressUp"}},
                    Session{"stage.script", {"--start", "GamePlaySceneStage"}}),
    [](const testing::TestParamInfo<Session>& info) {
        std::string name = fs::path(info.param.script).stem().string();
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

TEST_F(PackSplitTest, AScreenWithoutItsPacksMissesFiles) {
    // The Gym's folder left out: it is built over the first pack alone.
    fs::path withoutGym = work_->path() / "without-gym";
    fs::create_directories(withoutGym);
    for (const auto& entry : fs::directory_iterator(folders())) {
        if (entry.path().filename() == "GamePlaySceneGym") continue;
        fs::create_directory_symlink(entry.path(), withoutGym / entry.path().filename());
    }
    sim::test::Run run = play("gym.script", {"--start", "GamePlaySceneGym", "--host", "none"}, withoutGym);
    EXPECT_FALSE(missingFiles(run).empty()) << run.trace;
}

}  // namespace
