#pragma once

#include "engine/platform/Application.h"

/// Bits of the drawing surface the game asks for.
struct SurfaceAttributes {
    int redBits, greenBits, blueBits, alphaBits;
    int depthBits;
    int stencilBits;
    /// 0: no multisampling.
    int multisamplingSamples;
};

/// The game's application object: the launch sequence and the foreground changes.
class AppDelegate : public engine::Application {
public:
    /// The surface attributes the game asks for before the surface is made.
    static SurfaceAttributes surfaceAttributes();

    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses the music and every sound effect.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and resumes the music and the sound effects.
    void applicationWillEnterForeground() override;
};
