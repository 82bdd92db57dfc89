#pragma once

#include <memory>
#include <string>

#include "engine/host/HostRuntime.h"
#include "sim/HostConnection.h"
#include "sim/TraceWriter.h"

namespace host {
class HostSimulator;
}

namespace desktop {

/// The game's host on the desktop: installs the host runtime the game sends through, traces every
/// text in both directions (`send`, `recv`, as the simulator does) when there is a trace, and lets
/// the host simulator answer, whose state the window shows.
class DesktopHost {
public:
    /// Installs the host runtime. `trace` may be null (no trace) and must outlive this object;
    /// `writableFolder` (ending in '/') is where the simulated host finds the capture file.
    DesktopHost(sim::TraceWriter* trace, sim::HostMode mode, const std::string& writableFolder);
    /// Removes the host runtime.
    ~DesktopHost();
    /// Not copyable: the runtime's handler is bound to this object.
    DesktopHost(const DesktopHost&) = delete;
    /// Not copyable: the runtime's handler is bound to this object.
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Hands a host text to the game's native entry, traced as `recv`.
    void deliver(const std::string& text);
    /// The host has started (the simulated host reports its first rewarded video).
    void start();
    /// Lets `seconds` of game time pass for the host.
    void advance(double seconds);
    /// The simulated host, or null when nobody answers (`--host none`).
    const host::HostSimulator* simulator() const { return simulator_.get(); }

private:
    void send(const std::string& text);

    sim::TraceWriter* trace_;
    engine::InProcessHostRuntime gameRuntime_;
    // The simulator registers its receiver here; the game's texts reach it through `send` instead,
    // so that each is traced before the host sees it.
    engine::InProcessHostRuntime simulatorRuntime_;
    std::unique_ptr<host::HostSimulator> simulator_;
};

}  // namespace desktop
