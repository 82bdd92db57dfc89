#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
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
    /// Writes the start of a PNG file of the given size in pixels (enough for the size reader).
    std::string writePicture(const std::string& name, unsigned width, unsigned height) {
        std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (unsigned value : {width, height}) {
            for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xff);
        }
        return write(name, header);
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
