#include "engine/render/RendererTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/TextureCache.h"

namespace engine {
namespace {

/// Width and height of the particle dot picture (pixels).
constexpr int dotDiameterPixels = 64;
/// The format the copies are made in: the canvas's own and the first of SDL's renderers, so that the
/// software renderer copies pixels without converting them on every draw.
constexpr Uint32 copyFormat = SDL_PIXELFORMAT_ARGB8888;

/// What this backend keeps in `Texture::backendData`: the decoded pixels, or null after a failed
/// decode so that the failure is logged only once.
struct DecodedPicture {
    SDL_Surface* surface = nullptr;
    ~DecodedPicture() {
        if (surface) SDL_FreeSurface(surface);
    }
};

SDL_Surface* decodedSurface(const Texture& texture) {
    if (!texture.backendData) {
        auto decoded = std::make_shared<DecodedPicture>();
        decoded->surface = IMG_Load(texture.path.c_str());
        if (!decoded->surface) logWarning("picture cannot be decoded: %s (%s)", texture.path.c_str(), IMG_GetError());
        texture.backendData = decoded;
    }
    return static_cast<DecodedPicture*>(texture.backendData.get())->surface;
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

// Read once when the copy is made, so that drawing can skip blending for pictures without holes.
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

}  // namespace

RendererTextures::RendererTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

RendererTextures::~RendererTextures() {
    for (auto& [key, entry] : entries_) release(entry);
    if (dot_) SDL_DestroyTexture(dot_);
}

void RendererTextures::release(Entry& entry) {
    opaqueCopies_.erase(entry.copy);
    if (entry.copy) SDL_DestroyTexture(entry.copy);
    entry.copy = nullptr;
}

SDL_Texture* RendererTextures::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return nullptr;
    auto found = entries_.find(texture.get());
    // A texture freed and a new one made at the same address must not reuse the old copy.
    if (found != entries_.end() && found->second.texture.lock() == texture) return found->second.copy;
    if (found != entries_.end()) {
        release(found->second);
        entries_.erase(found);
    }
    SDL_Surface* decoded = decodedSurface(*texture);
    if (!decoded) return nullptr;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, copyFormat, 0);
    SDL_Texture* copy = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    // A picture this renderer cannot take (too large, say) is remembered as empty: logged once.
    if (copy) {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
        if (everyPixelOpaque(surface)) opaqueCopies_.insert(copy);
    } else {
        logWarning("picture cannot be drawn: %s (%s)", texture->path.c_str(), SDL_GetError());
    }
    if (surface) SDL_FreeSurface(surface);
    entries_[texture.get()] = Entry{texture, copy};
    return copy;
}

bool RendererTextures::isOpaque(const SDL_Texture* copy) const { return opaqueCopies_.contains(copy); }

SDL_Texture* RendererTextures::dot() {
    if (dot_) return dot_;
    SDL_Surface* surface = makeDotSurface();
    if (!surface) return nullptr;
    dot_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!dot_) return nullptr;
    SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
    return dot_;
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

}  // namespace engine
