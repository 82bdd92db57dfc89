#pragma once

#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"

namespace reliability {

/// How a data file of the pack is broken.
enum class Damage {
    missing,
    empty,
    randomBytes,
    cutInHalf,
    byteFlipped,
    /// JSON files: every number becomes a string and every string a number.
    wrongTypes,
    /// JSON files: 100,000 arrays nested in each other.
    deepNesting,
    /// PNG files: the header claims 16384 x 16384 pixels over the file's own data.
    hugePictureHeader,
};

/// The name of a kind of damage, as the campaign prints it ("missing", "cut in half", ...).
std::string damageName(Damage damage);

/// One broken data file: the file (relative to the pack) and what is done to it.
struct BrokenFile {
    std::string file;
    Damage damage;
};

/// Every kind of damage that applies to every data file of the pack in `packFolder`, file by file
/// in name order.
std::vector<BrokenFile> everyBrokenFile(const std::string& packFolder);

/// `count` cases spread evenly over `cases` (all of them when there are fewer).
std::vector<BrokenFile> sampleOf(const std::vector<BrokenFile>& cases, std::size_t count);

/// A copy of the pack with one file broken, in a temporary folder removed on destruction. The
/// unbroken files are hard links to the pack's own, so a copy costs next to nothing.
class BrokenPack {
public:
    /// Copies `packFolder` and breaks `broken.file`; random bytes come from `seed`.
    BrokenPack(const std::string& packFolder, const BrokenFile& broken, unsigned seed);
    /// The folder of the broken pack.
    std::string path() const { return folder_.file("assets"); }

private:
    engine::test::TemporaryFolder folder_;
};

/// What a run of the simulator over a pack printed and how it ended.
struct WalkResult {
    /// True when it ended by itself, without a signal or a sanitizer report, within its time.
    bool endedCleanly = false;
    /// How it ended, for the report ("status 0", "signal 11", "hung", ...).
    std::string ending;
    std::string trace;
    std::string errors;
};

/// Runs `simulator` with `arguments` and `script` on its standard input, in the folder `work`;
/// a run that takes longer than `seconds` of real time is stopped and reported as hung. Status 0
/// and status 1 (lines that could not be carried out, such as a node a broken layout lacks) are
/// clean endings; any other status, a signal or a hang is not.
WalkResult runWalk(const std::string& simulator, std::vector<std::string> arguments, const std::string& script,
                   const engine::test::TemporaryFolder& work, int seconds);

}  // namespace reliability
