// The pack's picture compression (tools/compress_picture.py) and its pixel check (same_pixels): a
// compressed picture decodes to exactly the rendered pixels, or the rendered file is packed as it
// is; a cache entry that is not what its key stands for is never used.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"

extern char** environ;

namespace engine::test {
namespace {

namespace fs = std::filesystem;

constexpr int samePixels = 0;
constexpr int differentPixels = 1;
constexpr int undecodable = 2;

/// Runs a program with its arguments and returns its exit status (-1 if it could not run).
int run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Rgba {
    std::uint8_t red, green, blue, alpha;
};
using PixelRule = std::function<Rgba(int x, int y)>;

/// A picture as a renderer writes it: a soft gradient, opaque, half and fully transparent, with a
/// colour under the transparent part that varies, so that a compressor has room and a lossy one
/// would show.
Rgba renderedPixel(int x, int y) {
    const std::uint8_t alpha = (x > 4 && y > 4) ? 255 : (x > 2 ? 128 : 0);
    return {std::uint8_t(x * 4), std::uint8_t(y * 3), std::uint8_t(x + y), alpha};
}

Rgba withRedFlipped(Rgba pixel) {
    pixel.red ^= 0x10;
    return pixel;
}

class PictureCompressionTest : public testing::Test {
public:
    /// Writes a width x height picture whose pixels the rule gives (RGBA32) and returns its path.
    std::string writePicture(const std::string& name, int width, int height, const PixelRule& rule = renderedPixel) {
        SurfacePointer picture(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch;
            for (int x = 0; x < width; ++x) {
                const Rgba pixel = rule(x, y);
                const std::uint8_t bytes[] = {pixel.red, pixel.green, pixel.blue, pixel.alpha};
                std::memcpy(row + x * 4, bytes, sizeof bytes);
            }
        }
        const std::string path = folder.file(name);
        EXPECT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0) << IMG_GetError();
        return path;
    }

    /// A stand-in for zopflipng: a shell script that runs `body` with $2 the input and $3 the output.
    std::string writeCompressor(const std::string& name, const std::string& body) {
        const std::string path = folder.file(name);
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    int compress(const std::string& rendered, const std::string& output, const std::string& compressor) {
        return run({KESTROVA_PYTHON, KESTROVA_COMPRESS_PICTURE, rendered, output, "--zopflipng", compressor,
                    "--same-pixels", KESTROVA_SAME_PIXELS_TOOL, "--cache", cache()});
    }

    std::string cache() const { return folder.file("cache"); }
    std::vector<fs::path> cacheEntries() const {
        std::vector<fs::path> entries;
        if (fs::exists(cache())) {
            for (const fs::directory_entry& entry : fs::directory_iterator(cache())) entries.push_back(entry.path());
        }
        return entries;
    }

    TemporaryFolder folder;
};

TEST_F(PictureCompressionTest, SamePixelsTellsEqualPicturesFromEveryDifference) {
    const std::string rendered = writePicture("rendered.png", 24, 16);
    struct Case {
        const char* name;
        std::function<std::string(PictureCompressionTest&)> other;
        int status;
    };
    const Case cases[] = {
        {"the same pixels in another file", [](auto& test) { return test.writePicture("copy.png", 24, 16); }, samePixels},
        {"one channel of one pixel", [](auto& test) {
             return test.writePicture("channel.png", 24, 16, [](int x, int y) {
                 return x == 10 && y == 10 ? withRedFlipped(renderedPixel(x, y)) : renderedPixel(x, y);
             });
         }, differentPixels},
        {"the colour under a transparent pixel", [](auto& test) {
             return test.writePicture("hidden.png", 24, 16, [](int x, int y) {
                 return x == 0 && y == 0 ? Rgba{255, 255, 255, 0} : renderedPixel(x, y);
             });
         }, differentPixels},
        {"another size", [](auto& test) { return test.writePicture("smaller.png", 24, 15); }, differentPixels},
        {"not a picture", [](auto& test) {
             const std::string path = test.folder.file("text.png");
             std::ofstream(path) << "not a picture";
             return path;
         }, undecodable},
        {"a missing file", [](auto& test) { return test.folder.file("missing.png"); }, undecodable},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(run({KESTROVA_SAME_PIXELS_TOOL, rendered, testCase.other(*this)}), testCase.status);
    }
    EXPECT_EQ(run({KESTROVA_SAME_PIXELS_TOOL, rendered}), undecodable);
}

TEST_F(PictureCompressionTest, ZopflipngMakesASmallerFileWithTheRenderedPixelsAndKeepsItInTheCache) {
    if (std::string(KESTROVA_ZOPFLIPNG).empty()) GTEST_SKIP() << "zopflipng (Debian package zopfli) is missing";
    const std::string rendered = writePicture("rendered.png", 96, 64);
    const std::string output = folder.file("pack/picture.png");
    fs::create_directories(folder.file("pack"));
    ASSERT_EQ(compress(rendered, output, KESTROVA_ZOPFLIPNG), 0);
    EXPECT_EQ(run({KESTROVA_SAME_PIXELS_TOOL, rendered, output}), samePixels);
    EXPECT_LT(fs::file_size(output), fs::file_size(rendered));
    ASSERT_EQ(cacheEntries().size(), 1u);
    EXPECT_EQ(readBytes(cacheEntries().front()), readBytes(output));
    // Nothing but the picture is left in the pack's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("pack")), fs::directory_iterator()), 1);

    // Rendered again to the same bytes: the cache's file, without compressing.
    fs::remove(output);
    ASSERT_EQ(compress(rendered, output, writeCompressor("fails.sh", "exit 1")), 0);
    EXPECT_EQ(readBytes(output), readBytes(cacheEntries().front()));
}

TEST_F(PictureCompressionTest, ACompressorThatFailsOrChangesPixelsLeavesThePictureAsRendered) {
    const std::string rendered = writePicture("rendered.png", 48, 32);
    const std::string tiny = writePicture("tiny.png", 1, 1);
    const std::string changed = writePicture("changed.png", 48, 32, [](int x, int y) { return withRedFlipped(renderedPixel(x, y)); });
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"fails", "exit 1"},
        {"writes nothing", "exit 0"},
        {"writes other pixels", "cp " + changed + " \"$3\""},
        {"writes another size", "cp " + tiny + " \"$3\""},
        {"writes a broken file", "echo broken >\"$3\""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string output = folder.file("picture.png");
        ASSERT_EQ(compress(rendered, output, writeCompressor("compressor.sh", testCase.body)), 0);
        EXPECT_EQ(readBytes(output), readBytes(rendered));
        EXPECT_TRUE(cacheEntries().empty());
    }
}

TEST_F(PictureCompressionTest, ACacheEntryThatIsNotWhatItsKeyStandsForIsDroppedAndMadeAgain) {
    if (std::string(KESTROVA_ZOPFLIPNG).empty()) GTEST_SKIP() << "zopflipng (Debian package zopfli) is missing";
    const std::string rendered = writePicture("rendered.png", 96, 64);
    const std::string output = folder.file("picture.png");
    ASSERT_EQ(compress(rendered, output, KESTROVA_ZOPFLIPNG), 0);
    ASSERT_EQ(cacheEntries().size(), 1u);
    const fs::path entry = cacheEntries().front();
    const std::string compressed = readBytes(entry);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"other pixels", readBytes(writePicture("changed.png", 96, 64, [](int x, int y) { return withRedFlipped(renderedPixel(x, y)); }))},
        {"another size", readBytes(writePicture("tiny.png", 1, 1))},
        {"a cut file", compressed.substr(0, compressed.size() / 2)},
        {"larger than the rendered file", readBytes(rendered) + std::string(64, '\0')},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::ofstream(entry, std::ios::binary) << testCase.bytes;
        // Without a compressor that works, the picture is packed as rendered and the entry is gone.
        ASSERT_EQ(compress(rendered, output, writeCompressor("fails.sh", "exit 1")), 0);
        EXPECT_EQ(readBytes(output), readBytes(rendered));
        EXPECT_TRUE(cacheEntries().empty());
        // With one, it is made again.
        ASSERT_EQ(compress(rendered, output, KESTROVA_ZOPFLIPNG), 0);
        EXPECT_EQ(readBytes(output), compressed);
        EXPECT_EQ(readBytes(entry), compressed);
    }
}

}  // namespace
}  // namespace engine::test
