/*
 * Turns a JSON manifest into simple PNG pictures: a filled shape with a darker border and, where
 * it fits, a centred label. Manifest text goes through readManifestRows, which hands each array
 * element to readRow; that either yields a checked PictureRow or adds a problem line.
 * makePlaceholders then loops over the accepted rows, draws each on its own SDL surface and saves
 * it, collecting faults in the outcome instead of stopping. One font is opened for the whole run
 * and resized for each label, so a size must be set before text is measured or rendered.
 */
#include "tools/PlaceholderPictures.h"

#include <SDL_image.h>
#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "tools/ManifestRows.h"

namespace placeholders {
namespace {

/// Largest width or height accepted (pixels): larger ones are typing mistakes.
constexpr int maximumSidePixels = 4096;
/// Border width as a share of the shorter side, within a least and a largest width (pixels).
constexpr float borderShare = 0.06f;
// Must stay at 1 or more: fillShape applies its soft alpha only to border pixels, and that edge
// reaches half a pixel inside the outline.
constexpr int minimumBorderPixels = 1;
constexpr int maximumBorderPixels = 6;
/// Corner radius of a rounded rectangle as a share of the shorter side.
constexpr float cornerShare = 0.25f;
/// The border's colour is the fill's, darkened by this factor.
constexpr float borderDarkening = 0.6f;
/// The label's largest height as a share of the picture's height, and its smallest and largest
/// sizes (points): big pictures are backgrounds, where a modest label reads best.
constexpr float labelHeightShare = 0.4f;
// With labelHeightShare this leaves low pictures unlabelled: a height of 14 allows 5 points at
// most, which is below 6.
constexpr int smallestLabelPoints = 6;
constexpr int largestLabelPoints = 72;
/// Space kept free between the label and the border (pixels).
constexpr int labelMarginPixels = 2;
/// Fills brighter than this (0-255, perceived brightness) get a dark label, others a white one.
constexpr float brightFill = 150;

// Refuses absolute paths, backslashes and ".." parts. Whole parts are compared, so "a..b.png"
// passes while "a/../b.png" is refused, although it would end up inside the folder.
bool isInsideOutputFolder(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending. Case matters: "A.PNG" does not end with ".png".
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Accepts both letter cases; anything else gives nothing, which makes readColour refuse the whole
// text.
std::optional<int> hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return std::nullopt;
}

// "#rrggbb" or [r, g, b] with each part 0-255.
bool readColour(const json_t* value, PictureRow& row) {
    // Collected here first, so that the row's colour changes only when all three parts are valid.
    std::uint8_t parts[3];
    if (json_is_string(value)) {
        std::string text = json_string_value(value);
        // The exact length makes the fixed indexes below valid.
        if (text.size() != 7 || text[0] != '#') return false;
        for (int part = 0; part < 3; ++part) {
            // Part 1 of "#ff8000" reads characters 3 and 4, "8" and "0", giving 8 * 16 + 0 = 128.
            auto high = hexDigit(text[1 + part * 2]), low = hexDigit(text[2 + part * 2]);
            if (!high || !low) return false;
            parts[part] = static_cast<std::uint8_t>(*high * 16 + *low);
        }
    } else if (json_is_array(value) && json_array_size(value) == 3) {
        for (std::size_t part = 0; part < 3; ++part) {
            const json_t* item = json_array_get(value, part);
            // The range is checked before the cast, which would otherwise turn 256 into 0.
            if (!json_is_integer(item) || json_integer_value(item) < 0 || json_integer_value(item) > 255) return false;
            parts[part] = static_cast<std::uint8_t>(json_integer_value(item));
        }
    } else {
        return false;
    }
    row.red = parts[0];
    row.green = parts[1];
    row.blue = parts[2];
    return true;
}

// A missing "size" arrives as null, fails the array test and is refused like a malformed one. Both
// sides are checked at full JSON integer width before they are narrowed to int.
bool readSize(const json_t* value, PictureRow& row) {
    if (!json_is_array(value) || json_array_size(value) != 2) return false;
    const json_t* width = json_array_get(value, 0);
    const json_t* height = json_array_get(value, 1);
    if (!json_is_integer(width) || !json_is_integer(height)) return false;
    auto isSide = [](json_int_t side) { return side > 0 && side <= maximumSidePixels; };
    if (!isSide(json_integer_value(width)) || !isSide(json_integer_value(height))) return false;
    row.width = static_cast<int>(json_integer_value(width));
    row.height = static_cast<int>(json_integer_value(height));
    return true;
}

std::optional<Shape> shapeNamed(const std::string& name) {
    if (name == "rect") return Shape::rectangle;
    if (name == "round") return Shape::rounded;
    if (name == "circle") return Shape::circle;
    if (name == "pair") return Shape::pair;
    return std::nullopt;
}

// The row, or the reason it cannot be used.
std::optional<PictureRow> readRow(const json_t* object, const std::string& name, ManifestReading& reading) {
    // Returning nothing from here lets each check refuse the row in one statement. The first fault
    // ends the row, so it gets a single problem line.
    auto fail = [&](const std::string& reason) {
        reading.problems.push_back(name + ": " + reason);
        return std::nullopt;
    };
    if (!json_is_object(object)) return fail("not an object");
    PictureRow row;
    const json_t* path = json_object_get(object, "path");
    if (!json_is_string(path)) return fail("\"path\" must be a text");
    row.path = json_string_value(path);
    if (!isInsideOutputFolder(row.path)) return fail("\"path\" must be a relative path without \"..\": " + row.path);
    if (!endsWith(row.path, ".png")) return fail("\"path\" must name a .png file: " + row.path);
    if (!readSize(json_object_get(object, "size"), row)) {
        return fail("\"size\" must be [width, height] in whole pixels from 1 to " + std::to_string(maximumSidePixels));
    }
    if (!readColour(json_object_get(object, "colour"), row)) {
        return fail("\"colour\" must be [red, green, blue] from 0 to 255 or \"#rrggbb\"");
    }
    // Label and shape may be absent and then keep PictureRow's defaults; when present, they must
    // be valid.
    if (const json_t* label = json_object_get(object, "label")) {
        if (!json_is_string(label)) return fail("\"label\" must be a text");
        row.label = json_string_value(label);
    }
    if (const json_t* shape = json_object_get(object, "shape")) {
        auto named = json_is_string(shape) ? shapeNamed(json_string_value(shape)) : std::nullopt;
        if (!named) return fail("\"shape\" must be \"rect\", \"round\", \"circle\" or \"pair\"");
        row.shape = *named;
    }
    const char* key;
    const json_t* value;
    // Runs last, so only rows that passed every check get these warnings. An unknown member does
    // not make the row unusable. The cast is there because jansson's iteration takes a non-const
    // object.
    json_object_foreach(const_cast<json_t*>(object), key, value) {
        static const std::set<std::string> known{"path", "size", "colour", "label", "shape"};
        if (!known.contains(key)) reading.warnings.push_back(name + ": unknown member \"" + key + "\" ignored");
    }
    return row;
}

// Distance from the outline (pixels): negative inside, positive outside.
float distanceFromOutline(const PictureRow& row, float x, float y) {
    const bool pair = row.shape == Shape::pair;
    // Each ellipse of a pair is measured in its own half.
    const float halfWidth = pair ? row.width / 4.0f : row.width / 2.0f, halfHeight = row.height / 2.0f;
    // Shifts the right half onto the left one: in a pair 100 wide, x = 75.5 becomes 25.5, half a
    // pixel from that ellipse's centre at 25.
    const float localX = pair && x >= row.width / 2.0f ? x - row.width / 2.0f : x;
    const float offsetX = std::abs(localX - halfWidth), offsetY = std::abs(y - halfHeight);
    if (row.shape == Shape::circle || pair) {
        // Distance on the circle the ellipse is squeezed from: exact for circles, close for ellipses.
        float stretched = std::hypot(offsetX / halfWidth, offsetY / halfHeight);
        return (stretched - 1) * std::min(halfWidth, halfHeight);
    }
    // A plain rectangle is a rounded one with radius 0, so both share the formula below.
    const float radius = row.shape == Shape::rounded ? std::min(row.width, row.height) * cornerShare : 0;
    // Offsets from the centre of the corner's arc. For a rounded 100 x 50 picture the radius is
    // 12.5; the pixel centre (0.5, 0.5) gives 12 and 12, so the distance is about 16.97 - 12.5 =
    // 4.47, outside the outline.
    const float cornerX = offsetX - (halfWidth - radius), cornerY = offsetY - (halfHeight - radius);
    const float outside = std::hypot(std::max(cornerX, 0.0f), std::max(cornerY, 0.0f));
    // The first term counts beyond the arc's centre, the second one nearer the middle, where the
    // closest straight side decides.
    return outside + std::min(std::max(cornerX, cornerY), 0.0f) - radius;
}

// A shorter side of 50 gives 3 pixels; 8 rounds to 0 and is raised to 1; 200 gives 12 and is cut
// to 6.
int borderPixels(const PictureRow& row) {
    auto share = static_cast<int>(std::lround(std::min(row.width, row.height) * borderShare));
    return std::clamp(share, minimumBorderPixels, maximumBorderPixels);
}

std::uint8_t darkened(std::uint8_t part) { return static_cast<std::uint8_t>(std::lround(part * borderDarkening)); }

// Sets every pixel of the surface, including transparent ones outside the shape. The surface must
// have four bytes per pixel, since pixels are written as whole Uint32 values.
void fillShape(SDL_Surface* surface, const PictureRow& row) {
    const auto border = static_cast<float>(borderPixels(row));
    const Uint32 fill = SDL_MapRGBA(surface->format, row.red, row.green, row.blue, 255);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    // SDL gives the pitch in bytes, and it may include padding, so rows are stepped by it and not
    // by the width.
    const int pitchInPixels = surface->pitch / 4;
    for (int y = 0; y < row.height; ++y) {
        for (int x = 0; x < row.width; ++x) {
            // Measured at the pixel's centre. The outermost pixels of a straight side are then at
            // -0.5 and stay fully opaque; a distance of 0 gives alpha 128, and 0.5 or more gives
            // 0.
            float distance = distanceFromOutline(row, x + 0.5f, y + 0.5f);
            // Half a pixel of soft edge keeps curves smooth.
            auto alpha = static_cast<Uint8>(std::lround(std::clamp(0.5f - distance, 0.0f, 1.0f) * 255));
            Uint32 colour = distance > -border
                                ? SDL_MapRGBA(surface->format, darkened(row.red), darkened(row.green), darkened(row.blue), alpha)
                                : fill;
            pixels[y * pitchInPixels + x] = colour;
        }
    }
}

// The largest size at which the label fits inside the border, or 0 when none does.
int fittingLabelPoints(const PictureRow& row, TTF_Font* font) {
    const int border = borderPixels(row);
    // A 100 x 50 picture has a border of 3, leaving 100 - 2 * (3 + 2) = 90 pixels for the text.
    const int room = row.width - 2 * (border + labelMarginPixels);
    const int tallest = std::min(largestLabelPoints, static_cast<int>(row.height * labelHeightShare));
    // Going downwards makes the first size that fits the largest one.
    for (int points = tallest; points >= smallestLabelPoints; --points) {
        int width = 0, height = 0;
        if (TTF_SetFontSize(font, points) != 0 || TTF_SizeUTF8(font, row.label.c_str(), &width, &height) != 0) return 0;
        // The font is left at this size, and writeLabel relies on that when it renders.
        if (width <= room && height <= row.height - 2 * border) return points;
    }
    return 0;
}

// Leaves the picture unlabelled when there is no font, no text, no fitting size or the rendering
// fails; none of these is reported.
void writeLabel(SDL_Surface* surface, const PictureRow& row, TTF_Font* font) {
    if (!font || row.label.empty()) return;
    const int points = fittingLabelPoints(row, font);
    if (points == 0) return;
    // Weighted because the eye sees green as brighter than red or blue. Yellow (255, 255, 0) comes
    // to about 226 and gets dark ink; pure red comes to about 76 and gets white.
    const float brightness = 0.299f * row.red + 0.587f * row.green + 0.114f * row.blue;
    const SDL_Color ink = brightness > brightFill ? SDL_Color{30, 30, 30, 255} : SDL_Color{255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, row.label.c_str(), ink);
    if (!text) return;
    SDL_Rect place{(row.width - text->w) / 2, (row.height - text->h) / 2, text->w, text->h};
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(text, nullptr, surface, &place);
    SDL_FreeSurface(text);
}

}  // namespace

ManifestReading parseManifest(const std::string& text, const std::string& sourceName) {
    ManifestReading reading;
    reading.pictures = readManifestRows<PictureRow>(text, sourceName, "pictures", reading, readRow);
    return reading;
}

// A file that cannot be read gives a reading with its problem line and no pictures. Otherwise the
// path doubles as the source name in messages.
ManifestReading readManifest(const std::string& manifestPath) {
    ManifestReading reading;
    std::optional<std::string> text = readManifestText(manifestPath, reading.problems);
    if (!text) return reading;
    return parseManifest(*text, manifestPath);
}

// The shape must come before the label, because fillShape overwrites every pixel. The 32-bit
// format is what its Uint32 writes need.
SDL_Surface* drawPicture(const PictureRow& row, TTF_Font* font) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, row.width, row.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    fillShape(surface, row);
    writeLabel(surface, row, font);
    return surface;
}

std::string drawingPath(const std::string& picturePath) {
    return std::filesystem::path(picturePath).replace_extension(".svg").string();
}

// Works through the rows independently: a picture that fails adds a problem line and the next one
// is still tried.
GeneratorOutcome makePlaceholders(const std::string& manifestPath, const std::string& outputFolder,
                                  const std::string& fontPath, const std::string& drawingsFolder) {
    ManifestReading reading = readManifest(manifestPath);
    // Manifest faults are carried over first, so the font warning and write faults follow them.
    // The pictures stay in the reading for the loop.
    GeneratorOutcome outcome{0, {}, std::move(reading.problems), std::move(reading.warnings)};
    const bool fontsReady = TTF_Init() == 0;
    // The size given here is only a starting value; fittingLabelPoints sets another for each
    // label.
    TTF_Font* font = fontsReady ? TTF_OpenFont(fontPath.c_str(), smallestLabelPoints) : nullptr;
    if (!font) outcome.warnings.push_back("font " + fontPath + " cannot be opened (" + TTF_GetError() + "): pictures get no label");
    for (const PictureRow& row : reading.pictures) {
        if (!drawingsFolder.empty()) {
            if (std::filesystem::exists(std::filesystem::path(drawingsFolder) / drawingPath(row.path))) continue;
            outcome.undrawn.push_back(row.path);
        }
        const std::filesystem::path target = std::filesystem::path(outputFolder) / row.path;
        std::error_code error;
        // The error is not examined here: if the folder cannot be made, saving fails below and is
        // reported there.
        std::filesystem::create_directories(target.parent_path(), error);
        SDL_Surface* picture = drawPicture(row, font);
        // A null picture skips the save and is reported as not written.
        bool written = picture && IMG_SavePNG(picture, target.c_str()) == 0;
        if (picture) SDL_FreeSurface(picture);
        if (written) {
            ++outcome.written;
        } else {
            outcome.problems.push_back(target.string() + ": cannot be written (" + SDL_GetError() + ")");
        }
    }
    // The font must be closed before TTF_Quit, which is called only to match a TTF_Init that
    // succeeded.
    if (font) TTF_CloseFont(font);
    if (fontsReady) TTF_Quit();
    return outcome;
}

}  // namespace placeholders
