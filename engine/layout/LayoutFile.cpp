/*
 * Turns the text of a JSON layout file into a tree of node data and a timeline of frame ranges and
 * keyed tracks. Jansson parses the text; the parser then walks the borrowed JSON values from the
 * root downwards, reading members through a small reader that knows which element it is describing
 * and logs what it rejects. Small converters decide whether a value fits and return an empty
 * optional when it does not, so one bad member costs only itself or the key, track or child it
 * belongs to. Text that cannot be parsed, or whose top level is not an object, instead gives a
 * file with an error message and an empty timeline.
 */
#include "engine/layout/LayoutFile.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Drops the one reference that the loader returns. The other JSON pointers here are borrowed from
// that document, so they must not be released and must not be used after it is gone.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPointer = std::unique_ptr<json_t, JsonRelease>;

/// Frame numbers and z-orders beyond this are taken for mistakes rather than data.
constexpr double largestWholeNumber = 1e9;
/// No limit on a number.
constexpr double unbounded = HUGE_VAL;

// The spellings a layout file may use for "kind". The match is exact, so a difference in case
// makes the kind unknown.
constexpr std::pair<std::string_view, LayoutNodeKind> kindNames[] = {
    {"node", LayoutNodeKind::plain},          {"sprite", LayoutNodeKind::sprite},
    {"particles", LayoutNodeKind::particles}, {"loadingBar", LayoutNodeKind::loadingBar},
    {"layout", LayoutNodeKind::layout},
};

std::optional<int> wholeNumber(const json_t* value) {
    if (!json_is_number(value)) return std::nullopt;
    double number = json_number_value(value);
    if (std::trunc(number) != number || std::abs(number) > largestWholeNumber) return std::nullopt;
    return static_cast<int>(number);
}

/// `count` numbers in a JSON array of exactly that length, each within [lowest, highest].
std::optional<std::vector<float>> numbers(const json_t* value, std::size_t count, double lowest, double highest) {
    // One wrong element rejects the whole array, so a caller that gets a result may index all
    // `count` entries without checking. With a count of 2, both [1] and [1, "a"] give nothing.
    if (!json_is_array(value) || json_array_size(value) != count) return std::nullopt;
    std::vector<float> result;
    for (std::size_t index = 0; index < count; ++index) {
        const json_t* element = json_array_get(value, index);
        if (!json_is_number(element)) return std::nullopt;
        double number = json_number_value(element);
        if (number < lowest || number > highest) return std::nullopt;
        result.push_back(static_cast<float>(number));
    }
    return result;
}

// Both limits are inclusive, and they are compared as double before the value is narrowed to
// float.
std::optional<float> numberIn(const json_t* value, double lowest, double highest) {
    if (!json_is_number(value)) return std::nullopt;
    double number = json_number_value(value);
    if (number < lowest || number > highest) return std::nullopt;
    return static_cast<float>(number);
}

/// Reads the members of one JSON object for a described element ("node 'title'"), logging each
/// member of a wrong type once; such a member reads as absent, so the element keeps its default.
class FieldReader {
public:
    // The path is kept by reference, so the caller's string must outlive the reader; the element's
    // description is owned.
    FieldReader(const json_t* object, const std::string& path, std::string element)
        : object_(object), path_(path), element_(std::move(element)) {}

    // Runs `convert` on the member and logs when it returns nothing. An absent member returns
    // early without a message, because leaving a member out is allowed; a member written as JSON
    // null is present and is therefore complained about. The caller gets the same empty result in
    // both cases.
    template <typename T, typename Converter>
    std::optional<T> read(const char* field, const char* expected, Converter convert) const {
        const json_t* value = json_object_get(object_, field);
        if (!value) return std::nullopt;
        std::optional<T> converted = convert(value);
        if (!converted) complain(field, expected);
        return converted;
    }

    std::optional<std::string> string(const char* field) const {
        return read<std::string>(field, "a text", [](const json_t* value) -> std::optional<std::string> {
            if (!json_is_string(value)) return std::nullopt;
            return std::string(json_string_value(value), json_string_length(value));
        });
    }
    // An out-of-range number is treated like a wrong type: it is logged and dropped, not clamped.
    // A caller that narrows the range should pass an `expected` text that states it, as the log
    // shows nothing else about the limits.
    std::optional<float> number(const char* field, double lowest = -unbounded, double highest = unbounded,
                                const char* expected = "a number") const {
        return read<float>(field, expected, [=](const json_t* value) { return numberIn(value, lowest, highest); });
    }
    std::optional<int> integer(const char* field) const {
        return read<int>(field, "a whole number", wholeNumber);
    }
    std::optional<bool> boolean(const char* field) const {
        return read<bool>(field, "true or false", [](const json_t* value) -> std::optional<bool> {
            if (!json_is_boolean(value)) return std::nullopt;
            return json_is_true(value);
        });
    }
    std::optional<Vec2> pair(const char* field, const char* expected = "[x, y]") const {
        return read<Vec2>(field, expected, [](const json_t* value) -> std::optional<Vec2> {
            auto parts = numbers(value, 2, -unbounded, unbounded);
            if (!parts) return std::nullopt;
            return Vec2{(*parts)[0], (*parts)[1]};
        });
    }
    // Gives the raw value without checking or logging, for members whose lists or objects the
    // parser walks itself. It is null when the member is absent.
    const json_t* member(const char* field) const { return json_object_get(object_, field); }

    void complain(const char* field, const char* expected) const {
        logWarning("layout %s: %s: \"%s\" should be %s; using the default", path_.c_str(), element_.c_str(), field,
                   expected);
    }
    void note(const std::string& problem) const {
        logWarning("layout %s: %s: %s", path_.c_str(), element_.c_str(), problem.c_str());
    }

private:
    const json_t* object_;
    const std::string& path_;
    std::string element_;
};

// A single number scales both axes alike, so 2 becomes (2, 2), while [2, 3] keeps the axes apart.
// Negative factors are accepted.
std::optional<Vec2> scaleOf(const json_t* value) {
    if (json_is_number(value)) {
        float factor = static_cast<float>(json_number_value(value));
        return Vec2{factor, factor};
    }
    auto parts = numbers(value, 2, -unbounded, unbounded);
    if (!parts) return std::nullopt;
    return Vec2{(*parts)[0], (*parts)[1]};
}

std::optional<Size> sizeOf(const json_t* value) {
    auto parts = numbers(value, 2, 0, unbounded);
    if (!parts) return std::nullopt;
    return Size{(*parts)[0], (*parts)[1]};
}

// The origin may be negative but the width and height may not, so [-5, 0, 10, 10] passes and [0,
// 0, -1, 10] is rejected.
std::optional<Rect> rectOf(const json_t* value) {
    auto parts = numbers(value, 4, -unbounded, unbounded);
    if (!parts || (*parts)[2] < 0 || (*parts)[3] < 0) return std::nullopt;
    return Rect{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]};
}

std::optional<std::uint8_t> opacityOf(const json_t* value) {
    auto opacity = numberIn(value, 0, 255);
    if (!opacity) return std::nullopt;
    return static_cast<std::uint8_t>(std::lround(*opacity));
}

std::optional<Colour3> colourOf(const json_t* value) {
    auto parts = numbers(value, 3, 0, 255);
    if (!parts) return std::nullopt;
    auto channel = [](float part) { return static_cast<std::uint8_t>(std::lround(part)); };
    return Colour3{channel((*parts)[0]), channel((*parts)[1]), channel((*parts)[2])};
}

/// Parses node entries and the timeline of one file.
class LayoutParser {
public:
    // Keeps a reference to the path, which must live as long as the parser.
    explicit LayoutParser(const std::string& path) : path_(path) {}

    // Reads the name first, because it goes into later messages: a child called title is reported
    // as "node 'title'", an unnamed one as "child 0 of ...". A name of the wrong type is logged
    // under the positional description. Children are read last through readChildren, which calls
    // back here for each of them, so the recursion is as deep as the nesting in the file.
    LayoutNodeData node(const json_t* object, const std::string& element) const {
        LayoutNodeData data;
        data.name = FieldReader(object, path_, element).string("name");
        std::string described = data.name ? "node '" + *data.name + "'" : element;
        FieldReader reader(object, path_, described);
        readKind(reader, data);
        readGeometry(reader, data);
        readAppearance(reader, data);
        readChildren(reader, data, described);
        return data;
    }

    // Returns a timeline in every case, so callers need no null check. A null `object` means that
    // the file has no timeline and is not logged; any other value that is not an object is logged
    // and gives a timeline without animations or tracks.
    std::shared_ptr<TimelineData> timeline(const json_t* object) const {
        auto data = std::make_shared<TimelineData>();
        data->file = path_;
        if (!object) return data;
        FieldReader reader(object, path_, "timeline");
        if (!json_is_object(object)) {
            reader.note("should be an object; no animations");
            return data;
        }
        // The lower limit keeps out zero and negative rates. A rate of 0 is logged and replaced by
        // the default, just as a missing one is replaced without a message.
        data->frameRate = reader.number("frameRate", 1e-3, unbounded, "a positive number")
                              .value_or(defaultTimelineFrameRate);
        readAnimations(reader, *data);
        readTracks(reader, *data);
        return data;
    }

private:
    static void readKind(const FieldReader& reader, LayoutNodeData& data) {
        std::string kind = reader.string("kind").value_or("node");
        auto known = std::find_if(std::begin(kindNames), std::end(kindNames),
                                  [&](const auto& entry) { return entry.first == kind; });
        // An unknown kind keeps the kind that the data was constructed with and reads no file
        // member. The node itself stays, so its geometry, appearance and children are still read.
        if (known == std::end(kindNames)) {
            reader.note("unknown kind \"" + kind + "\"; made a plain node");
            return;
        }
        data.kind = known->second;
        const char* fileField = nullptr;
        // A plain node returns here; each other kind listed sets `fileField`, which the code below
        // uses without a null check. A new kind needs a case of its own that does one or the
        // other.
        switch (data.kind) {
            case LayoutNodeKind::plain: return;
            case LayoutNodeKind::sprite:
            case LayoutNodeKind::loadingBar: fileField = "picture"; break;
            case LayoutNodeKind::particles:
            case LayoutNodeKind::layout: fileField = "file"; break;
        }
        data.file = reader.string(fileField).value_or("");
        // An absent member, an empty text and a wrong type all end up here. The wrong type is
        // logged twice, once by string() and once by this note, and the node is kept with an empty
        // file name.
        if (data.file.empty()) reader.note(std::string("has no \"") + fileField + "\"");
        if (data.kind == LayoutNodeKind::sprite) {
            data.pictureRect = reader.read<Rect>("rect", "[x, y, width, height]", rectOf);
        }
        if (data.kind == LayoutNodeKind::loadingBar) {
            data.percent = reader.number("percent", 0, 100, "a number from 0 to 100").value_or(0);
        }
    }

    // The results are stored as optionals, so a member the file leaves out stays distinguishable
    // from one given as zero.
    static void readGeometry(const FieldReader& reader, LayoutNodeData& data) {
        data.position = reader.pair("position");
        data.anchor = reader.pair("anchor");
        data.size = reader.read<Size>("size", "[width, height], not negative", sizeOf);
        data.scale = reader.read<Vec2>("scale", "a number or [x, y]", scaleOf);
        data.rotation = reader.number("rotation");
        data.localZOrder = reader.integer("z");
        data.globalZOrder = reader.number("globalZ");
    }

    static void readAppearance(const FieldReader& reader, LayoutNodeData& data) {
        data.opacity = reader.read<std::uint8_t>("opacity", "a number from 0 to 255", opacityOf);
        data.colour = reader.read<Colour3>("colour", "[red, green, blue], each 0 to 255", colourOf);
        data.visible = reader.boolean("visible");
    }

    void readChildren(const FieldReader& reader, LayoutNodeData& data, const std::string& described) const {
        const json_t* children = reader.member("children");
        if (!children) return;
        if (!json_is_array(children)) {
            reader.complain("children", "a list of nodes");
            return;
        }
        // The index in the description counts skipped entries too, so it matches the position in
        // the file: with [5, {}], the object is still "child 1".
        for (std::size_t index = 0; index < json_array_size(children); ++index) {
            const json_t* child = json_array_get(children, index);
            std::string element = "child " + std::to_string(index) + " of " + described;
            if (!json_is_object(child)) {
                FieldReader(child, path_, element).note("should be an object; skipped");
                continue;
            }
            data.children.push_back(node(child, element));
        }
    }

    static void readAnimations(const FieldReader& reader, TimelineData& data) {
        const json_t* animations = reader.member("animations");
        if (!animations) return;
        if (!json_is_object(animations)) {
            reader.complain("animations", "an object of named frame ranges");
            return;
        }
        const char* name = nullptr;
        const json_t* range = nullptr;
        // Jansson iterates over non-const objects only; the loop reads.
        json_object_foreach(const_cast<json_t*>(animations), name, range) {
            // Looking up a member of something that is not an object gives null, and wholeNumber
            // turns that into nothing, so these lines may run before the check that `range` is an
            // object. Equal start and end make a valid range of one frame; 10 to 5 is skipped.
            std::optional<int> start = wholeNumber(json_object_get(range, "start"));
            std::optional<int> end = wholeNumber(json_object_get(range, "end"));
            if (!json_is_object(range) || !start || !end || *end < *start) {
                reader.note(std::string("animation \"") + name +
                            "\" should be {\"start\": frame, \"end\": frame} with end not before start; skipped");
                continue;
            }
            data.animations[name] = {*start, *end};
        }
    }

    void readTracks(const FieldReader& reader, TimelineData& data) const {
        const json_t* tracks = reader.member("tracks");
        if (!tracks) return;
        if (!json_is_array(tracks)) {
            reader.complain("tracks", "a list of tracks");
            return;
        }
        for (std::size_t index = 0; index < json_array_size(tracks); ++index) {
            // A rejected track is left out and the rest move up, so a track's place in
            // `data.tracks` can differ from the index in the log.
            std::optional<TimelineTrack> track = trackAt(json_array_get(tracks, index), index);
            if (track) data.tracks.push_back(std::move(*track));
        }
    }

    // Builds one track, or nothing when the property is unknown or no key survives. A track that
    // is returned therefore has at least one key, and its keys are in ascending frame order. A
    // missing node name is no reason to skip: it leaves an empty name and an empty path.
    std::optional<TimelineTrack> trackAt(const json_t* object, std::size_t index) const {
        FieldReader reader(object, path_, "track " + std::to_string(index));
        if (!json_is_object(object)) {
            reader.note("should be an object; skipped");
            return std::nullopt;
        }
        TimelineTrack track;
        track.nodeName = reader.string("node").value_or("");
        track.nodePath = splitNodePath(track.nodeName);
        std::string property = reader.string("property").value_or("");
        if (!trackPropertyByName(property, track.property)) {
            reader.note("unknown property \"" + property + "\"; skipped");
            return std::nullopt;
        }
        const json_t* keys = reader.member("keys");
        // The array test in the condition lets a missing or mistyped "keys" run no iterations, so
        // both end in the "no usable keys" note below.
        for (std::size_t keyIndex = 0; json_is_array(keys) && keyIndex < json_array_size(keys); ++keyIndex) {
            const json_t* entry = json_array_get(keys, keyIndex);
            if (std::optional<TimelineKey> key = keyOf(entry, track.property, reader, keyIndex)) {
                track.keys.push_back(*key);
            }
        }
        if (track.keys.empty()) {
            reader.note("has no usable keys; skipped");
            return std::nullopt;
        }
        // The file may list keys in any order. The sort is stable, so keys on the same frame keep
        // their order in the file: frames 20, 0, 20 become 0, then the first 20, then the second.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const TimelineKey& left, const TimelineKey& right) { return left.frame < right.frame; });
        return track;
    }

    // The frame and the value are both required, and a fault in either drops the key. The easing
    // is optional, and a fault in it costs only the easing.
    static std::optional<TimelineKey> keyOf(const json_t* object, TrackProperty property, const FieldReader& track,
                                            std::size_t index) {
        std::string described = "key " + std::to_string(index);
        std::optional<int> frame = wholeNumber(json_object_get(object, "frame"));
        std::optional<TrackValue> value = keyValue(json_object_get(object, "value"), property);
        if (!json_is_object(object) || !frame || !value) {
            track.note(described + " should be {\"frame\": whole number, \"value\": a value of the property}; skipped");
            return std::nullopt;
        }
        TimelineKey key{*frame, *value, easing::linear};
        const json_t* ease = json_object_get(object, "ease");
        if (!ease) return key;
        // An "ease" that is not a text takes the same path as an unknown name: the key keeps the
        // linear easing it was built with, and a note is logged.
        easing::Function function = json_is_string(ease) ? easing::byName(json_string_value(ease)) : nullptr;
        if (function) {
            key.ease = function;
        } else {
            track.note(described + ": unknown \"ease\"; linear used");
        }
        return key;
    }

    // Packs a value of any property into the same three components, filling unused ones with 0: a
    // rotation of 90 becomes (90, 0, 0) and a colour uses all three. The accepted ranges match
    // those for a node's own members, but opacity and colour stay unrounded floats here.
    static std::optional<TrackValue> keyValue(const json_t* value, TrackProperty property) {
        switch (property) {
            case TrackProperty::position: {
                auto parts = numbers(value, 2, -unbounded, unbounded);
                if (!parts) return std::nullopt;
                return TrackValue{(*parts)[0], (*parts)[1], 0};
            }
            case TrackProperty::scale: {
                auto scale = scaleOf(value);
                if (!scale) return std::nullopt;
                return TrackValue{scale->x, scale->y, 0};
            }
            case TrackProperty::rotation: {
                auto degrees = numberIn(value, -unbounded, unbounded);
                if (!degrees) return std::nullopt;
                return TrackValue{*degrees, 0, 0};
            }
            case TrackProperty::opacity: {
                auto opacity = numberIn(value, 0, 255);
                if (!opacity) return std::nullopt;
                return TrackValue{*opacity, 0, 0};
            }
            case TrackProperty::colour: {
                auto parts = numbers(value, 3, 0, 255);
                if (!parts) return std::nullopt;
                return TrackValue{(*parts)[0], (*parts)[1], (*parts)[2]};
            }
            case TrackProperty::visible:
                if (!json_is_boolean(value)) return std::nullopt;
                // Visibility is stored as a number like the other properties: 1 for shown, 0 for
                // hidden.
                return TrackValue{json_is_true(value) ? 1.0f : 0.0f, 0, 0};
        }
        return std::nullopt;
    }

    // Splits at slashes and drops empty and "." steps, so "a//b/./c/" gives a, b, c, and an empty
    // path gives no steps. A ".." is kept as an ordinary step.
    static std::vector<std::string> splitNodePath(const std::string& path) {
        std::vector<std::string> steps;
        std::size_t begin = 0;
        while (begin <= path.size()) {
            // When no slash is left, find returns npos, and min turns that into the end of the
            // text. `begin` then becomes one more than the size, which ends the loop after the
            // last step.
            std::size_t end = std::min(path.find('/', begin), path.size());
            std::string step = path.substr(begin, end - begin);
            if (!step.empty() && step != ".") steps.push_back(std::move(step));
            begin = end + 1;
        }
        return steps;
    }

    const std::string& path_;
};

}  // namespace

std::shared_ptr<const LayoutFile> unusableLayoutFile(const std::string& path, std::string error) {
    auto file = std::make_shared<LayoutFile>();
    file->path = path;
    file->error = std::move(error);
    // Parsing a null timeline still yields an object that carries the path, so an unusable file
    // has a timeline to point at just like a parsed one.
    file->timeline = LayoutParser(path).timeline(nullptr);
    return file;
}

std::shared_ptr<const LayoutFile> parseLayoutFile(const std::string& text, const std::string& path) {
    json_error_t error;
    JsonPointer document(json_loadb(text.data(), text.size(), 0, &error));
    if (!document) {
        return unusableLayoutFile(path, "line " + std::to_string(error.line) + ": " + error.text);
    }
    // The loader accepts an array at the top level too, so valid JSON such as [] gets this far and
    // is turned away here.
    if (!json_is_object(document.get())) return unusableLayoutFile(path, "the file should hold a JSON object");

    LayoutParser parser(path);
    auto file = std::make_shared<LayoutFile>();
    file->path = path;
    // A missing root is accepted without a message and leaves the default node data in place. A
    // root of the wrong type does the same but is logged, and neither sets `error`, so the
    // timeline is still read.
    const json_t* root = json_object_get(document.get(), "root");
    if (json_is_object(root)) {
        file->root = parser.node(root, "the root");
    } else if (root) {
        FieldReader(document.get(), path, "the file").complain("root", "a node object");
    }
    file->timeline = parser.timeline(json_object_get(document.get(), "timeline"));
    return file;
}

}  // namespace engine
