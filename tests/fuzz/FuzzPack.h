#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace fuzz {

/// A data pack of the fuzz run's own in a temporary folder (removed at exit), into which each input
/// is written as one data file, so that the engine reads it as it reads the real pack. The log is
/// silenced: the lines of millions of inputs would drown the fuzzer's own output.
class FuzzPack {
public:
    /// Makes the folder and points the file finder at it.
    static void setUp() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder() = pattern;
        engine::fileUtils().setRoot(folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        engine::setLogSink([](const std::string&) {});
    }
    /// Writes an input as the pack file `name`.
    static void write(const std::string& name, const std::uint8_t* data, std::size_t size) {
        std::filesystem::path path = std::filesystem::path(folder()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
    }

private:
    static std::string& folder() {
        static std::string path;
        return path;
    }
};

}  // namespace fuzz
