// Breaks the data files of the pack one at a time, every way they can be broken (missing, empty,
// random bytes, cut, one byte flipped, wrong JSON types, 100,000-deep nesting, a picture header
// claiming 16384 x 16384), and walks through every scene over each broken pack with the simulator.
// Every walk must end by itself: no crash, no sanitizer report, no hang. Prints its figures; exits
// 1 on any failure.
//
//   kestrova_broken_file_campaign --simulator FILE --assets DIR --script FILE [--sample N] [--jobs J]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/reliability/BrokenPack.h"
#include "tests/sim/ProgramRun.h"

namespace {

using reliability::BrokenFile;

// Real seconds one walk may take before it counts as hung (far beyond a sanitizer build's walk).
constexpr int walkTimeLimitSeconds = 300;

struct Options {
    std::string simulator;
    std::string assets;
    std::string script;
    std::size_t sample = 0;  // 0: every case
    unsigned jobs = 1;
};

bool readOptions(int argc, char** argv, Options& options) {
    for (int index = 1; index + 1 < argc; index += 2) {
        std::string option = argv[index];
        std::string value = argv[index + 1];
        if (option == "--simulator") {
            options.simulator = value;
        } else if (option == "--assets") {
            options.assets = value;
        } else if (option == "--script") {
            options.script = value;
        } else if (option == "--sample") {
            options.sample = std::strtoul(value.c_str(), nullptr, 10);
        } else if (option == "--jobs") {
            options.jobs = std::max(1ul, std::strtoul(value.c_str(), nullptr, 10));
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.simulator.empty() && !options.assets.empty() && !options.script.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kestrova_broken_file_campaign --simulator FILE --assets DIR --script FILE [--sample N] "
                     "[--jobs J]\n");
        return 2;
    }
    const std::string script = sim::test::contentOf(options.script);
    std::vector<BrokenFile> all = reliability::everyBrokenFile(options.assets);
    std::vector<BrokenFile> cases = options.sample > 0 ? reliability::sampleOf(all, options.sample) : all;

    std::atomic<std::size_t> next{0};
    std::mutex reportMutex;
    std::vector<std::string> failures;
    auto work = [&] {
        for (std::size_t index = next++; index < cases.size(); index = next++) {
            const BrokenFile& broken = cases[index];
            reliability::BrokenPack pack(options.assets, broken, static_cast<unsigned>(index));
            engine::test::TemporaryFolder folder;
            reliability::WalkResult walk =
                reliability::runWalk(options.simulator, {"--assets", pack.path(), "--writable", folder.file("writable")},
                                     script, folder, walkTimeLimitSeconds);
            if (walk.endedCleanly) continue;
            std::lock_guard<std::mutex> lock(reportMutex);
            failures.push_back(broken.file + " (" + reliability::damageName(broken.damage) + "): " + walk.ending);
            std::fprintf(stderr, "FAILED %s\n%s\n", failures.back().c_str(), walk.errors.substr(0, 4000).c_str());
        }
    };
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < options.jobs; ++worker) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();

    std::set<std::string> files;
    std::map<std::string, int> kinds;
    for (const BrokenFile& broken : cases) {
        files.insert(broken.file);
        ++kinds[reliability::damageName(broken.damage)];
    }
    std::printf("broken files: %zu walks over %zu files (of %zu cases in all), failed: %zu\n", cases.size(),
                files.size(), all.size(), failures.size());
    for (const auto& [kind, count] : kinds) std::printf("  %s: %d\n", kind.c_str(), count);
    return failures.empty() ? 0 : 1;
}
