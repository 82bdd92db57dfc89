// What a player sees of the drawn pack: the heroine in one piece in every pose her layouts animate,
// the Stage's three dance moves upright and each unlike the others, no drawing cut off by the edge of
// its own picture, pointer hands whose fingertip ends on the thing to touch, and buttons large enough
// for a child's finger.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/layout/TimelineData.h"
#include "engine/nodes/ParticleFile.h"
#include "engine/render/SceneRenderer.h"
#include "tools/PlaceholderPictures.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const fs::path sources = KESTROVA_SOURCE_DIR;
const fs::path pack = KESTROVA_ASSETS_DIR;

/// The folders the game searches for layouts and pictures besides the pack's root.
const char* const searchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

/// Alpha (0-255) from which a pixel counts as drawn.
constexpr int opaqueAlpha = 128;
/// Opaque specks smaller than this many pixels are edge smoothing, not a part of the figure.
constexpr int smallestPart = 12;
/// Alpha from which a pixel on a picture's edge shows the drawing going on past it (an outline that
/// only grazes the edge covers its pixels by half).
constexpr int cutAlpha = 224;
/// Timeline frames between two looks at an animation.
constexpr int sampleStep = 6;

/// A software renderer over a 960 x 640 surface.
class Canvas {
public:
    Canvas()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
          sceneRenderer_(std::in_place, renderer_) {}
    ~Canvas() {
        sceneRenderer_.reset();
        SDL_DestroyRenderer(renderer_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Draws the director's scene and keeps a copy of what was drawn.
    SurfacePointer draw() {
        sceneRenderer_->draw();
        SDL_RenderFlush(renderer_);
        return SurfacePointer(SDL_DuplicateSurface(surface_.get()));
    }

private:
    SurfacePointer surface_;
    SDL_Renderer* renderer_;
    std::optional<SceneRenderer> sceneRenderer_;
};

/// Which pixels a figure covers: it is drawn once over black and once over white; where both
/// frames agree to within half the difference of the backdrops, the figure is at least half opaque.
/// A byte a pixel, read through plain pointers: these checks look at millions of pixels, and a
/// vector of bits unoptimised (debug and sanitizer builds) cost ten times the drawing.
struct CoverageMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> covered;
};

CoverageMask coverageOf(Canvas& canvas, Node& backdrop) {
    backdrop.setVisible(false);
    SurfacePointer overBlack = canvas.draw();
    backdrop.setVisible(true);
    SurfacePointer overWhite = canvas.draw();
    backdrop.setVisible(false);
    CoverageMask mask{overBlack->w, overBlack->h, {}};
    mask.covered.resize(static_cast<std::size_t>(mask.width * mask.height));
    std::uint8_t* covered = mask.covered.data();
    // Both copies are in the canvas's ARGB8888 format: read the channels straight from the rows.
    for (int y = 0; y < mask.height; ++y) {
        const auto* darkRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(overBlack->pixels) + y * overBlack->pitch);
        const auto* lightRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(overWhite->pixels) + y * overWhite->pitch);
        for (int x = 0; x < mask.width; ++x, ++covered) {
            const Uint32 dark = darkRow[x], light = lightRow[x];
            const int red = static_cast<int>((light >> 16) & 0xff) - static_cast<int>((dark >> 16) & 0xff);
            const int green = static_cast<int>((light >> 8) & 0xff) - static_cast<int>((dark >> 8) & 0xff);
            const int blue = static_cast<int>(light & 0xff) - static_cast<int>(dark & 0xff);
            const int larger = red > green ? red : green;
            *covered = (larger > blue ? larger : blue) < 255 - opaqueAlpha;
        }
    }
    return mask;
}

/// The sizes of the 4-connected covered regions of at least `smallestPart` pixels.
std::vector<int> partsOf(const CoverageMask& mask) {
    const int width = mask.width;
    const int count = mask.width * mask.height;
    // Covered pixels not reached yet; a pixel is cleared as it joins a region.
    std::vector<std::uint8_t> unreached = mask.covered;
    std::uint8_t* open = unreached.data();
    std::vector<int> parts;
    std::vector<int> stack;
    stack.reserve(static_cast<std::size_t>(count));
    auto reach = [&](int index) {
        if (!open[index]) return;
        open[index] = 0;
        stack.push_back(index);
    };
    for (int start = 0; start < count; ++start) {
        if (!open[start]) continue;
        int size = 0;
        reach(start);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            ++size;
            const int x = index % width;
            if (x > 0) reach(index - 1);
            if (x + 1 < width) reach(index + 1);
            if (index >= width) reach(index - width);
            if (index + width < count) reach(index + width);
        }
        if (size >= smallestPart) parts.push_back(size);
    }
    return parts;
}

/// A layout node's box in world space.
Rect worldBox(const Node& node) {
    const Node* parent = node.parent();
    Rect box = node.boundingBox();
    return parent ? parent->nodeToWorldTransform().applyToRect(box) : box;
}

/// The pack as the game sees it, with no scene yet.
class DrawnArtTest : public testing::Test {
protected:
    void SetUp() override {
        director().reset();
        director().setAnimationInterval(1.0f / 30);
        director().setDesignResolution({960, 640});
        textureCache().removeAllTextures();
        fileUtils().setRoot(pack.string());
        fileUtils().clearSearchPaths();
        for (const char* path : searchPaths) fileUtils().addSearchPath(path);
        clearLayoutCache();
        scene = Node::make<Scene>();
        director().runWithScene(scene);
    }
    void TearDown() override {
        director().reset();
        fileUtils().clearSearchPaths();
        textureCache().removeAllTextures();
    }

    static Director& director() { return Director::instance(); }

    /// Loads a layout into the scene at `position`.
    Node* addLayout(const std::string& file, Vec2 position) {
        Node* root = loadLayout(file);
        root->setPosition(position);
        scene->addChild(root, 1);
        return root;
    }

    /// A white backdrop behind everything, hidden until a coverage is taken.
    Node* addBackdrop() {
        writeWhitePicture();
        Sprite* backdrop = Sprite::make(whitePicture.string());
        backdrop->setPosition({480, 320});
        backdrop->setScale(960.0f / 16, 640.0f / 16);
        backdrop->setVisible(false);
        scene->addChild(backdrop, 0);
        return backdrop;
    }

    void writeWhitePicture() {
        SurfacePointer picture(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 255, 255, 255, SDL_ALPHA_OPAQUE));
        ASSERT_EQ(IMG_SavePNG(picture.get(), whitePicture.c_str()), 0) << IMG_GetError();
    }

    Scene* scene = nullptr;
    TemporaryFolder folder;
    fs::path whitePicture = folder.file("white.png");
};

// The heroine is one piece -------------------------------------------------------------------------

/// A layout that draws the heroine: the figure is `figure` under the layout's root ("" for the root
/// itself), with `hidden` nodes under it left out (shadows on the floor, the machines' parts),
/// animated by `timeline` and looked at every `step` timeline frames.
struct HeroineLayout {
    std::string layout;
    std::string timeline;
    std::string figure;
    std::vector<std::string> hidden;
    Vec2 position;
    int step;
};

std::ostream& operator<<(std::ostream& stream, const HeroineLayout& heroine) { return stream << heroine.layout; }

const HeroineLayout heroineLayouts[] = {
    {"char_girlA.csb", "char_girlA.csb", "", {}, {480, 180}, sampleStep},
    {"char_girlATreatment.csb", "char_girlATreatment.csb", "", {}, {480, 100}, sampleStep},
    {"char_DressUp.csb", "char_DressUp.csb", "", {"shadow"}, {480, 120}, sampleStep},
    {"char_makeUp.csb", "char_makeUp.csb", "", {}, {480, 230}, sampleStep},
    {"char_girlA_dance_0.csb", "char_girlA_dance_0.csb", "", {}, {480, 150}, sampleStep},
    {"hairSalon.csb", "char_hairSalonB.csb", "girl", {}, {0, 0}, sampleStep},
    // The gym's jointed figure, in every frame: a limb that parts from its joint shows at once.
    {"trainerForGym1.csb", "trainerForGym1.csb", "", {"hoop", "hoopBack"}, {480, 300}, 1},
    {"trainerForGym2.csb", "trainerForGym2.csb", "", {"handles", "cable"}, {480, 300}, 1},
    {"trainerForGym3.csb", "trainerForGym3.csb", "", {"pedals"}, {480, 360}, 1},
};

class HeroineIsOnePiece : public DrawnArtTest, public testing::WithParamInterface<HeroineLayout> {};

TEST_P(HeroineIsOnePiece, InEveryPoseOfEveryAnimation) {
    const HeroineLayout& heroine = GetParam();
    Node* backdrop = addBackdrop();
    Node* root = addLayout(heroine.layout, heroine.position);
    Node* figure = heroine.figure.empty() ? root : root->childByName(heroine.figure);
    ASSERT_NE(figure, nullptr);
    for (Node* other : root->children()) {
        if (!heroine.figure.empty() && other != figure) other->setVisible(false);
    }
    for (const std::string& name : heroine.hidden) figure->childByName(name)->setVisible(false);
    Canvas canvas;

    std::shared_ptr<const LayoutFile> file = layoutFileFor(heroine.timeline);
    ASSERT_NE(file, nullptr);
    std::shared_ptr<Timeline> timeline = Timeline::make(heroine.timeline);
    timeline->runOn(figure);
    for (const auto& [animation, range] : file->timeline->animations) {
        for (int frame = range.start; frame <= range.end; frame += heroine.step) {
            timeline->gotoFrameAndPause(frame);
            std::vector<int> parts = partsOf(coverageOf(canvas, *backdrop));
            EXPECT_EQ(parts.size(), 1u) << animation << " at frame " << frame << ": " << parts.size() << " parts";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HerLayouts, HeroineIsOnePiece, testing::ValuesIn(heroineLayouts));

/// The node at a path of names below `root` ("mainBone/centerBone/lowerDress"), or null. Each step
/// takes the direct child of that name, or else the first node of that name below, depth first, as
/// the game and the layouts' timelines find nodes.
Node* nodeAt(Node* root, const std::string& path) {
    Node* node = root;
    for (std::size_t start = 0; node && start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        Node* child = node->findChild(name);
        node = child ? child : node->findDescendant(name);
        start = end + 1;
    }
    return node;
}

/// The dress-up's pieces below "girl" that an item dresses, with the item's picture file.
using Look = std::vector<std::pair<std::string, std::string>>;

/// Outfit n on her: its top, skirt, tights and shoes, as the dress-up puts them on.
Look outfit(int n) {
    const std::string folder = "dressUp/item_0/" + std::to_string(n);
    Look look{{"mainBone/bodyBone/dressBone/upperDress", folder + "/0.png"},
              {"mainBone/centerBone/lowerDress", folder + "/1.png"}};
    for (const char* side : {"left", "right"}) {
        const std::string leg = std::string("mainBone/centerBone/") + side + "LegBone0";
        look.push_back({leg + "/Sprite_21", folder + "/2.png"});
        look.push_back({leg + "/" + side + "LegBone1/Sprite_18", folder + "/3.png"});
        look.push_back({leg + "/" + side + "LegBone1/" + side + "LegBone2/shoe", folder + "/4.png"});
    }
    return look;
}

/// The file name of an item's picture n within its folder, "/n.png". Appended rather than added: g++ 12
/// wrongly warns of an overlapping copy on a literal plus a temporary string in Release builds.
std::string itemPicture(int n) { return std::string("/").append(std::to_string(n)).append(".png"); }

/// Skirt, shoes, necklace and bracelet n of the single items on her.
Look singleItems(int n) {
    const std::string item = itemPicture(n);
    return {{"mainBone/centerBone/lowerDress", "dressUp/item_1" + item},
            {"mainBone/centerBone/leftLegBone0/leftLegBone1/leftLegBone2/shoe", "dressUp/item_2" + item},
            {"mainBone/centerBone/rightLegBone0/rightLegBone1/rightLegBone2/shoe", "dressUp/item_2" + item},
            {"mainBone/bodyBone/dressBone/necklace", "dressUp/item_3" + item},
            {"mainBone/bodyBone/rightArmBone0/rightArmBone1/bracelate", "dressUp/item_4" + item}};
}

/// Make-up n on her: lips, blush, eye shade and lenses at full colour, earrings in both ears.
Look makeUp(int n) {
    const std::string item = itemPicture(n);
    const std::string face = "mainBone/bodyBone/faceB/";
    return {{face + "lipsB/lip_0", "makeUp/item_0" + item}, {face + "blush", "makeUp/item_1" + item},
            {face + "lense/cover", "makeUp/item_2" + item}, {face + "lense/lens", "makeUp/item_3" + item},
            {face + "earing_0", "makeUp/item_4" + item},    {face + "earing_1", "makeUp/item_4" + item}};
}

class WornItems : public DrawnArtTest {
protected:
    void SetUp() override {
        DrawnArtTest::SetUp();
        backdrop = addBackdrop();
    }

    /// Expects her layout, wearing `look` (each piece shown at full opacity), to be one piece at
    /// the first, middle and last frame of each of its animations.
    void expectOnePieceWearing(const std::string& layout, Vec2 position, const Look& look,
                               const std::vector<std::string>& hidden = {}) {
        std::shared_ptr<const LayoutFile> file = layoutFileFor(layout);
        ASSERT_NE(file, nullptr);
        Node* girl = addLayout(layout, position);
        for (const std::string& name : hidden) girl->childByName(name)->setVisible(false);
        for (const auto& [path, picture] : look) {
            auto* piece = static_cast<Sprite*>(nodeAt(girl, path));
            ASSERT_NE(piece, nullptr) << path;
            piece->setTexture(picture);
            piece->setVisible(true);
            piece->setOpacity(255);
        }
        std::shared_ptr<Timeline> timeline = Timeline::make(layout);
        timeline->runOn(girl);
        for (const auto& [animation, range] : file->timeline->animations) {
            for (int frame : {range.start, (range.start + range.end) / 2, range.end}) {
                timeline->gotoFrameAndPause(frame);
                std::vector<int> parts = partsOf(coverageOf(canvas, *backdrop));
                EXPECT_EQ(parts.size(), 1u) << look.front().second << ", " << animation << " at frame " << frame;
            }
        }
        timeline->detach();
        girl->removeFromParent();
    }

    Node* backdrop = nullptr;
    Canvas canvas;
};

TEST_F(WornItems, DressedHeroineIsOnePieceInEveryOutfitAndItem) {
    for (int n = 0; n < 12; ++n) {
        expectOnePieceWearing("char_DressUp.csb", {480, 120}, outfit(n), {"shadow"});
        expectOnePieceWearing("char_DressUp.csb", {480, 120}, singleItems(n), {"shadow"});
    }
}

TEST_F(WornItems, MadeUpHeroineIsOnePieceWithEveryColourAndEarring) {
    for (int n = 0; n < 12; ++n) expectOnePieceWearing("char_makeUp.csb", {480, 230}, makeUp(n));
}

// She rides the bicycle ------------------------------------------------------------------------------

/// The saddle's top in the bicycle picture's node space (y up): from x, to x, at y.
constexpr float saddleFromX = 64, saddleToX = 102, saddleTopY = 110;
/// How far above the saddle's top her hip joints may be while she sits.
constexpr float seatedHipHeight = 16;
/// The centres of the two pedals in the pedals picture's node space.
constexpr Vec2 pedalCentres[] = {{32, 58}, {32, 6}};
/// How far the ball of a foot may be from its pedal's centre.
constexpr float pedalReach = 8;

float distanceBetween(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST_F(DrawnArtTest, OnTheBicycleSheSitsOnTheSaddleWithHerFeetOnThePedals) {
    Node* gym = addLayout("gym.csb", {0, 0});
    Node* girl = gym->childByName("girl3");
    std::shared_ptr<const LayoutFile> file = layoutFileFor("trainerForGym3.csb");
    ASSERT_NE(file, nullptr);
    std::shared_ptr<Timeline> timeline = Timeline::make("trainerForGym3.csb");
    timeline->runOn(girl);
    const AffineTransform bicycle = gym->childByName("bicycle")->nodeToWorldTransform();
    const Vec2 saddleFrom = bicycle.apply({saddleFromX, saddleTopY}), saddleTo = bicycle.apply({saddleToX, saddleTopY});
    for (const auto& [animation, range] : file->timeline->animations) {
        for (int frame = range.start; frame <= range.end; ++frame) {
            timeline->gotoFrameAndPause(frame);
            for (const char* side : {"L", "R"}) {
                const Vec2 hip = girl->childByName(std::string("leg") + side)->nodeToWorldTransform().apply({0, 0});
                EXPECT_TRUE(hip.x >= saddleFrom.x && hip.x <= saddleTo.x && hip.y >= saddleFrom.y &&
                            hip.y <= saddleFrom.y + seatedHipHeight)
                    << animation << " at frame " << frame << ": hip " << side << " at " << hip.x << ", " << hip.y;
            }
            const AffineTransform pedals = girl->childByName("pedals")->nodeToWorldTransform();
            const Node* feet[] = {nodeAt(girl, "legR/kneeR/footR"), nodeAt(girl, "legL/kneeL/footL")};
            for (int n = 0; n < 2; ++n) {
                ASSERT_NE(feet[n], nullptr);
                const Vec2 ball = feet[n]->nodeToWorldTransform().apply({0, 0});
                const Vec2 pedal = pedals.apply(pedalCentres[n]);
                EXPECT_LE(distanceBetween(ball, pedal), pedalReach)
                    << animation << " at frame " << frame << ": foot " << n << " at " << ball.x << ", " << ball.y
                    << ", its pedal at " << pedal.x << ", " << pedal.y;
            }
        }
    }
}

// The dancer's three moves ------------------------------------------------------------------------

/// The Stage's dancer (both dancers are built from this file) and the moves her buttons choose.
const char* const dancerLayout = "char_girlA_dance_0.csb";
const char* const danceMoves[] = {"dance_0", "dance_1", "dance_2"};
/// How much of two moves' middle poses lies in one of them only (their masks' difference over their
/// union), at the least: the figures differ by more than a turned hand.
constexpr double clearlyDifferent = 0.3;
/// How far her neck stays above her pelvis at the least: upright, never lying in the air (standing,
/// it is 74 points above).
constexpr float uprightNeck = 50;

/// The width and height of the covered pixels' bounding box.
Size extentOf(const CoverageMask& mask) {
    int left = mask.width, right = -1, top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = mask.covered.data() + static_cast<std::size_t>(y * mask.width);
        for (int x = 0; x < mask.width; ++x) {
            if (!row[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0};
    return {static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1)};
}

/// The share of the pixels covered by either mask that only one of them covers.
double differenceShare(const CoverageMask& one, const CoverageMask& other) {
    std::size_t either = 0, onlyOne = 0;
    for (std::size_t index = 0; index < one.covered.size(); ++index) {
        either += one.covered[index] || other.covered[index];
        onlyOne += one.covered[index] != other.covered[index];
    }
    return either ? static_cast<double>(onlyOne) / static_cast<double>(either) : 0;
}

TEST_F(DrawnArtTest, EachDanceMoveIsADanceOfItsOwnInUprightPosesOfOnePiece) {
    Node* backdrop = addBackdrop();
    Node* dancer = addLayout(dancerLayout, {480, 150});
    Node* pelvis = dancer->childByName("body");
    Node* neck = nodeAt(dancer, "body/waist/neck");
    ASSERT_NE(pelvis, nullptr);
    ASSERT_NE(neck, nullptr);
    std::shared_ptr<const LayoutFile> file = layoutFileFor(dancerLayout);
    ASSERT_NE(file, nullptr);
    std::shared_ptr<Timeline> timeline = Timeline::make(dancerLayout);
    timeline->runOn(dancer);
    Canvas canvas;

    std::vector<CoverageMask> middlePoses;
    for (const char* move : danceMoves) {
        ASSERT_TRUE(file->timeline->animations.contains(move)) << move;
        const auto& range = file->timeline->animations.at(move);
        const int middle = (range.start + range.end) / 2;
        for (int frame = range.start; frame <= range.end; ++frame) {
            timeline->gotoFrameAndPause(frame);
            CoverageMask mask = coverageOf(canvas, *backdrop);
            EXPECT_EQ(partsOf(mask).size(), 1u) << move << " at frame " << frame;
            Size extent = extentOf(mask);
            EXPECT_GT(extent.height, extent.width) << move << " at frame " << frame << ": lying in the air";
            float neckHeight = neck->nodeToWorldTransform().apply({0, 0}).y - pelvis->nodeToWorldTransform().apply({0, 0}).y;
            EXPECT_GT(neckHeight, uprightNeck) << move << " at frame " << frame << ": her head is not above her hips";
            if (frame == middle) middlePoses.push_back(std::move(mask));
        }
    }
    ASSERT_EQ(middlePoses.size(), std::size(danceMoves));
    for (std::size_t one = 0; one < middlePoses.size(); ++one) {
        for (std::size_t other = one + 1; other < middlePoses.size(); ++other) {
            double share = differenceShare(middlePoses[one], middlePoses[other]);
            EXPECT_GT(share, clearlyDifferent) << danceMoves[one] << " and " << danceMoves[other]
                                               << " look alike half-way through: " << share << " of them differs";
        }
    }
}

// No drawing is cut by its own picture -------------------------------------------------------------

/// Pictures drawn to fill their whole box (backgrounds, bands, bars, curtains, the stage's garlands
/// and floors)
/// and pieces whose cut edge lies under the piece they join (busts under a table or a cape, a body
/// under its head, legs under a gown, a needle in its nozzle, a tube in its chest piece).
const std::set<std::string> fillTheirBox = {
    "menu_bg.png", "loading_bg.png", "black.png", "gym_bg.png", "hair_salon_bg.png", "make_up_bg.png",
    "dress_up_bg.png", "selection_bg.png", "stage_bg.png", "treatment_bg.png", "photo_empty.png",
    "scenes/treatment/room.png", "scenes/treatment/medicine.png", "scenes/treatment/xray_scan.png",
    "makeUp/background.png", "dressUp/background.png", "dressUp/floor.png", "stage/bar_bg.png",
    "stage/light_beam.png", "stage/lights.png", "loading_bar.png", "gym/bar_fill.png", "salon_curtain.png",
    "stage/item_0/0.png", "stage/item_0/1.png", "stage/item_0/2.png", "stage/item_0/3.png", "stage/item_0/4.png",
    "stage/item_0/5.png", "stage/item_1/0.png", "stage/item_1/1.png", "stage/item_1/2.png", "stage/item_1/3.png",
    "stage/item_1/4.png", "stage/item_1/5.png", "stage/item_2/0.png", "stage/item_2/1.png", "stage/item_2/2.png",
    "stage/item_2/3.png", "stage/item_2/4.png", "stage/item_2/5.png",
    "makeUp/body.png", "salon_body.png", "gym/cable.png", "gym/handles.png", "scenes/treatment/girl_legs.png",
    "scenes/treatment/needle.png", "scenes/treatment/cuff_needle.png", "scenes/treatment/steth_tube.png",
};

/// Drawings that still reach their picture's edge, to be redrawn.
const std::set<std::string> stillCut = {};

/// Whether any pixel on the picture's outer rows and columns is drawn.
bool touchesItsEdge(SDL_Surface* picture) {
    SurfacePointer converted(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    auto alphaAt = [&](int x, int y) {
        Uint32 value = static_cast<const Uint32*>(converted->pixels)[y * converted->pitch / 4 + x];
        return static_cast<int>(value >> 24);
    };
    for (int x = 0; x < converted->w; ++x) {
        if (alphaAt(x, 0) >= cutAlpha || alphaAt(x, converted->h - 1) >= cutAlpha) return true;
    }
    for (int y = 0; y < converted->h; ++y) {
        if (alphaAt(0, y) >= cutAlpha || alphaAt(converted->w - 1, y) >= cutAlpha) return true;
    }
    return false;
}

TEST(DrawnPictures, NoDrawingReachesTheEdgeOfItsPictureButThoseMeantToFillIt) {
    std::set<std::string> touching;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / "assets/manifests/pictures")) {
        for (const placeholders::PictureRow& row : placeholders::readManifest(entry.path().string()).pictures) {
            fs::path drawing = sources / "assets/art" / row.path;
            if (!fs::exists(drawing.replace_extension(".svg"))) continue;
            SurfacePointer picture(IMG_Load((pack / row.path).c_str()));
            ASSERT_TRUE(picture) << row.path << ": " << IMG_GetError();
            if (touchesItsEdge(picture.get())) touching.insert(row.path);
        }
    }
    for (const std::string& path : touching) {
        EXPECT_TRUE(fillTheirBox.contains(path) || stillCut.contains(path)) << path << " is cut by its picture's edge";
    }
    for (const std::string& path : stillCut) EXPECT_TRUE(touching.contains(path)) << path << " is whole now: unlist it";
}

// Particles that stand for things are drawn as those things --------------------------------------

/// The particle systems of stars and hearts with the picture each particle shows.
const std::pair<const char*, const char*> picturedParticles[] = {
    {"particles/fallStars.plist", "particles/star.png"},  {"particles/hairShine.plist", "particles/star.png"},
    {"particles/fallHearts.plist", "particles/heart.png"}, {"particles/hearts.plist", "particles/heart.png"},
    {"particles/heartEx.plist", "particles/heart.png"},
};

TEST_F(DrawnArtTest, StarAndHeartParticlesShowStarsAndHeartsOfTheirOwn) {
    for (const auto& [file, picture] : picturedParticles) {
        std::optional<ParticleSettings> settings = readParticleFile(file);
        ASSERT_TRUE(settings) << file;
        EXPECT_EQ(settings->texture, picture) << file;
        EXPECT_TRUE(fs::exists(sources / "assets/art" / fs::path(picture).replace_extension(".svg"))) << picture;
    }
}

// Hints point at their targets ---------------------------------------------------------------------

/// The treatment's pointer: after the room's animation `roomAnimation` (the last one played before
/// the tool is unlocked), `pointerAnimation` ends with the fingertip on tray button `button`.
struct TrayHint {
    const char* roomAnimation;
    const char* pointerAnimation;
    const char* button;
};

std::ostream& operator<<(std::ostream& stream, const TrayHint& hint) { return stream << hint.button; }

/// Each unlock of the tray in the order of play.
const TrayHint trayHints[] = {
    {"inComing", "indi_0", "btn_0"},    // the intro: the tissue
    {"inComing", "indi_1", "btn_1"},    // dirt wiped: the syringe
    {"inComing_1", "indi_2", "btn_2"},  // injection given: the stethoscope
    {"outGoing_0", "indi_2", "btn_3"},  // heart heard: the drops
    {"base", "indi_1", "btn_4"},        // redness sponged away: the cuff
    {"base", "indi_2", "btn_5"},        // pressure taken: the x-ray
};

/// The fingertip of the treatment's pointer (pointing down) in its node space.
constexpr Vec2 trayFingertip{19, 3};
/// The fingertip of the salon's hand (pointing up) in its node space.
constexpr Vec2 salonFingertip{41, 65};

/// Shows the last frame of `animation` of `timeline` on `node`.
void showEndOf(const std::string& timelineFile, Node* node, const std::string& animation) {
    std::shared_ptr<const LayoutFile> file = layoutFileFor(timelineFile);
    ASSERT_NE(file, nullptr);
    std::shared_ptr<Timeline> timeline = Timeline::make(timelineFile);
    timeline->runOn(node);
    timeline->gotoFrameAndPause(file->timeline->animations.at(animation).end);
    timeline->detach();
}

class TrayHintPoints : public DrawnArtTest, public testing::WithParamInterface<TrayHint> {};

TEST_P(TrayHintPoints, AtTheToolUnlockedNext) {
    const TrayHint& hint = GetParam();
    Node* room = addLayout("treatment.csb", {0, 0});
    Node* tray = room->childByName("btns");
    Node* pointer = room->childByName("indication");
    tray->setPosition({0, 0});  // where the tray's intro brings it
    showEndOf("treatment.csb", room, hint.roomAnimation);
    showEndOf("indication.csb", pointer, hint.pointerAnimation);

    Vec2 fingertip = pointer->childByName("hand")->nodeToWorldTransform().apply(trayFingertip);
    Rect button = worldBox(*tray->childByName(hint.button));
    EXPECT_TRUE(button.containsPoint(fingertip))
        << "fingertip at " << fingertip.x << ", " << fingertip.y << "; button from " << button.minX() << ", "
        << button.minY() << " to " << button.maxX() << ", " << button.maxY();
}

INSTANTIATE_TEST_SUITE_P(EachUnlock, TrayHintPoints, testing::ValuesIn(trayHints));

TEST_F(DrawnArtTest, SalonHandEndsOnHerHairWhereTheToolWorks) {
    Node* salon = addLayout("hairSalon.csb", {0, 0});
    Node* pointer = salon->childByName("indication");
    showEndOf("indication.csb", pointer, "handArrowMove1");

    Vec2 fingertip = pointer->childByName("salonHand")->nodeToWorldTransform().apply(salonFingertip);
    Rect head = worldBox(*salon->childByName("headDummy"));
    EXPECT_TRUE(head.containsPoint(fingertip)) << "fingertip at " << fingertip.x << ", " << fingertip.y;
}

// Hands that hint point with the index finger -----------------------------------------------------

/// Where a hint picture shows the pointing hand: its box in picture pixels from the top-left
/// corner, and whether it points down (the reference drawn upside down).
struct HandHint {
    const char* picture;
    float x, y, width, height;
    bool pointsDown;
};

std::ostream& operator<<(std::ostream& stream, const HandHint& hint) { return stream << hint.picture; }

/// Every hint picture with a hand in it, where tools/draw_hint_hands.py puts the hand.
const HandHint handHints[] = {
    {"gym/text_hold.png", 78.08f, 3.24f, 28.8f, 43.2f, true},
    {"gym/text_again.png", 78.08f, 3.24f, 28.8f, 43.2f, true},
    {"scenes/treatment/pointer.png", 8, 3, 40, 60, true},
    {"salon_hand.png", 30, 3, 40, 60, false},
};

/// How much of the skin of a hint's hand and of the reference hand must coincide (shared pixels
/// over the pixels of either); the small hands of the gym's bars lose some to their outlines.
constexpr double handLikeness = 0.7;

/// Whether a pixel shows the heroine's skin (the palette's skin colour, opaque).
bool isSkin(SDL_Surface* picture, int x, int y) {
    const Uint32 value = static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x];
    const int alpha = static_cast<int>(value >> 24), red = static_cast<int>((value >> 16) & 0xff);
    const int green = static_cast<int>((value >> 8) & 0xff), blue = static_cast<int>(value & 0xff);
    return alpha >= 200 && std::abs(red - 0xff) + std::abs(green - 0xdc) + std::abs(blue - 0xc4) < 40;
}

SurfacePointer loadArgb(const fs::path& file) {
    SurfacePointer loaded(IMG_Load(file.c_str()));
    if (!loaded) return nullptr;
    return SurfacePointer(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

class HintHands : public testing::TestWithParam<HandHint> {};

TEST_P(HintHands, ShowThePointingHandOfTheReference) {
    const HandHint& hint = GetParam();
    SurfacePointer reference = loadArgb(sources / "tests/render/reference/pointing_hand.png");
    SurfacePointer picture = loadArgb(pack / hint.picture);
    ASSERT_TRUE(reference && picture) << IMG_GetError();
    int shared = 0, either = 0;
    for (int v = 0; v < reference->h; ++v) {
        for (int u = 0; u < reference->w; ++u) {
            const int x = static_cast<int>(hint.x + (u + 0.5f) * hint.width / static_cast<float>(reference->w));
            const float down = (hint.pointsDown ? static_cast<float>(reference->h - 1 - v) : static_cast<float>(v));
            const int y = static_cast<int>(hint.y + (down + 0.5f) * hint.height / static_cast<float>(reference->h));
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture->w && y < picture->h) << "the hand's box leaves the picture";
            const bool inReference = isSkin(reference.get(), u, v), inPicture = isSkin(picture.get(), x, y);
            shared += inReference && inPicture;
            either += inReference || inPicture;
        }
    }
    ASSERT_GT(either, 0);
    EXPECT_GE(static_cast<double>(shared) / either, handLikeness) << shared << " of " << either << " skin pixels shared";
}

INSTANTIATE_TEST_SUITE_P(EveryHandHint, HintHands, testing::ValuesIn(handHints));

// Buttons fit a child's finger ----------------------------------------------------------------------

/// Points a fingertip needs on each side of a button (the usual touch-target guideline).
constexpr float fingerSide = 44;

/// The buttons of one scene's layout: the nodes the game hit-tests, each by a path of names below
/// the layout's root (see `nodeAt`).
struct SceneButtons {
    std::string layout;
    std::vector<std::string> buttons;
};

std::ostream& operator<<(std::ostream& stream, const SceneButtons& scene) { return stream << scene.layout; }

const SceneButtons sceneButtons[] = {
    {"mainMenu.csb", {"playBtn", "moreFun", "title", "touchLoc"}},
    {"mainAd.csb", {"privacyBtn", "ad", "ad/cross", "newImg", "modal/cross", "modal/btnOk"}},
    {"exitMenu.csb", {"text/yes", "text/no"}},
    {"exitMenuLand.csb", {"text/yes", "text/no", "text/rateus", "text/exitAd_0", "text/exitAd_1"}},
    {"selection.csb", {"level_0", "level_1", "level_2", "level_3", "level_4", "level_5", "num_0", "num_1", "num_2",
                       "num_3", "num_4", "num_5"}},
    {"treatment.csb", {"btns/btn_0", "btns/btn_1", "btns/btn_2", "btns/btn_3", "btns/btn_4", "btns/btn_5", "touchLoc",
                       "sponge", "bottle", "injection", "bloodPressure", "xRay"}},
    {"gym.csb", {"btns/btn0", "btns/btn1", "btns/btn2"}},
    {"hairSalon.csb", {"btns/btn1", "btns/btn2", "btns/btn3", "btns/btn4", "btns/btn5", "btns1/btn1", "btns1/btn2",
                       "btns1/btn3", "btns1/btn4", "btns1/btn5", "grid/c_0", "grid/c_1", "grid/c_2", "germs/germ1",
                       "germs/germ2", "germs/germ3", "germs/germ4", "shampoo", "shower", "towel", "steamer", "comb",
                       "headDummy"}},
    {"makeUp.csb", {"btn0", "btn1", "btn2", "btn3", "btn4", "grid/up", "grid/down", "rect"}},
    {"dressUp.csb", {"btn0", "btn1", "btn2", "btn3", "btn4", "grid/up", "grid/down"}},
    {"dance.csb", {"stageBtn/btn_0", "stageBtn/btn_1", "stageBtn/btn_2", "stageBtn/btn_3", "stageBtn/tickBtn",
                   "danceBtn/btn_0", "danceBtn/btn_1", "danceBtn/btn_2", "danceBtn/btn_3", "danceBtn/btn_4",
                   "danceBtn/opt_0", "danceBtn/opt_1", "danceBtn/opt_2", "danceBtn/tickBtn", "danceBtn/replay"}},
    {"sceneEnd_0.csb", {"home", "replay", "capture", "next_btn"}},
    {"snapShot.csb", {"frame/next", "frame/save", "frame/cross"}},
};

/// Buttons left smaller than a finger because at full size they would overlap the neighbour named,
/// with the reason. None today: a new one names its neighbour here, and the test checks the claim.
struct SmallButton {
    std::string layout;
    std::string button;
    std::string neighbour;
    const char* reason;
};

const std::vector<SmallButton> smallButtons = {};

/// A button's box at rest: buttons that grow in (by their intro or by the game) start at scale 0 in
/// their layout and stand at scale 1 once shown, and so do the panels that carry them.
Rect restingBox(Node* root, Node* button) {
    for (Node* node = button; node && node != root->parent(); node = node->parent()) {
        if (node->scaleX() == 0 || node->scaleY() == 0) node->setScale(1);
    }
    return worldBox(*button);
}

/// A box grown about its middle to a finger's size on each side it falls short.
Rect fingerSized(const Rect& box) {
    float width = std::max(box.size.width, fingerSide), height = std::max(box.size.height, fingerSide);
    Vec2 middle = box.centre();
    return {middle.x - width / 2, middle.y - height / 2, width, height};
}

class ButtonsFitAFinger : public DrawnArtTest, public testing::WithParamInterface<SceneButtons> {};

TEST_P(ButtonsFitAFinger, OnEachSideUnlessTheyWouldOverlap) {
    const SceneButtons& scene = GetParam();
    Node* root = addLayout(scene.layout, {0, 0});
    for (const std::string& path : scene.buttons) {
        Node* button = nodeAt(root, path);
        ASSERT_NE(button, nullptr) << path;
        Rect box = restingBox(root, button);
        auto small = std::find_if(smallButtons.begin(), smallButtons.end(), [&](const SmallButton& listed) {
            return listed.layout == scene.layout && listed.button == path;
        });
        bool fits = box.size.width >= fingerSide && box.size.height >= fingerSide;
        if (small == smallButtons.end()) {
            EXPECT_TRUE(fits) << path << " is " << box.size.width << " x " << box.size.height << " points";
            continue;
        }
        EXPECT_FALSE(fits) << path << " fits a finger now: unlist it";
        Node* neighbour = nodeAt(root, small->neighbour);
        ASSERT_NE(neighbour, nullptr) << small->neighbour;
        EXPECT_TRUE(fingerSized(box).intersectsRect(restingBox(root, neighbour)))
            << path << " could grow to a finger's size without meeting " << small->neighbour;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ButtonsFitAFinger, testing::ValuesIn(sceneButtons));

/// The buttons the scenes make from a picture at its own size: home, next, photo and sound.
const char* const pictureButtons[] = {"home.png", "next_btn.png", "capture.png", "soundOn.png", "soundOff.png"};

TEST(PictureButtons, FitAFingerOnEachSide) {
    for (const char* path : pictureButtons) {
        SurfacePointer picture(IMG_Load((pack / path).c_str()));
        ASSERT_TRUE(picture) << path << ": " << IMG_GetError();
        EXPECT_GE(picture->w, fingerSide) << path;
        EXPECT_GE(picture->h, fingerSide) << path;
    }
}

}  // namespace
}  // namespace engine::test
