#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "../engine/PngBytes.h"
#include "../engine/TemporaryFolder.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

/// An engine test with a data pack in a temporary folder, files written on demand, and the log
/// collected into `logLines`.
class NodesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::fileUtils().setRoot(pack.path().string());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::fileUtils().setRoot(".");
        engine::fileUtils().clearSearchPaths();
        EngineTest::TearDown();
    }

    /// Writes a file into the pack (folders made as needed); returns its full path.
    std::string write(const std::string& name, const std::string& content) {
        std::filesystem::path path = pack.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    /// Writes a whole PNG picture of the given size in pixels (transparent).
    std::string writePicture(const std::string& name, unsigned width, unsigned height) {
        return write(name, engine::test::PngBytes::picture(width, height));
    }
    /// How many log lines contain `text`.
    int logLinesWith(const std::string& text) const {
        int count = 0;
        for (const std::string& line : logLines) count += line.find(text) != std::string::npos;
        return count;
    }

    engine::test::TemporaryFolder pack;
    std::vector<std::string> logLines;
};
