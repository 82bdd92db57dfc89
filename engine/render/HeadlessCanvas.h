#pragma once

#include <memory>
#include <string>

namespace engine {

/// Draws the director's scene into an off-screen picture of a given pixel size, with SDL's software
/// renderer: no display needed. Used for screenshots and for the game's screen captures.
class HeadlessCanvas {
public:
    /// A canvas of the device's pixel size (the design space is stretched onto it with exact fit).
    /// A size that cannot be made (not positive, too large) gives a canvas that draws and writes
    /// nothing (logged).
    HeadlessCanvas(int widthPixels, int heightPixels);
    /// Frees the renderer and its picture.
    ~HeadlessCanvas();
    /// Not copyable: it owns SDL objects.
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    /// Not copyable: it owns SDL objects.
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    /// Whether the canvas could be made.
    bool isUsable() const;
    /// Draws what the director shows now (scene, fade).
    void draw();
    /// Writes the last drawn picture as a PNG file; false when it cannot be written.
    bool savePng(const std::string& path);
    /// If the game asked for screen captures, draws the frame, writes each capture file and calls
    /// its completion (on this, the main thread).
    void completeCaptures();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
