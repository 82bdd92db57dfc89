#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/base/BackgroundWorker.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

struct Texture;

/// The pictures of one SDL renderer. A picture file is decoded once, ahead of time by a
/// `BackgroundPictureDecoding` or else on first draw, and the decoded pixels are kept in the
/// texture's `backendData` for every renderer; the renderer's own copy lives here and is dropped
/// when the engine's texture is gone.
class RendererTextures {
public:
    /// Textures for `renderer`, which must outlive this object (not owned).
    explicit RendererTextures(SDL_Renderer* renderer);
    /// Frees the renderer's copies of the pictures.
    ~RendererTextures();
    /// Not copyable: it owns SDL objects.
    RendererTextures(const RendererTextures&) = delete;
    /// Not copyable: it owns SDL objects.
    RendererTextures& operator=(const RendererTextures&) = delete;

    /// The renderer's copy of a picture, made on first use; null when the file cannot be decoded
    /// (logged once per picture).
    SDL_Texture* textureFor(const std::shared_ptr<Texture>& texture);
    /// Whether every pixel of a copy made here is opaque (alpha 255): drawn at full opacity, such a
    /// picture gives the same pixels without blending.
    bool isOpaque(const SDL_Texture* copy) const;
    /// A white filled circle with a soft edge, for particles without a picture.
    SDL_Texture* dot();
    /// Releases the copies of pictures that no longer exist.
    void dropVanished();
    /// Frees every copy made so far (while their renderer still exists: before it is destroyed)
    /// and makes the copies on `renderer` from now on (none: nothing is made until another is
    /// given). The decoded pixels stay with the pictures, so each is made again at its next draw
    /// without reading its file.
    void replaceRenderer(SDL_Renderer* renderer);

    /// A copy of the `source` part of a picture made here, stretched with linear filtering to
    /// `width` x `height` pixels as SDL's software renderer stretches it on every scaled draw, so
    /// that the draw becomes a plain copy with the same pixels. Made the second frame running that
    /// the same stretch is asked for (a picture whose size animates keeps SDL's own path); null
    /// before, or for a picture not made here.
    SDL_Texture* stretchedCopy(SDL_Texture* picture, const SDL_Rect& source, int width, int height);
    /// Ends a frame: stretched copies not asked for in it are released.
    void endFrame();
    /// The decoded pixels (ARGB8888) a picture's copy was made from; null for a copy not made here.
    SDL_Surface* surfaceOf(const SDL_Texture* picture) const;

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        SDL_Texture* copy = nullptr;
        /// The decoded pixels the copy was made from (what stretched copies are made from).
        std::shared_ptr<void> decoded;
    };
    struct Stretch {
        const SDL_Texture* picture = nullptr;
        int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        int width = 0, height = 0;
        auto operator<=>(const Stretch&) const = default;
    };
    struct Stretched {
        /// Null while the stretch was asked for in one frame only.
        SDL_Texture* copy = nullptr;
        std::uint64_t lastFrame = 0;
    };
    void release(Entry& entry);
    void releaseStretchesOf(const SDL_Texture* picture);
    void releaseAll();

    SDL_Renderer* renderer_;
    std::map<const Texture*, Entry> entries_;
    std::set<const SDL_Texture*> opaqueCopies_;
    /// The decoded pixels of each copy.
    std::map<const SDL_Texture*, SDL_Surface*> surfaces_;
    std::map<Stretch, Stretched> stretches_;
    std::uint64_t frame_ = 0;
    SDL_Texture* dot_ = nullptr;
};

/// While it lives, every picture the texture cache loads is decoded on a worker thread, so that a
/// new scene's pictures are ready by the time it is drawn (half-way through its fade) and its first
/// draw does not wait for them. A picture the worker has not reached yet is decoded where it is
/// first drawn. Without one, pictures are decoded on first draw (single-threaded builds).
class BackgroundPictureDecoding {
public:
    /// Starts the worker and hooks it to the texture cache.
    BackgroundPictureDecoding();
    /// Unhooks it; waits for the picture being decoded, drops the rest.
    ~BackgroundPictureDecoding();
    /// Not copyable: the texture cache calls this object.
    BackgroundPictureDecoding(const BackgroundPictureDecoding&) = delete;
    /// Not copyable: the texture cache calls this object.
    BackgroundPictureDecoding& operator=(const BackgroundPictureDecoding&) = delete;

private:
    BackgroundWorker worker_;
};

}  // namespace engine
