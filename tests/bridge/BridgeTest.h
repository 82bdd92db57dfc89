#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/HostMessages.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostRuntime.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "tests/engine/TemporaryFolder.h"

namespace bridge::test {

/// One write to the settings store.
struct StoreWrite {
    std::string key;
    engine::StoredValue value;
    bool operator==(const StoreWrite&) const = default;
};

inline void PrintTo(const StoreWrite& write, std::ostream* out) {
    *out << write.key << " = ";
    std::visit([out](const auto& value) { *out << testing::PrintToString(value); }, write.value);
}

/// A fresh process for each test: a new settings store in a temporary writable folder, a new
/// director, a host runtime whose host method records the texts sent, and a log that is recorded.
class BridgeTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        useFreshStore();
        runtime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [this](const std::string& text) { sent_.push_back(text); });
        engine::setHostRuntime(&runtime_);
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard lock(recordMutex_);
            logLines_.push_back(line);
        });
    }

    void TearDown() override {
        engine::setLogSink({});
        engine::setHostRuntime(nullptr);
        engine::closeSettingsStore();
        engine::Director::instance().reset();
    }

    static engine::SettingsStore& store() { return engine::settingsStore(); }

    /// Starts an empty settings store in a new writable folder, as a first launch would.
    void useFreshStore() {
        engine::closeSettingsStore();
        engine::fileUtils().setWritablePath((folder_.path() / ("launch" + std::to_string(launches_++))).string());
        engine::settingsStore().setWriteObserver([this](const std::string& key, const engine::StoredValue& value) {
            std::lock_guard lock(recordMutex_);
            writes_.push_back({key, value});
        });
    }

    /// Forgets what was sent, written and logged so far.
    void clearRecords() {
        std::lock_guard lock(recordMutex_);
        sent_.clear();
        writes_.clear();
        logLines_.clear();
    }

    engine::test::TemporaryFolder folder_;
    int launches_ = 0;
    engine::InProcessHostRuntime runtime_;
    std::vector<std::string> sent_;
    std::mutex recordMutex_;
    std::vector<StoreWrite> writes_;
    std::vector<std::string> logLines_;
};

}  // namespace bridge::test
