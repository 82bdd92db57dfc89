#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RendererTextures.h"
#include "engine/scene/DrawingOrder.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Surface;

namespace engine {

class Node;
class ParticleSystem;
class Sprite;

/// Draws the director's scene onto an SDL renderer: a window's or an off-screen one. The design
/// space (y up) is stretched onto the renderer's whole output (y down) with exact fit.
class SceneRenderer {
public:
    /// Draws onto `renderer`, which must outlive this object (not owned). `softwareCanvas`, when
    /// given, is the ARGB8888 surface a software renderer draws on: turned pictures are then drawn
    /// into it directly, faster than SDL turns them.
    explicit SceneRenderer(SDL_Renderer* renderer, SDL_Surface* softwareCanvas = nullptr);

    /// Lets go of the renderer before it is destroyed (the device it drew with was lost): every
    /// picture made on it is freed; until `useRenderer` nothing is drawn, screenshots fail and the
    /// game's captures wait.
    void releaseRenderer();
    /// Draws onto `renderer` from now on (with `softwareCanvas` as in the constructor), in place of
    /// the one it drew on, which is released first unless it was already. Every picture is made again
    /// on it from the pixels the texture cache keeps, at its next draw.
    void useRenderer(SDL_Renderer* renderer, SDL_Surface* softwareCanvas = nullptr);

    /// Clears to black, then draws the director's drawn scene and the black of its fade.
    void draw();
    /// Writes what the renderer holds now as a PNG file (for a window: before it is presented);
    /// false when the file cannot be written. An older file of that name is kept on failure, except
    /// when only the folder's last sync failed: the new whole file has then replaced it (see
    /// `writeWholeFile`). A screenshot is for people: it may be larger than the pictures the game
    /// itself reads.
    bool savePng(const std::string& path);
    /// When the game asked for screen captures: draws the frame, writes each capture file and calls
    /// each completion (on this, the main thread).
    void completePendingCaptures();

private:
    /// `savePng` for a picture at most `largestSide` a side (none: any the screen has); anything
    /// larger is not written.
    bool savePicture(const std::string& path, std::optional<std::uint32_t> largestSide);
    struct Target {
        int widthPixels = 0;
        int heightPixels = 0;
        /// Design points to output pixels.
        AffineTransform designToPixels;
    };
    Target currentTarget() const;
    void drawNode(const Node& node, const Target& target);
    void drawSprite(const Sprite& sprite, const Target& target);
    void drawParticles(const ParticleSystem& system, const Target& target);
    /// Draws an upright picture scaled through a kept stretched copy; false when it must be left to SDL.
    bool drawStretchedCopy(SDL_Texture* picture, const SDL_Rect* source, const SDL_FRect& destination, bool blends,
                           Colour3 colour, std::uint8_t alpha);
    /// The pixels of `picture` and the part of them `source` names, where this renderer draws the
    /// picture into the software canvas itself; nothing where it must be left to SDL.
    std::optional<std::pair<SDL_Surface*, SDL_Rect>> canvasDrawingOf(SDL_Texture* picture, const SDL_Rect* source);
    /// Draws an upright, unscaled picture below full opacity or tinted straight into the software
    /// canvas; false when it must be left to SDL.
    bool drawFadedPicture(SDL_Texture* picture, const SDL_Rect* source, const SDL_FRect& destination, Colour3 colour,
                          std::uint8_t alpha);
    /// Draws a turned or mirrored picture straight into the software canvas; false when it must be
    /// left to SDL.
    bool drawTurnedPicture(SDL_Texture* picture, const SDL_Rect* source, Size quadSize,
                           const AffineTransform& quadToPixels, Colour3 colour, std::uint8_t alpha);
    /// Draws a turned picture whose edges are no longer at right angles (a parallelogram) through
    /// SDL's geometry; false when SDL cannot.
    bool drawShearedPicture(SDL_Texture* picture, const SDL_Rect* source, Size quadSize,
                            const AffineTransform& quadToPixels, Colour3 colour, std::uint8_t alpha);
    void drawFade(float blackness);
    void drawQuad(SDL_Texture* picture, const SDL_Rect* source, Size quadSize, const AffineTransform& quadToPixels,
                  Colour3 colour, unsigned opacity);

    /// Null while released.
    SDL_Renderer* renderer_;
    /// The software renderer's surface, for pictures drawn into it directly; null for none.
    SDL_Surface* softwareCanvas_;
    /// Whether SDL's software renderer draws (which stretches scaled pictures at every draw).
    bool drawsInSoftware_ = false;
    RendererTextures textures_;
    /// The drawn nodes of the frame, kept between frames so that drawing allocates nothing.
    std::vector<const Node*> drawingOrder_;
};

}  // namespace engine
