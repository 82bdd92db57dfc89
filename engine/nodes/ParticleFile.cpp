/*
 * Finds the JSON file behind a particle name and turns it into ParticleSettings. readParticleFile
 * resolves the path, parses the file with jansson and walks a table that pairs each key with a
 * reader function. A reader that refuses a value leaves the settings untouched, so the default set
 * beforehand survives. The result goes through sanitised last, which brings the numbers into
 * range.
 */
#include "engine/nodes/ParticleFile.h"

#include <jansson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

constexpr std::string_view gameSuffix = ".plist";
constexpr std::string_view packSuffix = ".particles.json";
constexpr double largestFloat = std::numeric_limits<float>::max();
constexpr double largestByte = 255;

void logOnce(const std::string& message) {
    // Remembers each distinct message for the life of the process, so reloading a bad file does
    // not repeat its warning. The set has no lock, so calls must not overlap across threads.
    static std::set<std::string> logged;
    if (logged.insert(message).second) logWarning("%s", message.c_str());
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length test must come first: with a shorter text the unsigned subtraction would wrap
    // round and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A JSON number that fits a float; JSON has no NaN or infinity, but it has 1e300.
std::optional<float> floatOf(const json_t* value) {
    if (!json_is_number(value)) return std::nullopt;
    double number = json_number_value(value);
    // Converting a double beyond the float range is undefined, so such a number is refused like a
    // wrong type.
    if (std::fabs(number) > largestFloat) return std::nullopt;
    return static_cast<float>(number);
}

std::optional<std::uint8_t> byteOf(const json_t* value) {
    std::optional<float> number = floatOf(value);
    if (!number) return std::nullopt;
    // Clamping before the cast makes values stop at the ends instead of wrapping: 300 gives 255,
    // -5 gives 0, and 127.5 rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp<double>(*number, 0, largestByte)));
}

// Each reader stores the field and answers false when the value has the wrong type.
using FieldReader = bool (*)(const json_t* value, ParticleSettings& settings);

// The member pointer is a template argument, so each instantiation is a plain function that fits
// FieldReader and can stand in the table.
template <auto member>
bool readFloat(const json_t* value, ParticleSettings& settings) {
    std::optional<float> number = floatOf(value);
    if (number) settings.*member = *number;
    return number.has_value();
}

template <auto member>
bool readByte(const json_t* value, ParticleSettings& settings) {
    std::optional<std::uint8_t> number = byteOf(value);
    if (number) settings.*member = *number;
    return number.has_value();
}

bool readCount(const json_t* value, ParticleSettings& settings) {
    std::optional<float> number = floatOf(value);
    // Clamped while still a float, because casting something like 1e20 to int is undefined. The
    // cast drops the fraction, so 99.9 becomes 99.
    if (number) settings.maximumParticles = static_cast<int>(std::clamp<float>(*number, 0, particleLimit));
    return number.has_value();
}

template <auto member>
bool readVector(const json_t* value, ParticleSettings& settings) {
    if (!json_is_array(value) || json_array_size(value) != 2) return false;
    std::optional<float> x = floatOf(json_array_get(value, 0));
    std::optional<float> y = floatOf(json_array_get(value, 1));
    // Both numbers are checked before anything is stored, so a half-valid pair does not change one
    // coordinate alone.
    if (!x || !y) return false;
    settings.*member = {*x, *y};
    return true;
}

template <auto member>
bool readColour(const json_t* value, ParticleSettings& settings) {
    if (!json_is_array(value) || json_array_size(value) != 3) return false;
    std::array<std::optional<std::uint8_t>, 3> channels;
    for (std::size_t index = 0; index < channels.size(); ++index) channels[index] = byteOf(json_array_get(value, index));
    // One bad channel rejects the whole colour: [255, "x", 0] keeps the default rather than mixing
    // the two.
    if (!channels[0] || !channels[1] || !channels[2]) return false;
    settings.*member = {*channels[0], *channels[1], *channels[2]};
    return true;
}

bool readTexture(const json_t* value, ParticleSettings& settings) {
    if (!json_is_string(value)) return false;
    settings.texture = json_string_value(value);
    return true;
}

struct Field {
    const char* name;
    FieldReader read;
};

// Ties each JSON key to its reader. A new setting needs an entry here to be read from files, and a
// default in ParticleSettings for files that omit it.
constexpr Field fields[] = {
    {"duration", readFloat<&ParticleSettings::duration>},
    {"emissionRate", readFloat<&ParticleSettings::emissionRate>},
    {"maximumParticles", readCount},
    {"life", readFloat<&ParticleSettings::life>},
    {"lifeVariance", readFloat<&ParticleSettings::lifeVariance>},
    {"speed", readFloat<&ParticleSettings::speed>},
    {"speedVariance", readFloat<&ParticleSettings::speedVariance>},
    {"angle", readFloat<&ParticleSettings::angle>},
    {"angleVariance", readFloat<&ParticleSettings::angleVariance>},
    {"gravity", readVector<&ParticleSettings::gravity>},
    {"positionVariance", readVector<&ParticleSettings::positionVariance>},
    {"startSize", readFloat<&ParticleSettings::startSize>},
    {"endSize", readFloat<&ParticleSettings::endSize>},
    {"startColour", readColour<&ParticleSettings::startColour>},
    {"endColour", readColour<&ParticleSettings::endColour>},
    {"startOpacity", readByte<&ParticleSettings::startOpacity>},
    {"endOpacity", readByte<&ParticleSettings::endOpacity>},
    {"texture", readTexture},
};

struct JsonDeleter {
    // Releases the reference json_load_file returned. Values fetched with json_object_get are
    // borrowed from the root, so they must not be used after it is gone.
    void operator()(json_t* value) const { json_decref(value); }
};

// NaN fails every comparison, hence its own test. Positive infinity passes through unchanged.
float nonNegative(float value) { return std::isnan(value) || value < 0 ? 0 : value; }
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0; }

}  // namespace

// The file readers yield only finite numbers, so the NaN and infinity checks matter for settings
// built in other ways.
ParticleSettings sanitised(ParticleSettings settings) {
    const ParticleSettings defaults;
    // Only NaN is replaced; a negative duration is kept because it means endless emission.
    if (std::isnan(settings.duration)) settings.duration = defaults.duration;
    settings.emissionRate = nonNegative(settings.emissionRate);
    settings.maximumParticles = std::clamp(settings.maximumParticles, 0, particleLimit);
    settings.life = nonNegative(settings.life);
    // A spread's sign carries no meaning, so -0.5 becomes 0.5 rather than 0; after fabs,
    // nonNegative only has NaN left to catch.
    settings.lifeVariance = nonNegative(std::fabs(settings.lifeVariance));
    settings.speed = finiteOrZero(settings.speed);
    settings.speedVariance = finiteOrZero(std::fabs(settings.speedVariance));
    settings.angle = finiteOrZero(settings.angle);
    settings.angleVariance = finiteOrZero(std::fabs(settings.angleVariance));
    settings.gravity = {finiteOrZero(settings.gravity.x), finiteOrZero(settings.gravity.y)};
    settings.positionVariance = {finiteOrZero(std::fabs(settings.positionVariance.x)),
                                 finiteOrZero(std::fabs(settings.positionVariance.y))};
    // nonNegative lets infinity through, so finiteOrZero follows it and an infinite size becomes
    // 0.
    settings.startSize = finiteOrZero(nonNegative(settings.startSize));
    settings.endSize = finiteOrZero(nonNegative(settings.endSize));
    return settings;
}

std::string particleFilePathFor(const std::string& name) {
    if (endsWith(name, packSuffix)) return fileUtils().fullPathFor(name);
    std::string_view stem = name;
    // A name without the game's suffix is used whole as the stem, so "particles/click" and
    // "particles/click.plist" lead to the same file.
    if (endsWith(stem, gameSuffix)) stem.remove_suffix(gameSuffix.size());
    return fileUtils().fullPathFor(std::string(stem) + std::string(packSuffix));
}

std::optional<ParticleSettings> readParticleFile(const std::string& name) {
    std::string path = particleFilePathFor(name);
    if (path.empty()) {
        logOnce("particle file not found: " + name);
        return std::nullopt;
    }
    json_error_t error;
    std::unique_ptr<json_t, JsonDeleter> root(json_load_file(path.c_str(), 0, &error));
    if (!root || !json_is_object(root.get())) {
        // jansson fills in the error only when loading fails; a file holding a top-level array
        // parses well and needs a reason of its own.
        std::string reason = root ? "not a JSON object" : std::string(error.text) + " at line " + std::to_string(error.line);
        logOnce("particle file " + name + " cannot be read: " + reason);
        return std::nullopt;
    }
    ParticleSettings settings;
    for (const Field& field : fields) {
        const json_t* value = json_object_get(root.get(), field.name);
        // An absent key keeps its default silently, while a refused value is logged; either way
        // the loop goes on, so one bad field does not discard the rest.
        if (!value || field.read(value, settings)) continue;
        logOnce("particle file " + name + ": \"" + field.name + "\" has the wrong type; its default is used");
    }
    return sanitised(settings);
}

}  // namespace engine
