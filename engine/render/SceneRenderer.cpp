#include "engine/render/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"
#include "engine/files/WholeFileWriter.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SoftwareBlitter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine {
namespace {

constexpr unsigned fullOpacity = 255;
constexpr unsigned fullChannel = 255;
/// How far from a quarter turn a turn may be and still be drawn as that quarter turn (degrees):
/// float rounding leaves a whole turn at 0.00001 degrees, which SDL would draw by its slow turning path.
constexpr double quarterTurnTolerance = 0.001;
constexpr double degreesPerQuarterTurn = 90;
/// How far from a whole pixel a corner or a size may be and still be drawn at it (pixels): SDL cuts
/// the fraction off, so a hair below a whole pixel would move or shrink a picture by a pixel.
constexpr float wholePixelTolerance = 0.001f;
/// How far a quad's corner may lie from the turned rectangle SDL would draw for it and still be
/// drawn as that rectangle (pixels): float rounding leaves a turn under an even scale a hair away
/// from a right angle between its edges.
constexpr float shearTolerance = 0.01f;

AffineTransform translation(Vec2 offset) { return {1, 0, 0, 1, offset.x, offset.y}; }

Colour3 multiply(Colour3 first, Colour3 second) {
    return {static_cast<Uint8>(first.red * second.red / fullChannel),
            static_cast<Uint8>(first.green * second.green / fullChannel),
            static_cast<Uint8>(first.blue * second.blue / fullChannel)};
}

float length(Vec2 vector) { return std::hypot(vector.x, vector.y); }

/// A position or size within rounding of a whole pixel made that whole pixel (pixels).
float snappedToWholePixel(float pixels) {
    float whole = std::round(pixels);
    return std::abs(pixels - whole) <= wholePixelTolerance ? whole : pixels;
}

/// A turn within rounding of a quarter turn made exact, whole turns as none (degrees, in [0, 360)
/// when snapped).
double snappedTurn(double degrees) {
    double quarterTurns = std::round(degrees / degreesPerQuarterTurn);
    if (std::abs(degrees - quarterTurns * degreesPerQuarterTurn) > quarterTurnTolerance) return degrees;
    double wholeQuarters = std::fmod(quarterTurns, 4);
    if (wholeQuarters < 0) wholeQuarters += 4;
    return wholeQuarters * degreesPerQuarterTurn;
}


/// Where each pixel of the picture part `part`, drawn as a quad of `quadSize` points placed by
/// `quadToPixels`, goes in the output.
PicturePlacement placementOf(Size quadSize, const AffineTransform& quadToPixels, const SDL_Rect& part) {
    PicturePlacement placement;
    // Picture rows run downwards, so the picture's top-left is the quad's top-left corner.
    placement.topLeft = quadToPixels.apply({0, quadSize.height});
    placement.alongRow = Vec2{quadToPixels.a, quadToPixels.b} * (quadSize.width / part.w);
    placement.downColumn = Vec2{-quadToPixels.c, -quadToPixels.d} * (quadSize.height / part.h);
    return placement;
}

/// An SDL stream that appends what is written to a string, so that a picture is encoded in memory
/// and written to its file with every step checked.
SDL_RWops* memoryOutput(std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

/// The renderer's pixels now as the bytes of a PNG file; nothing when they cannot be read or encoded.
std::optional<std::string> encodedPng(SDL_Renderer* renderer, int width, int height) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return std::nullopt;
    std::string bytes;
    SDL_RWops* output = memoryOutput(bytes);
    bool encoded = output &&
                   SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) ==
                       0 &&
                   IMG_SavePNG_RW(picture, output, 0) == 0;
    if (output) SDL_RWclose(output);
    SDL_FreeSurface(picture);
    if (!encoded || bytes.empty()) return std::nullopt;
    return bytes;
}

/// The part of a `width` x `height` picture that `source` names (the whole picture for none); nothing
/// when it reaches out of the picture, which SDL cuts first: such a draw is left to SDL.
std::optional<SDL_Rect> partInside(int width, int height, const SDL_Rect* source) {
    SDL_Rect whole{0, 0, width, height};
    SDL_Rect part = source ? *source : whole;
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&part, &whole, &inside) || !SDL_RectEquals(&inside, &part)) return std::nullopt;
    return part;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* softwareCanvas)
    : renderer_(nullptr), softwareCanvas_(nullptr), textures_(nullptr) {
    useRenderer(renderer, softwareCanvas);
}

void SceneRenderer::releaseRenderer() {
    textures_.replaceRenderer(nullptr);
    renderer_ = nullptr;
    softwareCanvas_ = nullptr;
    drawsInSoftware_ = false;
}

void SceneRenderer::useRenderer(SDL_Renderer* renderer, SDL_Surface* softwareCanvas) {
    releaseRenderer();
    renderer_ = renderer;
    softwareCanvas_ = softwareCanvas;
    textures_.replaceRenderer(renderer);
    SDL_RendererInfo info{};
    drawsInSoftware_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SceneRenderer::Target SceneRenderer::currentTarget() const {
    Target target;
    SDL_GetRendererOutputSize(renderer_, &target.widthPixels, &target.heightPixels);
    Size design = Director::instance().designSize();
    float scaleX = design.width > 0 ? target.widthPixels / design.width : 1;
    float scaleY = design.height > 0 ? target.heightPixels / design.height : 1;
    // y up in design points, y down from the top-left in pixels.
    target.designToPixels = {scaleX, 0, 0, -scaleY, 0, static_cast<float>(target.heightPixels)};
    return target;
}

void SceneRenderer::draw() {
    if (!renderer_) return;
    textures_.dropVanished();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    Director& director = Director::instance();
    Target target = currentTarget();
    if (Scene* scene = director.drawnScene()) {
        collectInDrawingOrder(*scene, drawingOrder_);
        for (const Node* node : drawingOrder_) drawNode(*node, target);
    }
    drawFade(director.fadeBlackness());
    textures_.endFrame();
}

void SceneRenderer::drawNode(const Node& node, const Target& target) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        drawSprite(*sprite, target);
    } else if (const auto* system = dynamic_cast<const ParticleSystem*>(&node)) {
        drawParticles(*system, target);
    }
}

void SceneRenderer::drawSprite(const Sprite& sprite, const Target& target) {
    Rect rectangle = sprite.textureRect();
    if (rectangle.isEmpty()) return;
    SDL_Texture* picture = textures_.textureFor(sprite.texture());
    if (!picture) return;
    SDL_Rect source{static_cast<int>(std::floor(rectangle.minX())), static_cast<int>(std::floor(rectangle.minY())),
                    static_cast<int>(std::lround(rectangle.size.width)),
                    static_cast<int>(std::lround(rectangle.size.height))};
    if (source.w <= 0 || source.h <= 0) return;
    drawQuad(picture, &source, rectangle.size, target.designToPixels.concat(sprite.nodeToWorldTransform()),
             sprite.displayedColour(), sprite.displayedOpacity());
}

void SceneRenderer::drawParticles(const ParticleSystem& system, const Target& target) {
    if (system.particles().empty()) return;
    SDL_Texture* picture = system.texture() ? textures_.textureFor(system.texture()) : textures_.dot();
    if (!picture) return;
    int pictureWidth = 0, pictureHeight = 0;
    SDL_QueryTexture(picture, nullptr, nullptr, &pictureWidth, &pictureHeight);
    if (pictureWidth <= 0 || pictureHeight <= 0) return;
    // A particle's size is its width; a picture keeps its proportions.
    const float heightPerWidth = static_cast<float>(pictureHeight) / pictureWidth;
    const AffineTransform systemToPixels = target.designToPixels.concat(system.nodeToWorldTransform());
    const Colour3 systemColour = system.displayedColour();
    const unsigned systemOpacity = system.displayedOpacity();
    for (const Particle& particle : system.particles()) {
        Size quad{particle.size, particle.size * heightPerWidth};
        if (quad.width <= 0) continue;
        Vec2 corner{particle.position.x - quad.width / 2, particle.position.y - quad.height / 2};
        drawQuad(picture, nullptr, quad, systemToPixels.concat(translation(corner)),
                 multiply(particle.colour, systemColour), particle.opacity * systemOpacity / fullOpacity);
    }
}

// SDL draws a rectangle turned about its centre, possibly flipped: the quad's transform is split
// into a turn and a scale along each of its edges. A sheared transform (a turned picture in a
// parent scaled unevenly, as the banner's squeeze scales a screen) has no such rectangle: it is
// drawn as its parallelogram.
void SceneRenderer::drawQuad(SDL_Texture* picture, const SDL_Rect* source, Size quadSize,
                             const AffineTransform& quadToPixels, Colour3 colour, unsigned opacity) {
    if (opacity == 0) return;
    // Picture rows run downwards, so the picture's top-left is the quad's top-left corner.
    Vec2 topLeft = quadToPixels.apply({0, quadSize.height});
    Vec2 alongRow{quadToPixels.a, quadToPixels.b};
    Vec2 downColumn{-quadToPixels.c, -quadToPixels.d};
    float rowScale = length(alongRow);
    if (!(rowScale > 0) || !std::isfinite(rowScale)) return;
    float columnScale = (alongRow.x * downColumn.y - alongRow.y * downColumn.x) / rowScale;
    if (columnScale == 0 || !std::isfinite(columnScale) || !std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return;
    // The columns' slant along the rows, across the quad's height, is how far its bottom corners lie
    // from the turned rectangle's.
    float slant = (alongRow.x * downColumn.x + alongRow.y * downColumn.y) / rowScale * quadSize.height;
    bool sheared = std::abs(slant) > shearTolerance;
    Vec2 centre = topLeft + alongRow * (quadSize.width / 2) + downColumn * (quadSize.height / 2);
    float width = rowScale * quadSize.width;
    float height = std::abs(columnScale) * quadSize.height;
    SDL_FRect destination{snappedToWholePixel(centre.x - width / 2), snappedToWholePixel(centre.y - height / 2),
                          snappedToWholePixel(width), snappedToWholePixel(height)};
    double degrees = snappedTurn(std::atan2(alongRow.y, alongRow.x) * 180 / std::numbers::pi);
    SDL_RendererFlip flip = columnScale < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    auto alpha = static_cast<Uint8>(std::min(opacity, fullOpacity));
    bool upright = degrees == 0 && flip == SDL_FLIP_NONE && !sheared;
    // An opaque upright picture at full opacity covers its rectangle whatever its tint: no blending
    // needed. A turned one leaves see-through corners in the rectangle SDL turns it in.
    bool blends = !upright || alpha != fullOpacity || !textures_.isOpaque(picture);
    SDL_SetTextureBlendMode(picture, blends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture, colour.red, colour.green, colour.blue);
    SDL_SetTextureAlphaMod(picture, alpha);
    if (upright) {
        if (blends && drawFadedPicture(picture, source, destination, colour, alpha)) return;
        if (!drawStretchedCopy(picture, source, destination, blends, colour, alpha)) {
            SDL_RenderCopyF(renderer_, picture, source, &destination);
        }
        return;
    }
    if (drawTurnedPicture(picture, source, quadSize, quadToPixels, colour, alpha)) return;
    if (sheared && drawShearedPicture(picture, source, quadSize, quadToPixels, colour, alpha)) return;
    SDL_RenderCopyExF(renderer_, picture, source, &destination, degrees, nullptr, flip);
}

// Two triangles through the parallelogram's corners, textured with the part of the picture that
// lies inside it (SDL cuts a copy's source to its picture the same way).
bool SceneRenderer::drawShearedPicture(SDL_Texture* picture, const SDL_Rect* source, Size quadSize,
                                       const AffineTransform& quadToPixels, Colour3 colour, std::uint8_t alpha) {
    int width = 0, height = 0;
    if (SDL_QueryTexture(picture, nullptr, nullptr, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    const SDL_Rect whole{0, 0, width, height};
    const SDL_Rect part = source ? *source : whole;
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&part, &whole, &shown)) return true;
    const PicturePlacement placement = placementOf(quadSize, quadToPixels, part);
    const SDL_Color tint{colour.red, colour.green, colour.blue, alpha};
    auto corner = [&](int pictureX, int pictureY) {
        Vec2 at = placement.topLeft + placement.alongRow * static_cast<float>(pictureX - part.x) +
                  placement.downColumn * static_cast<float>(pictureY - part.y);
        return SDL_Vertex{{at.x, at.y},
                          tint,
                          {static_cast<float>(pictureX) / width, static_cast<float>(pictureY) / height}};
    };
    const int left = shown.x, top = shown.y, right = shown.x + shown.w, bottom = shown.y + shown.h;
    const SDL_Vertex corners[] = {corner(left, top), corner(right, top), corner(left, bottom), corner(right, bottom)};
    const int triangles[] = {0, 1, 2, 1, 3, 2};
    return SDL_RenderGeometry(renderer_, picture, corners, 4, triangles, 6) == 0;
}

std::optional<std::pair<SDL_Surface*, SDL_Rect>> SceneRenderer::canvasDrawingOf(SDL_Texture* picture,
                                                                                const SDL_Rect* source) {
    if (!softwareCanvas_ || softwareCanvas_->format->format != SDL_PIXELFORMAT_ARGB8888) return std::nullopt;
    SDL_Surface* pixels = textures_.surfaceOf(picture);
    if (!pixels) return std::nullopt;
    std::optional<SDL_Rect> part = partInside(pixels->w, pixels->h, source);
    if (!part) return std::nullopt;
    return std::pair{pixels, *part};
}

// SDL blends a picture below full opacity, or tinted, pixel by pixel through its general blitter,
// several times slower than a plain blended copy. Blended here, two channels at a time.
bool SceneRenderer::drawFadedPicture(SDL_Texture* picture, const SDL_Rect* source, const SDL_FRect& destination,
                                     Colour3 colour, std::uint8_t alpha) {
    bool tinted = colour.red != fullChannel || colour.green != fullChannel || colour.blue != fullChannel;
    if (alpha == fullOpacity && !tinted) return false;
    std::optional<std::pair<SDL_Surface*, SDL_Rect>> drawing = canvasDrawingOf(picture, source);
    if (!drawing) return false;
    auto& [pixels, part] = *drawing;
    // Where SDL's software renderer puts a copy: each value cut to a whole pixel. Scaled copies are
    // left to the stretched copies.
    if (static_cast<int>(destination.w) != part.w || static_cast<int>(destination.h) != part.h) return false;
    SDL_RenderFlush(renderer_);
    blendPicture(*pixels, part.x, part.y, part.w, part.h, static_cast<int>(destination.x),
                 static_cast<int>(destination.y), *softwareCanvas_, colour, alpha);
    return true;
}

// SDL's software renderer turns a picture by making a turned copy of it, with a new surface, at
// every draw, then blends that: ten times a plain copy. Drawn here in one pass over the pixels the
// picture covers.
bool SceneRenderer::drawTurnedPicture(SDL_Texture* picture, const SDL_Rect* source, Size quadSize,
                                      const AffineTransform& quadToPixels, Colour3 colour, std::uint8_t alpha) {
    std::optional<std::pair<SDL_Surface*, SDL_Rect>> drawing = canvasDrawingOf(picture, source);
    if (!drawing) return false;
    auto& [pixels, part] = *drawing;
    const PicturePlacement placement = placementOf(quadSize, quadToPixels, part);
    // What SDL has queued is drawn first: it lies below.
    SDL_RenderFlush(renderer_);
    drawPlacedPicture(*pixels, part.x, part.y, part.w, part.h, placement, *softwareCanvas_, colour, alpha);
    return true;
}

// SDL's software renderer stretches a scaled picture anew at every draw, which makes every picture
// of a scene squeezed for the banner cost several plain copies. The same stretch made once and
// kept turns the draw into a plain copy of the same pixels.
bool SceneRenderer::drawStretchedCopy(SDL_Texture* picture, const SDL_Rect* source, const SDL_FRect& destination,
                                      bool blends, Colour3 colour, Uint8 alpha) {
    if (!drawsInSoftware_) return false;
    int width = 0, height = 0;
    if (SDL_QueryTexture(picture, nullptr, nullptr, &width, &height) != 0) return false;
    std::optional<SDL_Rect> found = partInside(width, height, source);
    if (!found) return false;
    const SDL_Rect& part = *found;
    // Where SDL's software renderer puts a copy: each value cut to a whole pixel.
    SDL_Rect target{static_cast<int>(destination.x), static_cast<int>(destination.y), static_cast<int>(destination.w),
                    static_cast<int>(destination.h)};
    if (target.w == part.w && target.h == part.h) return false;
    SDL_Texture* stretched = textures_.stretchedCopy(picture, part, target.w, target.h);
    if (!stretched) return false;
    SDL_SetTextureBlendMode(stretched, blends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(stretched, colour.red, colour.green, colour.blue);
    SDL_SetTextureAlphaMod(stretched, alpha);
    SDL_RenderCopy(renderer_, stretched, nullptr, &target);
    return true;
}

void SceneRenderer::drawFade(float blackness) {
    if (blackness <= 0) return;
    auto alpha = static_cast<Uint8>(std::lround(std::clamp(blackness, 0.0f, 1.0f) * 255));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, alpha);
    SDL_RenderFillRect(renderer_, nullptr);
}

bool SceneRenderer::savePng(const std::string& path) { return savePicture(path, std::nullopt); }

bool SceneRenderer::savePicture(const std::string& path, std::optional<std::uint32_t> largestSide) {
    int width = 0, height = 0;
    if (!renderer_) {
        logWarning("picture cannot be written: %s (nothing is drawn while the screen is lost)", path.c_str());
        return false;
    }
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    // Without a limit the picture may be as large as the screen it shows.
    const std::uint32_t sideLimit = largestSide.value_or(static_cast<std::uint32_t>(std::max(width, height)));
    std::optional<std::string> png = encodedPng(renderer_, width, height);
    if (!png) {
        logWarning("picture cannot be written: %s (%s)", path.c_str(), SDL_GetError());
        return false;
    }
    const Size expected{static_cast<float>(width), static_cast<float>(height)};
    // The file as it lies on disk must be the picture, read whole, before it is given its name.
    WrittenFileCheck readsBackWhole = [expected, sideLimit](const std::string& writtenPath) -> std::optional<std::string> {
        std::optional<std::string> written = FileUtils::readFile(writtenPath);
        if (!written) return std::string("the written file cannot be read back");
        std::optional<Size> size = checkedPngSize(*written, sideLimit);
        if (!size || *size != expected) return std::string("the written file is not the whole picture");
        return std::nullopt;
    };
    if (std::optional<std::string> problem = writeWholeFile(path, *png, ExistingTarget::replace, readsBackWhole)) {
        logWarning("picture cannot be written: %s (%s)", path.c_str(), problem->c_str());
        return false;
    }
    return true;
}

void SceneRenderer::completePendingCaptures() {
    // Without a renderer the captures wait for the screen to come back.
    if (!renderer_ || !hasPendingCaptures()) return;
    std::vector<CaptureRequest> captures = takePendingCaptures();
    draw();
    for (const CaptureRequest& capture : captures) {
        // A capture is read back by the game: it must be a picture the engine takes.
        completeCapture(capture, !capture.isRefused() && savePicture(capture.path, maximumPictureSide));
    }
}

}  // namespace engine
