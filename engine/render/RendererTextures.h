#pragma once

#include <map>
#include <memory>
#include <set>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct Texture;

/// The pictures of one SDL renderer. A picture file is decoded once, on first draw, and the decoded
/// pixels are kept in the texture's `backendData` for every renderer; the renderer's own copy lives
/// here and is dropped when the engine's texture is gone.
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

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        SDL_Texture* copy = nullptr;
    };
    void release(Entry& entry);

    SDL_Renderer* renderer_;
    std::map<const Texture*, Entry> entries_;
    std::set<const SDL_Texture*> opaqueCopies_;
    SDL_Texture* dot_ = nullptr;
};

}  // namespace engine
