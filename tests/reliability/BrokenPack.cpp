/*
 * Turns a pack of data files into a list of damage cases, builds a temporary pack for one case,
 * and runs the simulator over a pack under a time limit. A case from everyBrokenFile, perhaps
 * thinned out by sampleOf, goes to the BrokenPack constructor, which links the whole pack and
 * rewrites a single file with the bytes that broken() makes. runWalk knows nothing of the damage:
 * the caller passes the pack's path in the arguments, and the BrokenPack must outlive the run
 * because its folder goes with it.
 */
#include "tests/reliability/BrokenPack.h"

#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/sim/ProgramRun.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

constexpr const char* timeoutProgram = "/usr/bin/timeout";
constexpr std::size_t nestingDepth = 100'000;
constexpr std::uint32_t hugeSide = 16384;
// Width and height of a PNG header: after the signature (8), the chunk length (4) and type (4).
constexpr std::size_t pngWidthOffset = 16;
// 33 is 8 for the signature, 4 for the length, 4 for the type, 13 bytes of header data and 4 of
// checksum.
constexpr std::size_t pngHeaderEnd = 33;

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Numbers become strings and strings numbers; the JSON stays well formed.
std::string withWrongTypes(const std::string& json) {
    // One pass over the text, without a parser: {"a": 12, "b": "x"} becomes {"a": "12", "b": 7}.
    // Brackets, commas, spaces, true, false and null are copied as they are.
    std::string out;
    for (std::size_t index = 0; index < json.size();) {
        char character = json[index];
        if (character == '"') {
            // `end` stops on the closing quote. A backslash skips the character after it, so an
            // escaped quote does not end the string.
            std::size_t end = index + 1;
            while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
            // A key stays a key: it is followed by a colon.
            std::size_t after = json.find_first_not_of(" \t\r\n", end + 1);
            bool isKey = after != std::string::npos && json[after] == ':';
            out += isKey ? json.substr(index, end + 1 - index) : "7";
            index = end + 1;
        } else if (character == '-' || (character >= '0' && character <= '9')) {
            // When the number runs to the end of the text, `end` is npos: append then takes what
            // is left, and the index is set to the size so that the loop ends.
            std::size_t end = json.find_first_not_of("+-.0123456789eE", index);
            out += '"';
            out.append(json, index, end - index);
            out += '"';
            index = end == std::string::npos ? json.size() : end;
        } else {
            out += character;
            ++index;
        }
    }
    return out;
}

// A file too short to hold a whole header comes back unchanged, since the writes below reach byte
// 32.
std::string withHugeHeader(std::string png) {
    if (png.size() < pngHeaderEnd) return png;
    for (std::size_t side = 0; side < 2; ++side) {
        for (std::size_t byte = 0; byte < 4; ++byte) {
            // PNG numbers are stored high byte first, so 16384 (0x4000) is written as 00 00 40 00,
            // first for the width and then for the height.
            png[pngWidthOffset + 4 * side + byte] = static_cast<char>((hugeSide >> (24 - 8 * byte)) & 0xff);
        }
    }
    // The header's checksum is made right again: only the claimed size is wrong.
    std::uint32_t checksum = 0xffffffffu;
    // The PNG checksum (CRC-32) covers the chunk type and its data, bytes 12 to 28, but not the
    // length before them; the result goes into bytes 29 to 32.
    for (std::size_t index = 12; index < 29; ++index) {
        checksum ^= static_cast<unsigned char>(png[index]);
        for (int bit = 0; bit < 8; ++bit) checksum = (checksum >> 1) ^ (0xedb88320u & (0u - (checksum & 1u)));
    }
    checksum ^= 0xffffffffu;
    for (std::size_t byte = 0; byte < 4; ++byte) png[29 + byte] = static_cast<char>((checksum >> (24 - 8 * byte)) & 0xff);
    return png;
}

// The generator is seeded anew on each call, so the same file, damage and seed give the same bytes
// and a failure can be repeated.
std::string broken(const std::string& original, Damage damage, unsigned seed) {
    std::mt19937 random(seed);
    switch (damage) {
        case Damage::missing:
        case Damage::empty:
            return "";
        case Damage::randomBytes: {
            // At least 64 bytes, so that a file that was empty still gets random content.
            std::string bytes(std::max<std::size_t>(original.size(), 64), '\0');
            for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
            return bytes;
        }
        case Damage::cutInHalf:
            return original.substr(0, original.size() / 2);
        case Damage::byteFlipped: {
            std::string bytes = original;
            // XOR with 0xff inverts all eight bits, so the chosen byte is sure to change. An empty
            // file is skipped because the remainder by its size would divide by zero.
            if (!bytes.empty()) bytes[random() % bytes.size()] ^= static_cast<char>(0xff);
            return bytes;
        }
        case Damage::wrongTypes:
            return withWrongTypes(original);
        case Damage::deepNesting:
            return std::string(nestingDepth, '[') + std::string(nestingDepth, ']');
        case Damage::hugePictureHeader:
            return withHugeHeader(original);
    }
    return original;
}

}  // namespace

// The campaign counts its cases by these names, so two kinds with the same name would be counted
// as one.
std::string damageName(Damage damage) {
    switch (damage) {
        case Damage::missing: return "missing";
        case Damage::empty: return "empty";
        case Damage::randomBytes: return "random bytes";
        case Damage::cutInHalf: return "cut in half";
        case Damage::byteFlipped: return "one byte flipped";
        case Damage::wrongTypes: return "wrong types";
        case Damage::deepNesting: return "100,000-deep nesting";
        case Damage::hugePictureHeader: return "header claims 16384 x 16384";
    }
    return "?";
}

std::vector<BrokenFile> everyBrokenFile(const std::string& packFolder) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(packFolder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), packFolder).string());
    }
    // Directory iteration has no fixed order; sorting keeps the position of a case the same from
    // run to run, and the campaign uses positions as seeds.
    std::sort(files.begin(), files.end());
    std::vector<BrokenFile> cases;
    for (const std::string& file : files) {
        for (Damage damage : {Damage::missing, Damage::empty, Damage::randomBytes, Damage::cutInHalf, Damage::byteFlipped})
            cases.push_back({file, damage});
        if (endsWith(file, ".json")) {
            cases.push_back({file, Damage::wrongTypes});
            cases.push_back({file, Damage::deepNesting});
        }
        if (endsWith(file, ".png")) cases.push_back({file, Damage::hugePictureHeader});
    }
    return cases;
}

std::vector<BrokenFile> sampleOf(const std::vector<BrokenFile>& cases, std::size_t count) {
    if (count >= cases.size()) return cases;
    std::vector<BrokenFile> sample;
    // Multiplying before dividing spreads the picks: 4 out of 10 cases gives 0, 2, 5 and 7. As
    // `count` is below the size here, no case is picked twice.
    for (std::size_t index = 0; index < count; ++index) sample.push_back(cases[index * cases.size() / count]);
    return sample;
}

BrokenPack::BrokenPack(const std::string& packFolder, const BrokenFile& brokenFile, unsigned seed) {
    const fs::path copy = path();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(packFolder)) {
        fs::path target = copy / fs::relative(entry.path(), packFolder);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_directories(target.parent_path());
            std::error_code linkError;
            // The error code form does not throw, so a link that cannot be made, for example
            // across file systems, falls back to a real copy.
            fs::create_hard_link(entry.path(), target, linkError);
            if (linkError) fs::copy_file(entry.path(), target);
        }
    }
    const fs::path damaged = copy / brokenFile.file;
    // Read before the file is removed, because most kinds of damage are derived from the original
    // bytes.
    std::string original = sim::test::contentOf(damaged.string());
    // The link is removed first, so that the pack's own file is never written.
    fs::remove(damaged);
    if (brokenFile.damage == Damage::missing) return;
    // The stream is a temporary, so the file is flushed and closed before the constructor returns.
    std::ofstream(damaged, std::ios::binary) << broken(original, brokenFile.damage, seed);
}

WalkResult runWalk(const std::string& simulator, std::vector<std::string> arguments, const std::string& script,
                   const engine::test::TemporaryFolder& work, int seconds) {
    // A sanitizer's report ends the run with a status of its own, apart from the script's 1.
    setenv("ASAN_OPTIONS", "exitcode=86", 0);
    // The last argument 0 leaves a value already set in the environment as it is.
    setenv("UBSAN_OPTIONS", "exitcode=86:print_stacktrace=1", 0);
    // The coreutils' timeout stops a run that hangs (status 124) and passes a signal on as 128 + it.
    arguments.insert(arguments.begin(), {"-s", "KILL", std::to_string(seconds), simulator});
    sim::test::Run run = sim::test::runProgram(timeoutProgram, arguments, script, work);
    WalkResult result;
    result.trace = std::move(run.trace);
    result.errors = std::move(run.errors);
    constexpr int timedOut = 124;
    constexpr int killedByTimeout = 128 + SIGKILL;
    // With -s KILL a run out of time ends as 128 + 9 = 137 rather than 124, so both count as hung.
    bool hung = run.status == timedOut || run.status == killedByTimeout;
    result.ending = hung ? "hung" : "status " + std::to_string(run.status);
    // The text is searched as well as the status, since UBSan by default reports an error and lets
    // the program go on, perhaps to status 0.
    bool sanitizerReport = result.errors.find("Sanitizer") != std::string::npos ||
                           result.errors.find("runtime error:") != std::string::npos;
    if (sanitizerReport) result.ending += ", sanitizer report";
    result.endedCleanly = (run.status == 0 || run.status == 1) && !sanitizerReport;
    return result;
}

}  // namespace reliability
