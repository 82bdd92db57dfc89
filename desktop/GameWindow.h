#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/HostOverlay.h"
#include "engine/base/Geometry.h"
#include "engine/render/SceneRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace desktop {

class HostCards;

/// The game's window: a resizable SDL window whose renderer shows the director's scene stretched
/// to the whole window (exact fit) with the host's cards drawn over it. SDL's video subsystem must
/// be started before and stopped after.
class GameWindow {
public:
    /// Opens a window of `width` x `height` pixels; null (with the reason in `problem`) when no
    /// window or renderer can be made.
    static std::unique_ptr<GameWindow> open(int width, int height, std::string& problem);
    /// Closes the window.
    ~GameWindow();
    /// Not copyable: it owns the window.
    GameWindow(const GameWindow&) = delete;
    /// Not copyable: it owns the window.
    GameWindow& operator=(const GameWindow&) = delete;

    /// The window's size in window units (what mouse positions are in).
    engine::Size windowUnits() const;
    /// The renderer's output size (pixels): the device size the game is stretched onto.
    engine::Size outputPixels() const;
    /// Whether a person can see the window now: shown, neither hidden nor minimised.
    bool isShown() const;
    /// Asks for an output of `widthPixels` x `heightPixels`; the window reports the size it gets.
    void resize(int widthPixels, int heightPixels);
    /// When the output is wider or taller than `maximumSide` pixels, asks for one within it and
    /// answers true: the window reports the size it gets.
    bool shrinkWithin(int maximumSide);

    /// Draws the scene and `cards` and shows the frame.
    void present(const HostCards& cards);
    /// Completes the game's pending screen captures (the scene alone, without the host's cards);
    /// called after each frame, as the simulator does, so that a capture ends at the same frame.
    void completeCaptures();
    /// Draws the scene and `cards` as the window shows them and writes that as a PNG file; false
    /// when it cannot be written.
    bool saveScreenshot(const std::string& path, const HostCards& cards);

    /// The window's title, by which tools find it.
    static constexpr const char* title = "Kestrova";

private:
    GameWindow(SDL_Window* window, SDL_Renderer* renderer);
    void drawFrame(const HostCards& cards);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    // Made after the renderer and dropped before it: they hold the renderer's textures.
    std::optional<engine::SceneRenderer> sceneRenderer_;
    std::optional<HostOverlay> overlay_;
};

}  // namespace desktop
