/*
 * Puts one traced point in each direction between the game and its host. A text from the game
 * arrives in `send`, which traces it and then passes it to the simulator if there is one. A
 * simulator answer, or a text the script plays as the host, goes through `deliver` to the game's
 * native entry.
 */
#include "script/HostConnection.h"

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "host/HostSimulator.h"

namespace script {

HostConnection::HostConnection(TraceWriter* trace, HostMode mode, const std::string& writableFolder) : trace_(trace) {
    gameRuntime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [this](const std::string& text) { send(text); });
    if (mode == HostMode::simulated) {
        simulator_ = std::make_unique<host::HostSimulator>(
            simulatorRuntime_, [this](const std::string& text) { deliver(text); }, writableFolder);
    }
    engine::setHostRuntime(&gameRuntime_);
}

HostConnection::~HostConnection() {
    // Another runtime may have been installed since, so only this object's own is taken out.
    if (engine::hostRuntime() == &gameRuntime_) engine::setHostRuntime(nullptr);
}

void HostConnection::deliver(const std::string& text) {
    if (trace_) trace_->write("recv", TraceWriter::members("{s:o}", "text", TraceWriter::text(text)));
    NDKHelper::receiveHostText(text);
}

void HostConnection::start() {
    if (simulator_) simulator_->start();
}

void HostConnection::advance(double seconds) {
    if (simulator_) simulator_->advance(seconds);
}

void HostConnection::send(const std::string& text) {
    // Traced first, so that an answer given during `receive` follows its question in the trace.
    if (trace_) trace_->write("send", TraceWriter::members("{s:o}", "text", TraceWriter::text(text)));
    if (simulator_) simulator_->receive(text);
}

}  // namespace script
