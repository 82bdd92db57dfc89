// The built pack against its sources: every picture that a layout or the game's code names is in a
// manifest, every built picture has its manifest size, every drawing stands for a manifest row at
// that row's size, and every row has a drawing.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "RenderFixture.h"
#include "tools/PlaceholderPictures.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const fs::path sources = KESTROVA_SOURCE_DIR;
const fs::path pack = KESTROVA_ASSETS_DIR;
const fs::path drawings = sources / "assets/art";

/// Files the game writes itself rather than reads from the pack.
const std::set<std::string> writtenByTheGame = {"GalleryImageName.png"};
/// Folders of game code that name pictures.
const char* const codeFolders[] = {"app", "screens", "frame", "activities", "bridge", "effects"};

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ManifestPicture {
    std::string manifest;
    int width = 0, height = 0;
};

std::map<std::string, ManifestPicture> readManifests() {
    std::map<std::string, ManifestPicture> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / "assets/manifests/pictures")) {
        placeholders::ManifestReading reading = placeholders::readManifest(entry.path().string());
        EXPECT_TRUE(reading.problems.empty()) << entry.path() << ": " << reading.problems.front();
        for (const placeholders::PictureRow& row : reading.pictures) {
            const bool fresh = pictures.emplace(row.path, ManifestPicture{entry.path().filename().string(), row.width, row.height}).second;
            EXPECT_TRUE(fresh) << row.path << " is in two manifests";
        }
    }
    return pictures;
}

/// Every picture name in the text: what the pattern's first group matches.
std::set<std::string> namedPictures(const std::string& text, const std::regex& pattern) {
    std::set<std::string> names;
    for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) names.insert((*match)[1]);
    return names;
}

class PicturePackTest : public testing::Test {
protected:
    std::map<std::string, ManifestPicture> manifestPictures = readManifests();
};

TEST_F(PicturePackTest, EveryPictureALayoutOrTheCodeNamesIsInAManifest) {
    const std::regex layoutPicture(R"re("picture"\s*:\s*"([^"]+)")re");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / "assets/scenes")) {
        for (const std::string& name : namedPictures(readText(entry.path()), layoutPicture)) {
            EXPECT_TRUE(manifestPictures.count(name)) << entry.path().filename() << " names " << name;
        }
    }
    // A whole name starts with a letter or digit; "/0.png" is the end of a name built in code.
    const std::regex codePicture(R"re("([A-Za-z0-9][^"]*\.png)")re");
    for (const char* folder : codeFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / folder)) {
            for (const std::string& name : namedPictures(readText(entry.path()), codePicture)) {
                if (writtenByTheGame.count(name)) continue;
                EXPECT_TRUE(manifestPictures.count(name)) << entry.path().filename() << " names " << name;
            }
        }
    }
}

TEST_F(PicturePackTest, EveryBuiltPictureHasItsManifestSize) {
    for (const auto& [path, expected] : manifestPictures) {
        SCOPED_TRACE(path);
        SurfacePointer picture(IMG_Load((pack / path).c_str()));
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_EQ(picture->w, expected.width);
        EXPECT_EQ(picture->h, expected.height);
    }
}

TEST_F(PicturePackTest, EveryDrawingStandsForAManifestPictureAtItsSize) {
    const std::regex svgSize(R"re(<svg[^>]*\swidth="(\d+)"\s+height="(\d+)")re");
    std::map<std::string, ManifestPicture> byDrawing;
    for (const auto& [path, picture] : manifestPictures) byDrawing.emplace(placeholders::drawingPath(path), picture);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(drawings)) {
        if (entry.path().extension() != ".svg") continue;
        const std::string drawing = fs::relative(entry.path(), drawings).string();
        SCOPED_TRACE(drawing);
        auto row = byDrawing.find(drawing);
        ASSERT_NE(row, byDrawing.end()) << "no manifest row draws from it";
        const std::string text = readText(entry.path());
        std::smatch size;
        ASSERT_TRUE(std::regex_search(text, size, svgSize)) << "the <svg> element gives no width and height in pixels";
        EXPECT_EQ(std::stoi(size[1]), row->second.width);
        EXPECT_EQ(std::stoi(size[2]), row->second.height);
    }
}

// With every picture the game names in a manifest (above), no scene of a full pass shows a
// placeholder.
TEST_F(PicturePackTest, EveryPictureOfEveryManifestHasADrawing) {
    for (const auto& [path, picture] : manifestPictures) {
        EXPECT_TRUE(fs::exists(drawings / placeholders::drawingPath(path))) << path << " of " << picture.manifest;
    }
}

}  // namespace
}  // namespace engine::test
