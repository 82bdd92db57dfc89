/*
 * Checks a program that turns a JSON manifest into plain coloured PNG pictures, at three depths:
 * the manifest parser is fed text, single pictures are drawn in memory, and whole runs go through
 * a library call or a spawned process. Whole runs read a manifest from the fixture's temporary
 * folder and write into folders below it, where the tests look for the results. The parser and
 * drawing tests need no files, apart from the label test, which opens an installed font. Colours
 * are mostly compared with no tolerance, as the shapes are flat fills.
 */
#include "tools/PlaceholderPictures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the child the
// environment of the test.
extern char** environ;

namespace engine::test {
namespace {

using placeholders::PictureRow;
using placeholders::Shape;

// The label test is skipped when this font cannot be opened. The drawings test passes it too, but
// its rows have no label.
constexpr const char* dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A new fixture is built for each test, so manifests and pictures of one test cannot be found by
// another.
class PlaceholderPicturesTest : public testing::Test {
protected:
    /// Writes a manifest into the temporary folder and returns its path.
    std::string writeManifest(const std::string& text) {
        // The name is fixed, so a second call in one test replaces the first manifest.
        const std::string path = folder.file("pictures.json");
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // child process opens the file.
        std::ofstream(path) << text;
        return path;
    }
    // Matches the "out" folder that the tests pass as the output folder; a run into another folder
    // has to be checked with folder.file.
    std::string output(const std::string& path) const { return folder.file("out/" + path); }

    /// Runs the generator program and returns its exit status.
    static int runTool(const std::vector<std::string>& arguments) {
        // posix_spawn takes pointers to non-const char, hence the casts. The array borrows the
        // text of `arguments`, which outlives the call, and its first entry is the program itself
        // by convention.
        std::vector<char*> argv{const_cast<char*>(KESTROVA_PLACEHOLDER_TOOL)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        // The argument list has no length of its own; the null pointer ends it.
        argv.push_back(nullptr);
        pid_t child = 0;
        // A failed start gives -1, which no exit status can equal, since those run from 0 to 255.
        if (posix_spawn(&child, KESTROVA_PLACEHOLDER_TOOL, nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        // Waits for the child to end, so its files are complete when the caller looks at them.
        waitpid(child, &status, 0);
        // A child ended by a signal also gives -1, so a crash is not mistaken for one of the
        // expected statuses 0, 1 and 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryFolder folder;
};

// The rows mix both colour notations, rows with and without label and shape, and a path with a
// subfolder, which the test does not create itself.
TEST_F(PlaceholderPicturesTest, ToolWritesAPngOfTheManifestSizeForEveryRow) {
    const std::string manifest = writeManifest(R"([
        {"path": "home.png", "size": [80, 80], "colour": [50, 110, 200], "label": "Home"},
        {"path": "items/lock.png", "size": [48, 56], "colour": "#e6be3c", "label": "Lock", "shape": "round"},
        {"path": "band.png", "size": [100, 64], "colour": [0, 0, 0], "shape": "circle"}
    ])");
    ASSERT_EQ(runTool({manifest, folder.file("out")}), 0);
    struct Expected {
        const char* path;
        int width, height;
    };
    for (const Expected& expected : {Expected{"home.png", 80, 80}, Expected{"items/lock.png", 48, 56},
                                     Expected{"band.png", 100, 64}}) {
        SCOPED_TRACE(expected.path);
        SurfacePointer picture(IMG_Load(output(expected.path).c_str()));
        // Stops here when the picture did not load, as the next lines read through the pointer.
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_EQ(picture->w, expected.width);
        EXPECT_EQ(picture->h, expected.height);
    }
}

// A row whose drawing exists in the drawings folder gets no placeholder; rows without one are
// written and listed in manifest order. The match goes by path with the ending changed, so
// items/lock.png looks for items/lock.svg.
TEST_F(PlaceholderPicturesTest, PicturesWithADrawingAreLeftToTheRendererAndTheOthersListed) {
    const std::string manifest = writeManifest(R"([
        {"path": "home.png", "size": [80, 80], "colour": [50, 110, 200]},
        {"path": "items/lock.png", "size": [48, 56], "colour": [230, 190, 60]},
        {"path": "items/key.png", "size": [20, 30], "colour": [230, 190, 60]}
    ])");
    std::filesystem::create_directories(folder.file("art/items"));
    // The drawing has no content; its presence under the right name is enough for the row to be
    // passed over.
    std::ofstream(folder.file("art/items/lock.svg")) << "<svg/>";
    placeholders::GeneratorOutcome outcome =
        placeholders::makePlaceholders(manifest, folder.file("out"), dejaVuSans, folder.file("art"));
    EXPECT_EQ(outcome.undrawn, (std::vector<std::string>{"home.png", "items/key.png"}));
    EXPECT_TRUE(std::filesystem::exists(output("home.png")));
    EXPECT_FALSE(std::filesystem::exists(output("items/lock.png")));
    EXPECT_EQ(placeholders::drawingPath("items/lock.png"), "items/lock.svg");
    // The same rule through the program's option. The output folder is a new one, so the absence
    // of lock.png is the result of this run.
    EXPECT_EQ(runTool({manifest, folder.file("out2"), "--drawings", folder.file("art")}), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out2/items/lock.png")));
    EXPECT_EQ(runTool({manifest, folder.file("out2"), "--colours", "x"}), 2);
}

// The exit status tells the two kinds of failure apart: 1 for a manifest that cannot be read or
// parsed, 2 for arguments that do not fit.
TEST_F(PlaceholderPicturesTest, ToolFailsOnABrokenManifestAndOnUnusableArguments) {
    EXPECT_EQ(runTool({writeManifest("[{\"path\": "), folder.file("out")}), 1);
    EXPECT_EQ(runTool({folder.file("missing.json"), folder.file("out")}), 1);
    // The manifest from the first check is still there, but the status is 2 and not 1: the absent
    // output folder is noticed before the broken text counts.
    EXPECT_EQ(runTool({folder.file("pictures.json")}), 2);
}

// Both rows mean one colour: FF is 255, 80 is 128 and 00 is 0, in capitals here. They also leave
// out shape and label, which must then be a rectangle and empty text.
TEST_F(PlaceholderPicturesTest, ColourIsReadAsAListOrAsHexadecimalText) {
    auto reading = placeholders::parseManifest(R"([
        {"path": "a.png", "size": [4, 4], "colour": [255, 128, 0]},
        {"path": "b.png", "size": [4, 4], "colour": "#FF8000"}
    ])", "manifest");
    // The message is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(reading.problems.empty()) << reading.problems.front();
    ASSERT_EQ(reading.pictures.size(), 2u);
    for (const PictureRow& row : reading.pictures) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.red, 255);
        EXPECT_EQ(row.green, 128);
        EXPECT_EQ(row.blue, 0);
        EXPECT_EQ(row.shape, Shape::rectangle);
        EXPECT_EQ(row.label, "");
    }
}

TEST_F(PlaceholderPicturesTest, UnusableRowIsReportedWithItsNumberAndTheOthersAreKept) {
    // Each entry breaks one rule: "#12345" has five digits, for example, and 256 is one above the
    // channel range. The "good.png" entry is well formed and is refused because it repeats the
    // path of the row before it. The last is a string where an object belongs.
    const char* badRows[] = {
        R"({"size": [4, 4], "colour": [0, 0, 0]})",
        R"({"path": "../escape.png", "size": [4, 4], "colour": [0, 0, 0]})",
        R"({"path": "/tmp/absolute.png", "size": [4, 4], "colour": [0, 0, 0]})",
        R"({"path": "picture.jpg", "size": [4, 4], "colour": [0, 0, 0]})",
        R"({"path": "flat.png", "size": [0, 4], "colour": [0, 0, 0]})",
        R"({"path": "half.png", "size": [4], "colour": [0, 0, 0]})",
        R"({"path": "huge.png", "size": [5000, 4], "colour": [0, 0, 0]})",
        R"({"path": "fraction.png", "size": [4.5, 4], "colour": [0, 0, 0]})",
        R"({"path": "short.png", "size": [4, 4], "colour": "#12345"})",
        R"({"path": "bright.png", "size": [4, 4], "colour": [256, 0, 0]})",
        R"({"path": "star.png", "size": [4, 4], "colour": [0, 0, 0], "shape": "star"})",
        R"({"path": "number.png", "size": [4, 4], "colour": [0, 0, 0], "label": 5})",
        R"({"path": "good.png", "size": [4, 4], "colour": [0, 0, 0]})",
        R"("not a row")",
    };
    for (const char* badRow : badRows) {
        SCOPED_TRACE(badRow);
        // The bad row comes second, so the expected "manifest row 2" shows that rows are counted
        // from one.
        std::string text = std::string(R"([{"path": "good.png", "size": [4, 4], "colour": [1, 2, 3]}, )") + badRow + "]";
        auto reading = placeholders::parseManifest(text, "manifest");
        ASSERT_EQ(reading.problems.size(), 1u);
        EXPECT_NE(reading.problems.front().find("manifest row 2"), std::string::npos) << reading.problems.front();
        ASSERT_EQ(reading.pictures.size(), 1u);
        EXPECT_EQ(reading.pictures.front().path, "good.png");
    }
}

TEST_F(PlaceholderPicturesTest, BrokenJsonIsReportedWithItsPlace) {
    auto reading = placeholders::parseManifest("[\n{\"path\": }\n]", "pictures.json");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems.front().rfind("pictures.json:2:", 0), 0u) << reading.problems.front();
    // This is valid JSON, but an object instead of a list of rows, which counts as one problem.
    EXPECT_EQ(placeholders::parseManifest("{}", "pictures.json").problems.size(), 1u);
}

// A misspelt optional member must not cost the picture: the row is kept and the warning quotes the
// unknown name.
TEST_F(PlaceholderPicturesTest, UnknownMemberIsWarnedAboutAndIgnored) {
    auto reading = placeholders::parseManifest(R"([{"path": "a.png", "size": [4, 4], "colour": [0, 0, 0], "color": 1}])",
                                               "manifest");
    EXPECT_TRUE(reading.problems.empty());
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings.front().find("\"color\""), std::string::npos);
    EXPECT_EQ(reading.pictures.size(), 1u);
}

// Needs a surface with 32 bits a pixel. The pitch is in bytes, so it is divided by 4: with a pitch
// of 320, pixel (40, 1) is element 80 + 40 = 120. Pixel carries no alpha, hence this separate
// reading.
Uint8 alphaOf(SDL_Surface* picture, int x, int y) {
    Uint8 red, green, blue, alpha;
    SDL_GetRGBA(static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x], picture->format, &red, &green,
                &blue, &alpha);
    return alpha;
}

struct ShapeCase {
    const char* name;
    Shape shape;
    /// Whether the corner pixel is drawn (opaque) or left transparent.
    bool cornerDrawn;
};

// The border has 60 % of the fill's channels: 200, 100, 50 become 120, 60, 30. It is probed in the
// middle of the top and right edges, where all three shapes reach the picture's edge, so one set
// of points serves them all.
TEST_F(PlaceholderPicturesTest, ShapeIsFilledWithADarkerBorder) {
    const ShapeCase cases[] = {
        {"rectangle", Shape::rectangle, true},
        {"rounded rectangle", Shape::rounded, false},
        {"circle", Shape::circle, false},
    };
    for (const ShapeCase& shapeCase : cases) {
        SCOPED_TRACE(shapeCase.name);
        // The label is empty, so no font is needed and null is passed below.
        PictureRow row{"x.png", 80, 80, 200, 100, 50, "", shapeCase.shape};
        SurfacePointer picture(placeholders::drawPicture(row, nullptr));
        ASSERT_TRUE(picture);
        EXPECT_EQ(alphaOf(picture.get(), 0, 0) == 255, shapeCase.cornerDrawn);
        EXPECT_TRUE(isNear(pixelOf(picture.get(), 40, 40), {200, 100, 50}, 0));
        EXPECT_TRUE(isNear(pixelOf(picture.get(), 40, 1), {120, 60, 30}, 0));
        EXPECT_TRUE(isNear(pixelOf(picture.get(), 78, 40), {120, 60, 30}, 0));
        // The colour comparison ignores alpha, so a see-through border would pass without this
        // check.
        EXPECT_EQ(alphaOf(picture.get(), 40, 1), 255);
    }
}

// Each ellipse fills one 80-pixel half, so their centres are at x = 40 and x = 120. Near the top
// at x = 80 both have curved away and the picture stays transparent.
TEST_F(PlaceholderPicturesTest, PairIsTwoEllipsesWithAGapBetweenThem) {
    PictureRow row{"eyes.png", 160, 40, 200, 100, 50, "", Shape::pair};
    SurfacePointer picture(placeholders::drawPicture(row, nullptr));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 40, 20), {200, 100, 50}, 0));
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 120, 20), {200, 100, 50}, 0));
    EXPECT_EQ(alphaOf(picture.get(), 80, 2), 0);
    EXPECT_EQ(alphaOf(picture.get(), 0, 0), 0);
}

TEST_F(PlaceholderPicturesTest, LabelIsWrittenInTheMiddleInAColourThatStandsOut) {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(dejaVuSans, 12);
    if (!font) {
        TTF_Quit();
        GTEST_SKIP() << "the DejaVu font is not installed";
    }
    PictureRow row{"home.png", 80, 80, 50, 110, 200, "Home", Shape::rounded};
    SurfacePointer picture(placeholders::drawPicture(row, font));
    // The finished picture does not need the font, so both are closed before the first assertion
    // that could leave the test early.
    TTF_CloseFont(font);
    TTF_Quit();
    ASSERT_TRUE(picture);
    int inked = 0;
    for (int y = 20; y < 60; ++y) {
        // Each near-white pixel adds one. With tolerance 40 every channel must be at least 215,
        // which leaves out the faint rims of the letters; the band has 64 x 40 = 2560 pixels.
        for (int x = 8; x < 72; ++x) inked += isNear(pixelOf(picture.get(), x, y), white, 40);
    }
    // Text fills a good share of the middle band, not a speck.
    EXPECT_GT(inked, 100);
    // Above the text and inside the border the fill is unchanged.
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 40, 8), {50, 110, 200}, 0));
}

// A font that cannot be opened is a warning naming the file, not a problem, and the picture is
// still written and counted.
TEST_F(PlaceholderPicturesTest, MissingFontGivesPicturesWithoutLabelAndAWarning) {
    const std::string manifest =
        writeManifest(R"([{"path": "home.png", "size": [80, 80], "colour": [50, 110, 200], "label": "Home"}])");
    auto outcome = placeholders::makePlaceholders(manifest, folder.file("out"), folder.file("missing.ttf"));
    EXPECT_TRUE(outcome.problems.empty());
    EXPECT_EQ(outcome.written, 1);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings.front().find("missing.ttf"), std::string::npos);
    SurfacePointer picture(IMG_Load(output("home.png").c_str()));
    ASSERT_TRUE(picture);
    // The middle, where the label would go, has exactly the fill colour.
    EXPECT_TRUE(isNear(pixelOf(picture.get(), 40, 40), {50, 110, 200}, 0));
}

}  // namespace
}  // namespace engine::test
