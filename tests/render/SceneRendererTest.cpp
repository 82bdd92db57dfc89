/*
 * Draws small scenes with the scene renderer on a surface in memory and checks the pixels that
 * come out. The fixture writes plain pictures, starts a scene and holds a canvas; a test adds
 * nodes to that scene, draws the canvas and then reads colours back, so a read shows the last
 * frame drawn. A canvas is never handed the scene: the renderer finds the running one through the
 * shared director, which lets two canvases draw the same scene for comparison. Expected frames
 * come from plain colours, from SDL's own drawing or from a second way through the renderer.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "RenderFixture.h"
#include "engine/base/Log.h"
#include "engine/nodes/LoadingBar.h"
#include "engine/nodes/ParticleSystem.h"

namespace engine::test {
namespace {

/// A software renderer over a surface of a pixel size, read back through design points.
class Canvas {
public:
    /// `turnsItself`: turned pictures drawn into the canvas by the scene renderer, not by SDL.
    Canvas(int widthPixels, int heightPixels, bool turnsItself = false)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
          sceneRenderer_(std::in_place, renderer_, turnsItself ? surface_.get() : nullptr) {}
    // The scene renderer works through `renderer_`, so it is ended by hand before that is
    // destroyed; left to the members' own destruction it would outlive it. The surface goes last,
    // after this body, because the software renderer draws into its pixels.
    ~Canvas() {
        sceneRenderer_.reset();
        SDL_DestroyRenderer(renderer_);
    }

    // SDL queues its drawing commands, so the surface may still hold the old frame until the
    // flush. Without it the pixel reads below could see an unfinished frame.
    void draw() {
        sceneRenderer_->draw();
        SDL_RenderFlush(renderer_);
    }
    /// The pixel at a design point (960 x 640 points stretched onto the canvas).
    Pixel at(Vec2 designPoint) const {
        // Scales by the surface's real size, so on a 1920-pixel canvas design x 480 reads column
        // 960.
        int x = static_cast<int>(std::floor(designPoint.x * surface_->w / 960));
        // Design y grows upwards and rows count downwards, hence the subtraction: on a 640-pixel
        // canvas y 277 is row 363. Design y 0 would give row 640, one past the last, so points
        // must lie above 0 and at most at 640.
        int y = static_cast<int>(std::floor(surface_->h - designPoint.y * surface_->h / 640));
        return pixelOf(surface_.get(), x, y);
    }
    /// The pixel at a pixel position (from the top-left corner).
    Pixel pixel(int x, int y) const { return pixelOf(surface_.get(), x, y); }
    /// What was drawn.
    SDL_Surface* surface() const { return surface_.get(); }
    /// Draws and reads one design point.
    Pixel drawnAt(Vec2 designPoint) {
        draw();
        return at(designPoint);
    }

private:
    // The order of these three members matters: they are initialised from top to bottom, and the
    // renderer needs the surface, as the scene renderer needs the renderer.
    SurfacePointer surface_;
    SDL_Renderer* renderer_;
    // An optional so that the destructor can end it ahead of `renderer_`.
    std::optional<SceneRenderer> sceneRenderer_;
};

/// A 100 x 50 picture whose colour changes with every pixel, opaque but for a see-through white
/// 10 x 10 square when `holed`.
SurfacePointer patternedPicture(bool holed) {
    SurfacePointer picture(SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            // The hole covers columns 45 to 54 and rows 20 to 29, the middle of the picture. Its
            // hidden colour is white, so drawing it without blending would leave a bright square
            // that a comparison cannot miss.
            bool inHole = holed && x >= 45 && x < 55 && y >= 20 && y < 30;
            Uint32 colour = inHole ? SDL_MapRGBA(picture->format, 255, 255, 255, 0)
                                   : SDL_MapRGBA(picture->format, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 5),
                                                 static_cast<Uint8>((x + y) * 3), SDL_ALPHA_OPAQUE);
            // `pitch` is in bytes and a pixel takes four, so it is divided to step by whole rows
            // of pixels; a row may be longer than the picture is wide. The third channel wraps in
            // its byte, as (99 + 49) * 3 = 444 is stored as 188, which is harmless in a pattern.
            static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] = colour;
        }
    }
    return picture;
}

// Gives the tests a running scene, the picture files they name and a canvas with one pixel to a
// design point. Tests add to `scene` and draw `canvas`, or build further canvases when they need a
// second frame to compare with.
class SceneRendererTest : public RenderTest {
protected:
    void SetUp() override {
        // The base class goes first, since the lines after it write into the folder and start a
        // scene that its set-up belongs to.
        RenderTest::SetUp();
        writePlainPictures();
        writeHalves("halves.png");
        scene = runScene();
    }

    /// A 100 x 100 picture, red in its top half and blue in its bottom half.
    void writeHalves(const std::string& name) {
        SurfacePointer picture(SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Rect top{0, 0, 100, 50}, bottom{0, 50, 100, 50};
        SDL_FillRect(picture.get(), &top, SDL_MapRGB(picture->format, 255, 0, 0));
        SDL_FillRect(picture.get(), &bottom, SDL_MapRGB(picture->format, 0, 0, 255));
        // A failed assertion leaves this helper only, not the caller: `SetUp` would carry on and
        // the missing picture would show up later as wrong pixels.
        ASSERT_EQ(IMG_SavePNG(picture.get(), folder.file(name).c_str()), 0) << IMG_GetError();
    }

    /// Expects the colour just inside each corner of `box` and the background just outside each edge.
    void expectCovers(Canvas& canvas, Rect box, Pixel colour) {
        // Two points either way keep the probes clear of filtered edges. For the box {150, 275,
        // 100, 50} it reads inside at (152, 277) and outside at (148, 300). The canvas must be
        // drawn beforehand, the surroundings must be black, and the box must stay more than two
        // points away from the canvas's border so that the outer probes land on it.
        const float inset = 2;
        for (Vec2 inside : {Vec2{box.minX() + inset, box.minY() + inset}, Vec2{box.maxX() - inset, box.minY() + inset},
                            Vec2{box.minX() + inset, box.maxY() - inset}, Vec2{box.maxX() - inset, box.maxY() - inset},
                            box.centre()}) {
            EXPECT_TRUE(isNear(canvas.at(inside), colour)) << "inside at " << inside.x << ", " << inside.y << ": "
                                                           << canvas.at(inside);
        }
        for (Vec2 outside : {Vec2{box.minX() - inset, box.centre().y}, Vec2{box.maxX() + inset, box.centre().y},
                             Vec2{box.centre().x, box.minY() - inset}, Vec2{box.centre().x, box.maxY() + inset}}) {
            EXPECT_TRUE(isNear(canvas.at(outside), black)) << "outside at " << outside.x << ", " << outside.y << ": "
                                                           << canvas.at(outside);
        }
    }

    // Null until `SetUp` has run.
    Scene* scene = nullptr;
    // Built together with the fixture, before `SetUp` starts the scene, which works because the
    // scene is looked up when drawing.
    Canvas canvas{960, 640};
};

TEST_F(SceneRendererTest, SpriteShowsItsPictureWhereItIsAndTheBackgroundIsBlackElsewhere) {
    addSprite(scene, "red.png", {200, 300});
    canvas.draw();
    // A sprite is anchored at its centre unless told otherwise, so the 100 x 50 picture at (200,
    // 300) starts at 200 - 50 = 150 and 300 - 25 = 275.
    expectCovers(canvas, {150, 275, 100, 50}, red);
    EXPECT_TRUE(isNear(canvas.at({700, 500}), black));
}

TEST_F(SceneRendererTest, EmptySceneAndNoSceneAreBlack) {
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), black));
    // From here there is no scene to walk, and `scene` is not used again; the draw must still
    // produce a black frame.
    director().reset();
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), black));
}

// One way of placing the sprite, with the box it must fill. The box is in design points with its
// origin at the bottom left, and its size stays positive even when a scale is negative.
struct PlacementCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY;
    bool ignoreAnchorForPosition;
    /// Where the 100 x 50 sprite at (400, 300) shows.
    Rect expectedBox;
};

TEST_F(SceneRendererTest, AnchorAndScalePlaceThePicture) {
    // The box's corner is the position less anchor times scaled size: twice the size about the
    // centre gives 400 - 0.5 * 200 = 300 and 300 - 0.5 * 100 = 250. A negative scale grows the
    // picture to the other side of the anchor, so mirrored about its left edge it runs from 300 to
    // 400. With the anchor ignored for the position, (400, 300) is the corner itself.
    const PlacementCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, false, {350, 275, 100, 50}},
        {"bottom-left anchor", {0, 0}, 1, 1, false, {400, 300, 100, 50}},
        {"top-right anchor", {1, 1}, 1, 1, false, {300, 250, 100, 50}},
        {"scaled twice about the centre", {0.5f, 0.5f}, 2, 2, false, {300, 250, 200, 100}},
        {"scaled unevenly about the bottom-left", {0, 0}, 2, 0.5f, false, {400, 300, 200, 25}},
        {"mirrored about the bottom-left", {0, 0}, -1, 1, false, {300, 300, 100, 50}},
        {"upside down about the bottom-left", {0, 0}, 1, -1, false, {400, 250, 100, 50}},
        {"position at the corner", {0.5f, 0.5f}, 1, 1, true, {400, 300, 100, 50}},
    };
    for (const PlacementCase& placement : cases) {
        SCOPED_TRACE(placement.name);
        // The previous case's sprite must go, or its red could show at the probes that expect
        // black.
        scene->removeAllChildren();
        Sprite* sprite = addSprite(scene, "red.png", {400, 300});
        sprite->setAnchorPoint(placement.anchor);
        sprite->setScale(placement.scaleX, placement.scaleY);
        sprite->setIgnoreAnchorForPosition(placement.ignoreAnchorForPosition);
        canvas.draw();
        expectCovers(canvas, placement.expectedBox, red);
    }
}

TEST_F(SceneRendererTest, ChildIsPlacedInItsParentsSpace) {
    Node* parent = Node::make();
    parent->setPosition(300, 200);
    parent->setScale(2);
    scene->addChild(parent);
    Sprite* sprite = addSprite(parent, "red.png", {50, 25});
    sprite->setAnchorPoint({0, 0});
    canvas.draw();
    // The parent's scale stretches both the child's offset and its size: 300 + 50 * 2 = 400, 200 +
    // 25 * 2 = 250, and 100 x 50 becomes 200 x 100.
    expectCovers(canvas, {400, 250, 200, 100}, red);
}

TEST_F(SceneRendererTest, NodeTurnedAQuarterClockwiseCoversTheTurnedArea) {
    // 100 x 50 about its bottom-left corner: its bottom edge now points down.
    Sprite* sprite = addSprite(scene, "red.png", {480, 320});
    sprite->setAnchorPoint({0, 0});
    sprite->setRotation(90);
    canvas.draw();
    expectCovers(canvas, {480, 220, 50, 100}, red);

    // About the centre a quarter turn swaps the half sizes: the box starts at 480 - 25 = 455 and
    // 320 - 50 = 270.
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setRotation(-90);
    canvas.draw();
    expectCovers(canvas, {455, 270, 50, 100}, red);
}

// One turn and scale of the two-coloured picture. The picture is square, so after quarter turns
// and mirroring it covers the same box; the places of its two colours tell the cases apart.
struct OrientationCase {
    const char* name;
    float rotation;
    float scaleX, scaleY;
    /// Offsets from the centre (points) where the picture's top (red) and bottom (blue) half show.
    Vec2 redAt, blueAt;
};

TEST_F(SceneRendererTest, TurnsAndMirrorsKeepThePictureTheRightWayRound) {
    // The scale applies before the turn. Upside down, red first moves from (0, 25) to (0, -25),
    // and a quarter clockwise then takes it to (-25, 0). Mirroring left to right changes nothing
    // by itself, since both halves are one colour across. At an eighth turn 25 points up become
    // about 17.7 right and 17.7 up, rounded to 18.
    const OrientationCase cases[] = {
        {"upright", 0, 1, 1, {0, 25}, {0, -25}},
        {"a quarter clockwise", 90, 1, 1, {25, 0}, {-25, 0}},
        {"a quarter counter-clockwise", -90, 1, 1, {-25, 0}, {25, 0}},
        {"half a turn", 180, 1, 1, {0, -25}, {0, 25}},
        {"an eighth clockwise", 45, 1, 1, {18, 18}, {-18, -18}},
        {"upside down", 0, 1, -1, {0, -25}, {0, 25}},
        {"mirrored then a quarter clockwise", 90, -1, 1, {25, 0}, {-25, 0}},
        {"upside down then a quarter clockwise", 90, 1, -1, {-25, 0}, {25, 0}},
    };
    Sprite* sprite = addSprite(scene, "halves.png", {480, 320});
    const Vec2 centre{480, 320};
    for (const OrientationCase& orientation : cases) {
        SCOPED_TRACE(orientation.name);
        sprite->setRotation(orientation.rotation);
        sprite->setScale(orientation.scaleX, orientation.scaleY);
        canvas.draw();
        EXPECT_TRUE(isNear(canvas.at(centre + orientation.redAt), red)) << canvas.at(centre + orientation.redAt);
        EXPECT_TRUE(isNear(canvas.at(centre + orientation.blueAt), blue)) << canvas.at(centre + orientation.blueAt);
    }
}

TEST_F(SceneRendererTest, TurnedParentTurnsItsChildren) {
    Node* parent = Node::make();
    parent->setPosition(480, 320);
    parent->setRotation(90);
    scene->addChild(parent);
    Sprite* sprite = addSprite(parent, "red.png", {100, 0});
    sprite->setAnchorPoint({0, 0});
    canvas.draw();
    // The child's (100, 0) is 100 points below the parent; its 100 x 50 picture runs downwards.
    expectCovers(canvas, {480, 120, 50, 100}, red);
}

// Two opacities, of a parent and its sprite, and the red level that must remain over black.
struct OpacityCase {
    const char* name;
    std::uint8_t parentOpacity;
    std::uint8_t spriteOpacity;
    int expectedRed;
};

TEST_F(SceneRendererTest, OpacityBlendsThePictureOverWhatIsBelow) {
    // Opacities multiply down the tree: 128 and 128 give 128 * 128 / 255, about 64. As the picture
    // is pure red on black, its red level is the combined opacity itself.
    const OpacityCase cases[] = {
        {"opaque", 255, 255, 255},
        {"half transparent", 255, 128, 128},
        {"half transparent parent", 128, 255, 128},
        {"both half transparent", 128, 128, 64},
        {"transparent", 255, 0, 0},
    };
    Node* parent = Node::make();
    scene->addChild(parent);
    Sprite* sprite = addSprite(parent, "red.png", {480, 320});
    for (const OpacityCase& opacity : cases) {
        SCOPED_TRACE(opacity.name);
        parent->setOpacity(opacity.parentOpacity);
        sprite->setOpacity(opacity.spriteOpacity);
        EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), {opacity.expectedRed, 0, 0})) << canvas.at({480, 320});
    }
}

TEST_F(SceneRendererTest, ColourTintsThePictureWithItsAncestorsColours) {
    Node* parent = Node::make();
    scene->addChild(parent);
    Sprite* sprite = addSprite(parent, "white.png", {480, 320});
    // Over a white picture the result is the product of both tints, channel by channel: 0 * 255,
    // 255 * 128 and 128 * 255, each divided by 255, give {0, 128, 128}.
    sprite->setColour({0, 255, 128});
    parent->setColour({255, 128, 255});
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), {0, 128, 128})) << canvas.at({480, 320});
}

// One picture drawn over the floor; the scale, tint and opacity are applied alike to the sprite
// and to the SDL reference.
struct BlendingCase {
    const char* name;
    bool holed;
    float scale;
    Vec2 bottomLeft;
    Colour3 colour;
    std::uint8_t opacity;
};

// Pictures without see-through pixels are drawn without blending at full opacity; what is drawn must
// be what blending them gives. The reference is drawn by SDL itself, every picture blended.
TEST_F(SceneRendererTest, OpaquePicturesGiveThePixelsThatBlendingThemGives) {
    const BlendingCase cases[] = {
        {"opaque, unscaled", false, 1, {401, 203}, {255, 255, 255}, 255},
        {"opaque, scaled", false, 1.5f, {401, 203}, {255, 255, 255}, 255},
        {"opaque, tinted and scaled", false, 1.5f, {401, 203}, {200, 150, 100}, 255},
        {"opaque, partly outside the frame", false, 1.5f, {-30, 600}, {255, 255, 255}, 255},
        {"opaque, not at full opacity", false, 1.5f, {401, 203}, {255, 255, 255}, 200},
        {"with a see-through square", true, 1.5f, {401, 203}, {255, 255, 255}, 255},
    };
    // A red floor under the sprite makes blending visible: wherever the picture is see-through or
    // faded, red must come through in both frames.
    writePicture("floor.png", 960, 640, red);
    for (bool holed : {false, true}) {
        ASSERT_EQ(IMG_SavePNG(patternedPicture(holed).get(), folder.file(holed ? "holed.png" : "patterned.png").c_str()), 0);
    }
    // Added before the sprites at the same z, so it lies beneath them, and it fills the frame from
    // the bottom-left corner.
    Sprite* floor = addSprite(scene, "floor.png", {0, 0});
    floor->setAnchorPoint({0, 0});
    for (const BlendingCase& drawn : cases) {
        SCOPED_TRACE(drawn.name);
        const std::string file = drawn.holed ? "holed.png" : "patterned.png";
        Sprite* sprite = addSprite(scene, file, drawn.bottomLeft);
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(drawn.scale);
        sprite->setColour(drawn.colour);
        sprite->setOpacity(drawn.opacity);
        canvas.draw();

        SurfacePointer expected(SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* reference = SDL_CreateSoftwareRenderer(expected.get());
        SDL_SetRenderDrawColor(reference, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(reference);
        // Loads a picture as a texture of the reference renderer, with blending forced on even for
        // an opaque picture, since that is the result to match. The caller owns the texture and
        // must destroy it before the renderer, which would otherwise free it first.
        auto blended = [&](const std::string& name) {
            SurfacePointer decoded(IMG_Load(folder.file(name).c_str()));
            SurfacePointer converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            SDL_Texture* texture = SDL_CreateTextureFromSurface(reference, converted.get());
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            // Scaled cases compare exactly, so the reference must filter in a fixed way rather
            // than by SDL's current default.
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            return texture;
        };
        SDL_Texture* floorTexture = blended("floor.png");
        SDL_RenderCopyF(reference, floorTexture, nullptr, nullptr);
        SDL_Texture* texture = blended(file);
        SDL_SetTextureColorMod(texture, drawn.colour.red, drawn.colour.green, drawn.colour.blue);
        SDL_SetTextureAlphaMod(texture, drawn.opacity);
        const float width = 100 * drawn.scale, height = 50 * drawn.scale;
        // SDL places rectangles by their top-left corner with y downwards, so the top is 640 less
        // the bottom edge less the height. At scale 1.5 and bottom 203 that is 640 - 203 - 75 =
        // 362; for the case partly outside it is 640 - 600 - 75 = -35, above the frame.
        SDL_FRect destination{drawn.bottomLeft.x, 640 - drawn.bottomLeft.y - height, width, height};
        SDL_RenderCopyF(reference, texture, nullptr, &destination);
        SDL_RenderFlush(reference);
        SDL_DestroyTexture(texture);
        SDL_DestroyTexture(floorTexture);
        SDL_DestroyRenderer(reference);

        EXPECT_EQ(differingPixels(canvas.surface(), expected.get()), 0);
        // Leaves just the floor for the next case, whose reference holds nothing but the floor and
        // its own picture.
        sprite->removeFromParent();
    }
}

// A rotation as set on the node, and the quarter turn whose pixels it must reproduce.
struct TurnCase {
    const char* name;
    float rotation;
    /// The exact turn it must draw as (degrees).
    float drawnAs;
};

// Float rounding leaves a whole turn a hair away from none, which SDL would draw by resampling the
// picture: turns that close to a quarter turn are drawn as exactly that quarter turn, and the
// corner a hair short of a whole pixel (which SDL would cut to the pixel before) at that pixel.
TEST_F(SceneRendererTest, TurnsWithinRoundingOfAQuarterTurnDrawAsThatQuarterTurn) {
    const TurnCase cases[] = {
        {"a whole turn", 360, 0},
        {"two whole turns", 720, 0},
        {"a whole turn back", -360, 0},
        {"a hair past a quarter", 90.0004f, 90},
        {"a hair short of half a turn", 179.9997f, 180},
        {"a quarter back", -90, 270},
    };
    // The pattern changes from pixel to pixel, so resampling or a shift of one pixel would show as
    // differing pixels, which a plain colour would hide.
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("holed.png").c_str()), 0);
    Sprite* sprite = addSprite(scene, "holed.png", {480, 320});
    sprite->setScale(1.5f);
    for (const TurnCase& turn : cases) {
        SCOPED_TRACE(turn.name);
        // The same sprite is drawn twice, first at the exact turn on a fresh canvas and then at
        // the inexact one, so the rotation is the sole change in the scene between the two frames.
        sprite->setRotation(turn.drawnAs);
        Canvas exact(960, 640);
        exact.draw();
        sprite->setRotation(turn.rotation);
        canvas.draw();
        EXPECT_EQ(differingPixels(canvas.surface(), exact.surface()), 0);
    }
}

TEST_F(SceneRendererTest, TextureRectangleShowsThatPartOfThePictureCountedFromTheTop) {
    addSprite(scene, "halves.png", {200, 320});
    // The rectangle's y runs downwards from the picture's top, unlike design points, so y 0 to 50
    // selects the red half. The sprite takes the rectangle's size, 100 x 50, and centred on (600,
    // 320) it covers {550, 295, 100, 50}.
    Sprite* topHalf = Sprite::make("halves.png", {0, 0, 100, 50});
    topHalf->setPosition(600, 320);
    scene->addChild(topHalf);
    canvas.draw();
    EXPECT_TRUE(isNear(canvas.at({200, 345}), red));
    EXPECT_TRUE(isNear(canvas.at({200, 295}), blue));
    expectCovers(canvas, {550, 295, 100, 50}, red);
}

TEST_F(SceneRendererTest, LoadingBarShowsTheLeftPartOfItsPicture) {
    // At 50 percent the 100-point picture shows its first 50 points. The outer probe on the right,
    // at x 152, falls in the hidden half and must be black.
    LoadingBar* bar = LoadingBar::make("red.png", 50);
    bar->setAnchorPoint({0, 0});
    bar->setPosition(100, 100);
    scene->addChild(bar);
    canvas.draw();
    expectCovers(canvas, {100, 100, 50, 50}, red);
}

// Local and global z of two sprites in the same place, the order they are added in, and which of
// them must be seen.
struct OrderCase {
    const char* name;
    int redLocalZ, blueLocalZ;
    float redGlobalZ, blueGlobalZ;
    /// Red added after blue.
    bool redAddedLast;
    Pixel expectedTop;
};

TEST_F(SceneRendererTest, LaterInDrawingOrderOrHigherGlobalZOrderIsDrawnOnTop) {
    const OrderCase cases[] = {
        {"same z: added last on top", 0, 0, 0, 0, true, red},
        {"same z: added first below", 0, 0, 0, 0, false, blue},
        {"higher local z on top", 2, 1, 0, 0, false, red},
        {"negative local z below", -1, 0, 0, 0, true, blue},
        {"higher global z beats local z", 0, 5, 1, 0, false, red},
        {"lower global z below whatever the local z", 5, 0, -1, 0, true, blue},
    };
    for (const OrderCase& order : cases) {
        SCOPED_TRACE(order.name);
        scene->removeAllChildren();
        // Both sprites share one place and size, so the pixel in the middle belongs to whichever
        // is drawn last.
        auto addRed = [&] { addSprite(scene, "red.png", {480, 320}, order.redLocalZ)->setGlobalZOrder(order.redGlobalZ); };
        auto addBlue = [&] { addSprite(scene, "blue.png", {480, 320}, order.blueLocalZ)->setGlobalZOrder(order.blueGlobalZ); };
        if (order.redAddedLast) {
            addBlue();
            addRed();
        } else {
            addRed();
            addBlue();
        }
        EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), order.expectedTop)) << canvas.at({480, 320});
    }
}

TEST_F(SceneRendererTest, GlobalZOrderOverridesTheTree) {
    // Blue is deep in a branch drawn first; its global z-order lifts it over red.
    Node* lowBranch = addNode(scene, -5);
    Node* highBranch = addNode(scene, 5);
    addSprite(highBranch, "red.png", {480, 320});
    Sprite* deepBlue = addSprite(lowBranch, "blue.png", {480, 320});
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), red));
    deepBlue->setGlobalZOrder(1);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), blue));
}

TEST_F(SceneRendererTest, ParentWithANegativeZChildIsDrawnOverIt) {
    Sprite* parent = addSprite(scene, "red.png", {480, 320});
    // A child's position counts from its parent's bottom-left corner, so (50, 25) is the centre of
    // the 100 x 50 parent and the two pictures lie exactly on each other.
    Sprite* child = addSprite(parent, "blue.png", {50, 25}, -1);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), red));
    child->setLocalZOrder(1);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), blue));
}

TEST_F(SceneRendererTest, HiddenParentHidesItsChildrenWhateverTheirGlobalZOrder) {
    Node* parent = addNode(scene, 0);
    Sprite* child = addSprite(parent, "red.png", {480, 320});
    // A high global z moves a node within the drawing order, but must not bring back one whose
    // parent is hidden.
    child->setGlobalZOrder(10);
    parent->setVisible(false);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), black));
    parent->setVisible(true);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), red));
}

TEST_F(SceneRendererTest, FadeDarkensTheOldSceneThenLightensTheNewOne) {
    addSprite(scene, "red.png", {480, 320});
    Scene* next = Node::make<Scene>();
    addSprite(next, "blue.png", {480, 320});
    // 0.8 s is 24 frames: black at frame 12, the new scene from then on.
    director().replaceScene(next, 0.8f);
    // A number of frames counted from the change of scene, and the colour then seen in the middle.
    struct Moment {
        int frames;
        Pixel expected;
    };
    // Each half of the fade takes 12 frames, so at frame 6 the old red is half dark, about 128,
    // and at frame 18 the new blue is half lit.
    const Moment moments[] = {{0, red}, {6, {128, 0, 0}}, {12, black}, {18, {0, 0, 128}}, {24, blue}};
    int elapsed = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.frames);
        // `elapsed` carries over from moment to moment, so only the frames still missing are
        // stepped; the moments must therefore be in rising order.
        for (; elapsed < moment.frames; ++elapsed) director().stepFrame();
        EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), moment.expected, 4)) << canvas.at({480, 320});
    }
}

TEST_F(SceneRendererTest, ExactFitStretchesTheDesignSpaceOntoAWideCanvas) {
    Canvas wide(1920, 1080);
    Sprite* sprite = addSprite(scene, "red.png", {480, 320});
    sprite->setAnchorPoint({0, 0});
    wide.draw();
    // x doubles and y grows by 1080 / 640: the picture covers pixels 960-1160 across and
    // 455.6-540 down from the top.
    struct Probe {
        int x, y;
        Pixel expected;
    };
    // Raw pixel positions are used because `at` would apply the same stretch that is being tested.
    // The first four lie just inside the corners, the others just outside the left, right, bottom
    // and top edges.
    const Probe probes[] = {{962, 538, red},   {1158, 538, red},  {962, 458, red},  {1158, 458, red},
                            {958, 538, black}, {1162, 538, black}, {962, 542, black}, {962, 453, black}};
    for (const Probe& probe : probes) {
        EXPECT_TRUE(isNear(wide.pixel(probe.x, probe.y), probe.expected))
            << probe.x << ", " << probe.y << ": " << wide.pixel(probe.x, probe.y);
    }
}

TEST_F(SceneRendererTest, ParticlesAreDotsOfTheirSizeAndColourInTheSystemsSpace) {
    ParticleSettings settings;
    // A steady rate with room for one particle leaves exactly one after a single step. It lives
    // long, does not move, and its size, colour and opacity start and end alike, so its age makes
    // no difference to the pixels.
    settings.emissionRate = 100;
    settings.maximumParticles = 1;
    settings.life = 10;
    settings.speed = 0;
    settings.angleVariance = 0;
    settings.startSize = settings.endSize = 40;
    settings.startColour = settings.endColour = {0, 255, 0};
    settings.startOpacity = settings.endOpacity = 255;
    Node* holder = Node::make();
    // The offsets add up to 400 + 80 = 480 and 300 + 20 = 320, so the dot appears at the probed
    // place only if the holder's position counts as well.
    holder->setPosition(400, 300);
    scene->addChild(holder);
    ParticleSystem* system = Node::make<ParticleSystem>();
    system->setSettings(settings);
    system->setPosition(80, 20);
    holder->addChild(system);
    system->resetSystem();
    system->advance(frame);
    // Stops the test here if nothing was emitted, since the pixel checks would say nothing useful
    // without a particle.
    ASSERT_EQ(system->particles().size(), 1u);
    canvas.draw();
    // A 40-point dot centred on (480, 320): round, so its bounding square's corners stay black.
    EXPECT_TRUE(isNear(canvas.at({480, 320}), green));
    // The radius is 20, so 17 points from the centre is inside and 23 outside. The point 18 across
    // and 18 up is about 25.5 away: inside the bounding square but outside the circle.
    EXPECT_TRUE(isNear(canvas.at({480 + 17, 320}), green));
    EXPECT_TRUE(isNear(canvas.at({480, 320 - 17}), green));
    EXPECT_TRUE(isNear(canvas.at({480 + 23, 320}), black));
    EXPECT_TRUE(isNear(canvas.at({480 + 18, 320 + 18}), black));
    system->setOpacity(128);
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), {0, 128, 0}));
}

TEST_F(SceneRendererTest, ParticlesWithAPictureShowThePictureAtTheirSize) {
    ParticleSettings settings;
    settings.emissionRate = 100;
    settings.maximumParticles = 1;
    settings.life = 10;
    settings.speed = 0;
    settings.angleVariance = 0;
    // The 100 x 50 picture drawn 60 points wide keeps its proportions: 60 x 30.
    settings.startSize = settings.endSize = 60;
    settings.startOpacity = settings.endOpacity = 255;
    settings.texture = "blue.png";
    ParticleSystem* system = Node::make<ParticleSystem>();
    system->setSettings(settings);
    system->setPosition(480, 320);
    scene->addChild(system);
    system->resetSystem();
    system->advance(frame);
    canvas.draw();
    // The size sets the width and the height follows, so the box starts at 480 - 30 = 450 and 320
    // - 15 = 305.
    expectCovers(canvas, {450, 305, 60, 30}, blue);
}

TEST_F(SceneRendererTest, PictureThatCannotBeDecodedDrawsNothingAndIsLoggedOnce) {
    // A PNG header with no picture behind it: refused when it is loaded, logged once.
    {
        // The stream closes at the end of this block, so the bytes are in the file before a sprite
        // asks for it.
        std::ofstream broken(folder.file("broken.png"), std::ios::binary);
        // The length is passed because the bytes contain zeros, at the first of which a plain C
        // string would end.
        broken << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    }
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it must be taken away again before this test
    // returns.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    addSprite(scene, "broken.png", {480, 320});
    // A good picture beside the broken one shows that the rest of the frame is still drawn.
    addSprite(scene, "red.png", {200, 320});
    canvas.draw();
    // The second frame would log the failure again if the load were retried or reported at each
    // draw.
    canvas.draw();
    setLogSink(nullptr);
    EXPECT_TRUE(isNear(canvas.at({480, 320}), black));
    EXPECT_TRUE(isNear(canvas.at({200, 320}), red));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("broken.png") != std::string::npos; }),
              1);
}

TEST_F(SceneRendererTest, PicturesDecodedInTheBackgroundDrawAsThoseDecodedAtTheFirstDraw) {
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("holed.png").c_str()), 0);
    // Draws the same scene from undecoded pictures, with or without background decoding, and
    // returns a copy of the frame. The decoding lasts as long as the optional, so it ends when the
    // lambda returns.
    auto drawScene = [this](bool inTheBackground) {
        std::optional<BackgroundPictureDecoding> decoding;
        if (inTheBackground) decoding.emplace();
        // The sprites leave, a frame passes and the cache is emptied, in this order, so that the
        // second run decodes its pictures anew rather than reusing those of the first.
        scene->removeAllChildren();
        director().stepFrame();
        textureCache().removeAllTextures();
        addSprite(scene, "halves.png", {300, 300})->setScale(1.7f);
        addSprite(scene, "holed.png", {500, 200})->setRotation(20);
        // Dropped before its first draw: the worker may skip it.
        addSprite(scene, "blue.png", {100, 100})->removeFromParent();
        Canvas drawn{960, 640};
        drawn.draw();
        // The canvas and its surface end with this lambda, so the pixels are copied out before
        // that.
        return SurfacePointer(SDL_ConvertSurfaceFormat(drawn.surface(), SDL_PIXELFORMAT_ARGB8888, 0));
    };
    SurfacePointer atFirstDraw = drawScene(false);
    SurfacePointer inTheBackground = drawScene(true);
    // Two empty frames would be equal too, so one pixel of the upper half of `halves.png` is
    // checked before the comparison.
    EXPECT_TRUE(isNear(pixelOf(inTheBackground.get(), 300, 640 - 330), red));
    EXPECT_EQ(differingPixels(atFirstDraw.get(), inTheBackground.get()), 0);
}

// The first frame draws every scaled picture through SDL's own stretching; from the second on they
// are copies of kept stretches, which must give the same pixels.
TEST_F(SceneRendererTest, ScaledPicturesDrawTheSamePixelsFromTheirKeptStretches) {
    ASSERT_EQ(IMG_SavePNG(patternedPicture(false).get(), folder.file("patterned.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("holed.png").c_str()), 0);
    writePicture("floor.png", 960, 640, white);
    // The banner's squeeze: the screen's layer scaled down vertically from its bottom.
    Node* squeezed = addNode(scene);
    squeezed->setAnchorPoint({0, 0});
    // Even children with a scale of 1 are stretched this way: a 50-point picture becomes 42 points
    // high.
    squeezed->setScaleY(0.84f);
    Sprite* floor = addSprite(squeezed, "floor.png", {0, 0});
    floor->setAnchorPoint({0, 0});
    // The fractional position makes the edges fall between pixels, where a copy rounded
    // differently from a stretch would show.
    addSprite(squeezed, "patterned.png", {200.3f, 150.7f});
    addSprite(squeezed, "holed.png", {420, 300})->setScale(1.7f);
    addSprite(squeezed, "holed.png", {600, 300})->setColour({200, 150, 100});
    addSprite(squeezed, "patterned.png", {800, 200})->setOpacity(110);
    addSprite(squeezed, "holed.png", {-20, 620})->setScale(2.3f);  // partly outside the frame
    // The rectangle spans rows 20 to 69 and so crosses the border between red and blue; a stretch
    // of the wrong part of the picture would move that border.
    addSprite(squeezed, "halves.png", {300, 500})->setTextureRect({10, 20, 60, 50});
    Sprite* flipped = addSprite(squeezed, "patterned.png", {700, 520});
    flipped->setScale(1.3f, -0.7f);  // mirrored: left to SDL

    canvas.draw();
    // A copy is needed, since the next draw overwrites the canvas's own surface.
    SurfacePointer bySdl(SDL_ConvertSurfaceFormat(canvas.surface(), SDL_PIXELFORMAT_ARGB8888, 0));
    canvas.draw();
    EXPECT_EQ(differingPixels(canvas.surface(), bySdl.get()), 0);
    // A third frame checks that using the stretches once does not change them.
    canvas.draw();
    EXPECT_EQ(differingPixels(canvas.surface(), bySdl.get()), 0);
}

/// How far a frame is from a reference of its size: the pixels that differ by more than
/// `tolerance` in some channel from every reference pixel within one pixel of theirs (SDL cuts a
/// turned copy's place to whole pixels, the canvas does not), and the largest such difference.
struct FrameDifference {
    int pixelsBeyond = 0;
    int largest = 0;
};

// Matches each pixel of the frame against the reference, and not the other way round, so the two
// surfaces are not interchangeable. Both must have the same size, because the frame's width and
// height bound the reads from either.
FrameDifference differenceOf(SDL_Surface* reference, SDL_Surface* frame, int tolerance) {
    FrameDifference difference;
    // The largest gap in a colour channel, not their sum; alpha is left out.
    auto apart = [](Pixel one, Pixel other) {
        return std::max({std::abs(one.red - other.red), std::abs(one.green - other.green),
                         std::abs(one.blue - other.blue)});
    };
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            Pixel drawn = pixelOf(frame, x, y);
            int nearest = apart(drawn, pixelOf(reference, x, y));
            // Neighbours are searched only while the pixel is beyond the tolerance. One that
            // matches in place keeps its direct difference, so `largest` need not be the smallest
            // distance for such pixels.
            for (int dy = -1; dy <= 1 && nearest > tolerance; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // At the frame's border the position is clamped, so border pixels are read
                    // again instead of memory outside the surface.
                    int nearX = std::clamp(x + dx, 0, frame->w - 1), nearY = std::clamp(y + dy, 0, frame->h - 1);
                    nearest = std::min(nearest, apart(drawn, pixelOf(reference, nearX, nearY)));
                }
            }
            difference.largest = std::max(difference.largest, nearest);
            if (nearest > tolerance) ++difference.pixelsBeyond;
        }
    }
    return difference;
}

// The scene renderer turns pictures itself on a software canvas; SDL's own turned copies are the
// reference. Filtering at the edges may differ by a pixel, nothing more.
TEST_F(SceneRendererTest, PicturesTurnedOnTheCanvasMatchSdlsTurnedCopies) {
    // One turned and scaled sprite; its position is that of the picture's centre.
    struct TurnedCase {
        const char* name;
        float rotation;
        Vec2 scale;
        Colour3 colour;
        std::uint8_t opacity;
        Vec2 position;
    };
    const TurnedCase cases[] = {
        {"a light's turn, faded", 8, {1.1f, 5.4f}, {255, 255, 255}, 90, {300, 320}},
        {"mirrored and turned", 12, {-1.3f, 2.4f}, {255, 255, 255}, 255, {500, 300}},
        {"half a quarter turn, tinted", 45, {2, 2}, {200, 150, 100}, 255, {480, 320}},
        {"nearly upside down, flipped", 168, {1.5f, -1.5f}, {255, 255, 255}, 200, {600, 400}},
        {"partly outside the frame", 30, {3, 3}, {255, 255, 255}, 255, {20, 620}},
    };
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("holed.png").c_str()), 0);
    // Green shows through the hole and through faded pictures, so errors in blending count as well
    // as errors in shape.
    writePicture("floor.png", 960, 640, green);
    Sprite* floor = addSprite(scene, "floor.png", {0, 0});
    floor->setAnchorPoint({0, 0});
    for (const TurnedCase& turned : cases) {
        SCOPED_TRACE(turned.name);
        Sprite* sprite = addSprite(scene, "holed.png", turned.position);
        sprite->setRotation(turned.rotation);
        sprite->setScale(turned.scale.x, turned.scale.y);
        sprite->setColour(turned.colour);
        sprite->setOpacity(turned.opacity);
        Canvas bySdl{960, 640};
        // The two canvases draw the same scene and differ only in who turns the picture: SDL on
        // the first, the scene renderer on this one.
        Canvas turnedHere{960, 640, true};
        bySdl.draw();
        turnedHere.draw();
        // The scaled area in pixels, hole and parts outside the frame included, with the sign of
        // mirroring removed. For the first case 110 x 270 is about 29,700, which allows some 594
        // pixels beyond 24 levels and 1,485 beyond 4.
        const int covered = static_cast<int>(std::abs(100 * turned.scale.x * 50 * turned.scale.y));
        FrameDifference difference = differenceOf(bySdl.surface(), turnedHere.surface(), 24);
        // Beyond 24 levels: no more than a part of the picture's outline.
        EXPECT_LE(difference.pixelsBeyond, covered / 50) << "of " << covered << ", largest " << difference.largest;
        // A second, stricter look: small differences may be more frequent than large ones, but
        // still have to stay within a twentieth of the area.
        EXPECT_LE(differenceOf(bySdl.surface(), turnedHere.surface(), 4).pixelsBeyond, covered / 20);
        sprite->removeFromParent();
    }
}

// Faded and tinted upright pictures are blended on the software canvas by the scene renderer; SDL's
// blending is the reference. Rounding once where SDL rounds twice: two levels at most.
TEST_F(SceneRendererTest, PicturesFadedOnTheCanvasMatchSdlsBlending) {
    // One upright sprite, faded, tinted or both, with the file it shows.
    struct FadedCase {
        const char* name;
        const char* file;
        Colour3 colour;
        std::uint8_t opacity;
        Vec2 position;
    };
    const FadedCase cases[] = {
        {"faded", "patterned.png", {255, 255, 255}, 110, {300.4f, 320.6f}},
        {"faded with a hole", "holed.png", {255, 255, 255}, 42, {500, 300}},
        {"tinted with a hole", "holed.png", {200, 150, 100}, 255, {480, 320}},
        {"tinted and faded, partly outside", "patterned.png", {90, 255, 30}, 200, {10, 630}},
    };
    ASSERT_EQ(IMG_SavePNG(patternedPicture(false).get(), folder.file("patterned.png").c_str()), 0);
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("holed.png").c_str()), 0);
    // Here the floor is itself patterned and holed, so the pictures are blended over changing
    // colours instead of a flat one.
    ASSERT_EQ(IMG_SavePNG(patternedPicture(true).get(), folder.file("floor.png").c_str()), 0);
    Sprite* floor = addSprite(scene, "floor.png", {0, 0});
    floor->setAnchorPoint({0, 0});
    // Stretches the 100 x 50 picture over the whole frame: 100 * 9.6 = 960 and 50 * 12.8 = 640.
    floor->setScale(9.6f, 12.8f);
    for (const FadedCase& faded : cases) {
        SCOPED_TRACE(faded.name);
        Sprite* sprite = addSprite(scene, faded.file, faded.position);
        sprite->setColour(faded.colour);
        sprite->setOpacity(faded.opacity);
        // A cut-out of the same picture, faded but not tinted, checks blending that starts inside
        // a picture. It is 30 points high and its centre is 80 lower, so it stays 40 points clear
        // of the full picture.
        Sprite* part = addSprite(scene, faded.file, faded.position + Vec2{0, -80});
        part->setTextureRect({10, 5, 40, 30});
        part->setOpacity(faded.opacity);
        Canvas bySdl{960, 640};
        Canvas blendedHere{960, 640, true};
        bySdl.draw();
        blendedHere.draw();
        EXPECT_EQ(differenceOf(bySdl.surface(), blendedHere.surface(), 2).pixelsBeyond, 0);
        sprite->removeFromParent();
        part->removeFromParent();
    }
}

TEST_F(SceneRendererTest, PictureReadAgainAfterTheCacheWasEmptiedShowsTheNewFile) {
    Sprite* sprite = addSprite(scene, "red.png", {480, 320});
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), red));
    // The sprite goes first, a frame passes and then the cache is emptied. Were the old picture
    // still kept under its name, the new sprite would show red instead of the rewritten file's
    // green.
    sprite->removeFromParent();
    director().stepFrame();
    textureCache().removeAllTextures();
    writePicture("red.png", 100, 50, green);
    addSprite(scene, "red.png", {480, 320});
    EXPECT_TRUE(isNear(canvas.drawnAt({480, 320}), green));
}

// Works on bare nodes and reads back their names, so it needs no fixture, pictures or canvas.
TEST(DrawingOrderTest, VisibleNodesComeInTreeOrderThenStablyByGlobalZOrder) {
    Node root;
    auto add = [](Node* parent, const char* name, int localZ, float globalZ = 0) {
        Node* node = Node::make();
        node->setName(name);
        node->setGlobalZOrder(globalZ);
        parent->addChild(node, localZ);
        return node;
    };
    Node* first = add(&root, "first", 0);
    add(first, "under", -1);
    add(first, "over", 1);
    // By local z alone this node would come even before the root; its global z of 2 moves it
    // behind the nodes at 0.
    add(&root, "lifted", -3, 2);
    // The hidden node and its child have the highest global z, so they would be last in the list
    // if hiding did not drop the whole branch.
    Node* hidden = add(&root, "hidden", 1, 5);
    add(hidden, "hiddenChild", 0, 9);
    hidden->setVisible(false);
    add(&root, "last", 2);

    std::vector<std::string> names;
    for (const Node* node : nodesInDrawingOrder(root)) names.push_back(node->name());
    // The root has no name and appears as the empty string. Among the nodes with global z 0 the
    // tree order is kept: a child with negative z comes before its parent, the others after it.
    EXPECT_EQ(names, (std::vector<std::string>{"", "under", "first", "over", "last", "lifted"}));
}

}  // namespace
}  // namespace engine::test
