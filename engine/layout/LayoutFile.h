#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/layout/TimelineData.h"

namespace engine {

/// What kind of node a layout entry makes.
enum class LayoutNodeKind { plain, sprite, particles, loadingBar, layout };

/// One node entry of a layout file. Fields the file leaves out stay unset, so that the node keeps
/// its class's own value (a sprite's centre anchor, its picture's size).
struct LayoutNodeData {
    /// The node class to make.
    LayoutNodeKind kind = LayoutNodeKind::plain;
    /// The node's name (for a reference: the name the other file's root takes).
    std::optional<std::string> name;
    /// Picture of a sprite or loading bar; particle file; referenced layout file.
    std::string file;
    /// Part of the picture a sprite shows (picture pixels, origin top-left).
    std::optional<Rect> pictureRect;
    /// Loading bar percentage (0-100).
    float percent = 0;

    /// Points, in the parent's space.
    std::optional<Vec2> position;
    /// Fraction of the content size.
    std::optional<Vec2> anchor;
    /// Points, before scaling.
    std::optional<Size> size;
    /// Factors in x and y.
    std::optional<Vec2> scale;
    /// Degrees, clockwise.
    std::optional<float> rotation;
    /// 0-255.
    std::optional<std::uint8_t> opacity;
    /// Tint, 0-255 a channel.
    std::optional<Colour3> colour;
    /// Whether it is drawn.
    std::optional<bool> visible;
    /// Order among its siblings.
    std::optional<int> localZOrder;
    /// Order across the scene.
    std::optional<float> globalZOrder;

    /// The entries below this one, in file order.
    std::vector<LayoutNodeData> children;
};

/// A parsed layout file: its node tree and its timeline. A file that could not be read keeps
/// the reason, an empty tree and a timeline without animations.
struct LayoutFile {
    /// The full path it was read from.
    std::string path;
    /// Empty when the file was usable; otherwise what was wrong with it (with the line for JSON errors).
    std::string error;
    /// The root entry (an empty plain node when the file has none).
    LayoutNodeData root;
    /// The timeline part, never null.
    std::shared_ptr<const TimelineData> timeline;

    /// Whether the file could be read and parsed.
    bool isUsable() const { return error.empty(); }
};

/// Parses the text of a layout file read from `path`. Fields of a wrong type are logged and left
/// unset; a text that is no JSON object gives an unusable file (not logged: the caller reports it).
std::shared_ptr<const LayoutFile> parseLayoutFile(const std::string& text, const std::string& path);

/// A layout file that could not be read at all, with the reason.
std::shared_ptr<const LayoutFile> unusableLayoutFile(const std::string& path, std::string error);

}  // namespace engine
