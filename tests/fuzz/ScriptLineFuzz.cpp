// Feeds arbitrary bytes to the simulator's script reader, line by line as the player reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/ScriptLine.h"
#include "script/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        script::ParsedScriptLine parsed = script::parseScriptLine(line);
        if (parsed.kind == script::ParsedScriptLine::Kind::malformed) script::shortenedLine(parsed.problem);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
