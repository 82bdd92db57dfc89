#include "engine/render/RendererTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/BackgroundWorker.h"
#include "engine/base/Log.h"
#include "engine/files/TextureCache.h"

namespace engine {
namespace {

/// Width and height of the particle dot picture (pixels).
constexpr int dotDiameterPixels = 64;
/// The format the copies are made in: the canvas's own and the first of SDL's renderers, so that the
/// software renderer copies pixels without converting them on every draw.
constexpr Uint32 copyFormat = SDL_PIXELFORMAT_ARGB8888;

// Read once when the picture is decoded, so that drawing can skip blending for pictures without
// holes.
bool everyPixelOpaque(SDL_Surface* surface) {
    if (surface->format->format != copyFormat || SDL_MUSTLOCK(surface)) return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & surface->format->Amask) != surface->format->Amask) return false;
        }
    }
    return true;
}

/// What this backend keeps in `Texture::backendData`: the picture's pixels in the copies' format,
/// decoded once, on a background thread ahead of the first draw or at the first draw.
struct DecodedPicture {
    explicit DecodedPicture(std::string path) : decoding([this, path = std::move(path)] { decode(path); }) {}
    ~DecodedPicture() {
        if (surface) SDL_FreeSurface(surface);
    }
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

    // May run on the worker thread: it touches nothing but this object, and logs nothing.
    void decode(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            problem = std::string("picture cannot be decoded: ") + path + " (" + IMG_GetError() + ")";
            return;
        }
        surface = SDL_ConvertSurfaceFormat(loaded, copyFormat, 0);
        SDL_FreeSurface(loaded);
        if (!surface) {
            problem = std::string("picture cannot be drawn: ") + path + " (" + SDL_GetError() + ")";
            return;
        }
        opaque = everyPixelOpaque(surface);
    }

    OnceTask decoding;
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    std::string problem;
    /// Main thread only: whether the problem was logged.
    bool problemLogged = false;
};

std::shared_ptr<DecodedPicture> decodingOf(const Texture& texture) {
    if (!texture.backendData) texture.backendData = std::make_shared<DecodedPicture>(texture.path);
    return std::static_pointer_cast<DecodedPicture>(texture.backendData);
}

/// The decoded picture, decoded here unless the worker has done it or is doing it.
const DecodedPicture& decodedPicture(const Texture& texture) {
    std::shared_ptr<DecodedPicture> picture = decodingOf(texture);
    picture->decoding.runOrWait();
    if (!picture->problem.empty() && !picture->problemLogged) {
        logWarning("%s", picture->problem.c_str());
        picture->problemLogged = true;
    }
    return *picture;
}

// Opaque inside the circle, fading out over the last pixel so that small dots look round.
SDL_Surface* makeDotSurface() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, dotDiameterPixels, dotDiameterPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    const float radius = dotDiameterPixels / 2.0f;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const int pitchInPixels = surface->pitch / 4;
    for (int y = 0; y < dotDiameterPixels; ++y) {
        for (int x = 0; x < dotDiameterPixels; ++x) {
            float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            float coverage = std::clamp(radius - distance, 0.0f, 1.0f);
            auto alpha = static_cast<Uint8>(std::lround(coverage * 255));
            pixels[y * pitchInPixels + x] = SDL_MapRGBA(surface->format, 255, 255, 255, alpha);
        }
    }
    return surface;
}

}  // namespace

RendererTextures::RendererTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

RendererTextures::~RendererTextures() { releaseAll(); }

void RendererTextures::releaseAll() {
    for (auto& [key, entry] : entries_) release(entry);
    entries_.clear();
    for (auto& [stretch, stretched] : stretches_) {
        if (stretched.copy) SDL_DestroyTexture(stretched.copy);
    }
    stretches_.clear();
    opaqueCopies_.clear();
    surfaces_.clear();
    if (dot_) SDL_DestroyTexture(dot_);
    dot_ = nullptr;
}

void RendererTextures::replaceRenderer(SDL_Renderer* renderer) {
    releaseAll();
    renderer_ = renderer;
}

void RendererTextures::release(Entry& entry) {
    releaseStretchesOf(entry.copy);
    opaqueCopies_.erase(entry.copy);
    surfaces_.erase(entry.copy);
    if (entry.copy) SDL_DestroyTexture(entry.copy);
    entry.copy = nullptr;
}

SDL_Texture* RendererTextures::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || !renderer_) return nullptr;
    auto found = entries_.find(texture.get());
    // A texture freed and a new one made at the same address must not reuse the old copy.
    if (found != entries_.end() && found->second.texture.lock() == texture) return found->second.copy;
    if (found != entries_.end()) {
        release(found->second);
        entries_.erase(found);
    }
    const DecodedPicture& decoded = decodedPicture(*texture);
    if (!decoded.surface) return nullptr;
    SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer_, decoded.surface);
    // A picture this renderer cannot take (too large, say) is remembered as empty: logged once.
    if (copy) {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
        if (decoded.opaque) opaqueCopies_.insert(copy);
        surfaces_[copy] = decoded.surface;
    } else {
        logWarning("picture cannot be drawn: %s (%s)", texture->path.c_str(), SDL_GetError());
    }
    entries_[texture.get()] = Entry{texture, copy, texture->backendData};
    return copy;
}

bool RendererTextures::isOpaque(const SDL_Texture* copy) const { return opaqueCopies_.contains(copy); }

SDL_Texture* RendererTextures::dot() {
    if (dot_ || !renderer_) return dot_;
    SDL_Surface* surface = makeDotSurface();
    if (!surface) return nullptr;
    dot_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!dot_) return nullptr;
    SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
    return dot_;
}

SDL_Surface* RendererTextures::surfaceOf(const SDL_Texture* picture) const {
    auto found = surfaces_.find(picture);
    return found == surfaces_.end() ? nullptr : found->second;
}

SDL_Texture* RendererTextures::stretchedCopy(SDL_Texture* picture, const SDL_Rect& source, int width, int height) {
    if (!picture || !renderer_ || width <= 0 || height <= 0) return nullptr;
    Stretch stretch{picture, source.x, source.y, source.w, source.h, width, height};
    auto [found, isNew] = stretches_.try_emplace(stretch);
    Stretched& stretched = found->second;
    bool askedLastFrame = !isNew && stretched.lastFrame + 1 == frame_;
    bool askedThisFrame = !isNew && stretched.lastFrame == frame_;
    stretched.lastFrame = frame_;
    if (stretched.copy || !(askedLastFrame || askedThisFrame)) return stretched.copy;
    SDL_Surface* decoded = surfaceOf(picture);
    if (!decoded) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, copyFormat);
    if (!surface) return nullptr;
    SDL_Rect part = source;
    // The stretch SDL's software renderer makes for a scaled copy: the part, filtered linearly.
    if (SDL_SoftStretchLinear(decoded, &part, surface, nullptr) == 0) {
        stretched.copy = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    SDL_FreeSurface(surface);
    if (stretched.copy && isOpaque(picture)) opaqueCopies_.insert(stretched.copy);
    return stretched.copy;
}

void RendererTextures::releaseStretchesOf(const SDL_Texture* picture) {
    for (auto stretch = stretches_.begin(); stretch != stretches_.end();) {
        if (stretch->first.picture != picture) {
            ++stretch;
            continue;
        }
        opaqueCopies_.erase(stretch->second.copy);
        if (stretch->second.copy) SDL_DestroyTexture(stretch->second.copy);
        stretch = stretches_.erase(stretch);
    }
}

void RendererTextures::endFrame() {
    for (auto stretch = stretches_.begin(); stretch != stretches_.end();) {
        if (stretch->second.lastFrame == frame_) {
            ++stretch;
            continue;
        }
        opaqueCopies_.erase(stretch->second.copy);
        if (stretch->second.copy) SDL_DestroyTexture(stretch->second.copy);
        stretch = stretches_.erase(stretch);
    }
    ++frame_;
}

void RendererTextures::dropVanished() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (!entry->second.texture.expired()) {
            ++entry;
            continue;
        }
        release(entry->second);
        entry = entries_.erase(entry);
    }
}

BackgroundPictureDecoding::BackgroundPictureDecoding() {
    // SDL_image starts its PNG decoder on first use, which is not safe on two threads at once.
    IMG_Init(IMG_INIT_PNG);
    textureCache().setPreparer([this](const std::shared_ptr<Texture>& texture) {
        std::weak_ptr<DecodedPicture> picture = decodingOf(*texture);
        // A picture dropped before the worker gets to it is not decoded.
        worker_.post([picture] {
            if (std::shared_ptr<DecodedPicture> wanted = picture.lock()) wanted->decoding.runOrWait();
        });
    });
}

BackgroundPictureDecoding::~BackgroundPictureDecoding() { textureCache().setPreparer(nullptr); }

}  // namespace engine
