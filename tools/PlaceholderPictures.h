#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace placeholders {

/// The outline of a placeholder picture.
/// `pair`: two ellipses side by side, each filling one half (eyes, cheeks).
enum class Shape { rectangle, rounded, circle, pair };

/// One row of the picture manifest.
struct PictureRow {
    /// File path under the output folder ("buttons/home.png").
    std::string path;
    /// Width and height in pixels.
    int width = 0, height = 0;
    /// Fill colour, 0-255 each.
    std::uint8_t red = 0, green = 0, blue = 0;
    /// Text written in the middle; empty for none.
    std::string label;
    Shape shape = Shape::rectangle;
};

/// What reading a manifest found: the usable rows, rows that cannot be used, and oddities.
struct ManifestReading {
    std::vector<PictureRow> pictures;
    /// One line per unusable row or file fault; the manifest should be fixed.
    std::vector<std::string> problems;
    /// One line per ignored member.
    std::vector<std::string> warnings;
};

/// Reads manifest text (a JSON array of rows); `sourceName` names it in messages.
ManifestReading parseManifest(const std::string& text, const std::string& sourceName);
/// Reads a manifest file.
ManifestReading readManifest(const std::string& manifestPath);

/// Draws one picture: the shape filled, a darker border, the label centred (left out when `font`
/// is null). Null when the surface cannot be made. The caller frees the surface.
SDL_Surface* drawPicture(const PictureRow& row, TTF_Font* font);

/// What a run of the generator did.
struct GeneratorOutcome {
    /// Pictures written.
    int written = 0;
    /// Paths of the pictures written although a drawings folder was given: those without a drawing.
    std::vector<std::string> undrawn;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
};

/// The drawing that stands for a picture: the same path with ".svg" in place of ".png"
/// ("scenes/treatment/tissue.png" is drawn in "scenes/treatment/tissue.svg").
std::string drawingPath(const std::string& picturePath);

/// Writes a PNG file under `outputFolder` for every usable row of the manifest, labelled with the
/// font at `fontPath` (no labels, with a warning, when it cannot be opened). With a
/// `drawingsFolder`, rows that have a drawing there are left to the renderer and skipped.
GeneratorOutcome makePlaceholders(const std::string& manifestPath, const std::string& outputFolder,
                                  const std::string& fontPath, const std::string& drawingsFolder = "");

}  // namespace placeholders
