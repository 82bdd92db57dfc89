// Feeds arbitrary bytes to the picture loader's check of PNG files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/files/PngCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::checkedPngSize(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
