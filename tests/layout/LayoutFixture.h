#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../engine/EngineFixture.h"
#include "../engine/PngBytes.h"
#include "../engine/TemporaryFolder.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"

/// A data pack in a new temporary folder, with the log captured and nothing parsed yet.
class LayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::clearLayoutCache();
        engine::fileUtils().setRoot(pack.path().string());
        engine::fileUtils().clearSearchPaths();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Timeline::setObserver({});
        engine::setLogSink({});
        engine::fileUtils().setRoot(".");
        engine::fileUtils().clearSearchPaths();
        engine::clearLayoutCache();
    }

    /// Writes a file of the pack (folders are created).
    void write(const std::string& relative, const std::string& content) const {
        std::filesystem::path path = pack.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    /// Writes a whole PNG picture of the given size in pixels (transparent).
    void writePicture(const std::string& relative, unsigned width, unsigned height) const {
        write(relative, engine::test::PngBytes::picture(width, height));
    }
    /// How many log lines contain every one of `parts`.
    int logLinesWith(std::initializer_list<std::string_view> parts) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](std::string_view part) { return line.find(part) != std::string::npos; });
        }));
    }

    engine::test::TemporaryFolder pack;
    std::vector<std::string> logLines;
};
