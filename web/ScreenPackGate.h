#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

class ScreenDirectory;

namespace engine {
class Scene;
}

namespace web {

/// Makes each screen only once the page has fetched its data packs. A screen asked for before its
/// packs are in the file system gets no scene at once: the game is held (no frames run, as on a
/// hidden page), the page shows its wait screen, and when the packs have arrived the scene is made
/// and changed to, with the fade the screen's own change would have had. The game itself never
/// sees the wait: its frames, and so its trace, are the same as with every file at hand.
class ScreenPackGate {
public:
    /// What the gate asks of the page.
    struct Page {
        /// Whether every pack the screen class needs is in the file system.
        std::function<bool(const std::string&)> screenReady;
        /// The game waits for the screen class's packs: the page fetches them first and shows its wait screen.
        std::function<void(const std::string&)> waitFor;
        /// The wait is over: the page hides its wait screen.
        std::function<void()> endWait;
    };
    /// What the gate asks of the game's frame loop.
    struct FrameLoop {
        /// No frames run until `release`.
        std::function<void()> hold;
        /// Frames run again, the time held not owed.
        std::function<void()> release;
        /// Whether a game frame is running (a change asked for inside a frame has that frame's fade already behind it).
        std::function<bool()> insideFrame;
        /// The length of one game frame (seconds).
        std::function<float()> frameSeconds;
    };

    /// The fade of every screen's change to the next (the screens' `runScene`).
    static constexpr float screenChangeFadeSeconds = 0.5f;

    ScreenPackGate(Page page, FrameLoop frames);

    /// Puts the gate before every maker registered in `directory` (the makers already there).
    void guard(ScreenDirectory& directory);
    /// Changes to a new scene of the screen class `name` with a fade of `fadeSeconds`, at once or,
    /// while its packs are missing, once they have arrived.
    void changeTo(const std::string& name, float fadeSeconds);
    /// The page put another pack into the file system: the changes held whose packs are all there
    /// are made, in the order they were asked for.
    void packsArrived();
    /// Whether a change waits for its packs.
    bool waiting() const { return !held_.empty(); }
    /// Whether a log line is the director's note of the empty scene a held change handed it (once
    /// for each held change); such a line says nothing about the game.
    bool isHeldChangeNote(const std::string& line);

private:
    struct HeldChange {
        std::string screen;
        float fadeSeconds;
    };

    engine::Scene* make(const std::string& name);
    void hold(const std::string& name, float fadeSeconds);

    Page page_;
    FrameLoop frames_;
    std::shared_ptr<const ScreenDirectory> makers_;
    std::deque<HeldChange> held_;
    int notesExpected_ = 0;
};

}  // namespace web
