// Feeds arbitrary bytes to the readers of the cross-promotion rules texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/PromotionRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    parsePromotionRules(text);
    parseExitGameIds(text);
    readDecimal(text);
    return 0;
}
