/*
 * Joins the game to its host: texts the game sends arrive in send, and answers go back through
 * deliver, each traced before it is passed on. Without a simulator, sent texts are at most traced,
 * and start and advance do nothing.
 */
#include "desktop/DesktopHost.h"

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "host/HostSimulator.h"

namespace desktop {

DesktopHost::DesktopHost(sim::TraceWriter* trace, sim::HostMode mode, const std::string& writableFolder)
    : trace_(trace) {
    gameRuntime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [this](const std::string& text) { send(text); });
    if (mode == sim::HostMode::simulated) {
        simulator_ = std::make_unique<host::HostSimulator>(
            simulatorRuntime_, [this](const std::string& text) { deliver(text); }, writableFolder);
    }
    engine::setHostRuntime(&gameRuntime_);
}

DesktopHost::~DesktopHost() {
    // Clears the global pointer only while it still points here, so a runtime installed later
    // stays in place.
    if (engine::hostRuntime() == &gameRuntime_) engine::setHostRuntime(nullptr);
}

void DesktopHost::deliver(const std::string& text) {
    // Traced first, so that anything the game sends while handling this text follows it in the
    // trace.
    if (trace_) trace_->write("recv", json_pack("{s:o}", "text", sim::TraceWriter::text(text)));
    NDKHelper::receiveHostText(text);
}

void DesktopHost::start() {
    if (simulator_) simulator_->start();
}

void DesktopHost::advance(double seconds) {
    if (simulator_) simulator_->advance(seconds);
}

void DesktopHost::send(const std::string& text) {
    if (trace_) trace_->write("send", json_pack("{s:o}", "text", sim::TraceWriter::text(text)));
    if (simulator_) simulator_->receive(text);
}

}  // namespace desktop
