#pragma once

#include <memory>
#include <string>

#include "engine/host/HostRuntime.h"
#include "script/TraceWriter.h"

namespace host {
class HostSimulator;
}

namespace script {

/// Who answers the game's host messages.
enum class HostMode {
    /// The host simulator answers.
    simulated,
    /// Nobody: the messages are only traced, and the script plays the host.
    none,
};

/// The game's connection to its host: installs the host runtime the game sends through, traces
/// every text in both directions (`send`, `recv`) and, when simulated, lets the host simulator
/// answer. Every text for the game passes `deliver`.
class HostConnection {
public:
    /// Installs the host runtime; `writableFolder` (ending in '/') is where the simulated host finds
    /// the capture file and keeps its gallery. `trace` may be null (nothing traced) and must
    /// outlive this object.
    HostConnection(TraceWriter* trace, HostMode mode, const std::string& writableFolder);
    /// Removes the host runtime.
    ~HostConnection();
    /// Not copyable: the runtime's handler is bound to this object.
    HostConnection(const HostConnection&) = delete;
    /// Not copyable: the runtime's handler is bound to this object.
    HostConnection& operator=(const HostConnection&) = delete;

    /// Hands a host text to the game's native entry, traced as `recv`.
    void deliver(const std::string& text);
    /// The host has started (the simulated host reports its first rewarded video).
    void start();
    /// Lets `seconds` of game time pass for the host.
    void advance(double seconds);
    /// The simulated host, for a front end that shows it; null when nobody answers.
    const host::HostSimulator* simulator() const { return simulator_.get(); }

private:
    void send(const std::string& text);

    TraceWriter* trace_;
    engine::InProcessHostRuntime gameRuntime_;
    // The simulator registers its receiver here; the game's texts reach it through `send` instead,
    // so that each is traced before the host sees it.
    engine::InProcessHostRuntime simulatorRuntime_;
    std::unique_ptr<host::HostSimulator> simulator_;
};

}  // namespace script
