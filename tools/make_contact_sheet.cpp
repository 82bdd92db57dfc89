// Writes a contact sheet: every picture of the given manifests, as built in the pack, shrunk into
// a cell over a chequered ground (so that transparency shows) with its path written below.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/PlaceholderPictures.h"

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int columns = 8;
constexpr int cellPixels = 150;
constexpr int captionPixels = 30;
constexpr int marginPixels = 8;
constexpr int checkerPixels = 8;
constexpr int captionPoints = 10;
constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

// Lets every early `continue` and return in main release its surfaces.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

void fillChequer(SDL_Surface* sheet, const SDL_Rect& area) {
    for (int y = 0; y < area.h; y += checkerPixels) {
        for (int x = 0; x < area.w; x += checkerPixels) {
            // Both offsets are multiples of the square size, so this is column plus row, and
            // neighbouring squares alternate.
            const bool dark = ((x + y) / checkerPixels) % 2 == 0;
            // Squares at the right and bottom edges are trimmed to the area: a 150-pixel cell ends
            // in squares 6 pixels wide.
            SDL_Rect square{area.x + x, area.y + y, std::min(checkerPixels, area.w - x), std::min(checkerPixels, area.h - y)};
            SDL_FillRect(sheet, &square, dark ? SDL_MapRGB(sheet->format, 205, 205, 212) : SDL_MapRGB(sheet->format, 240, 240, 244));
        }
    }
}

// Shrinks by averaging whole blocks of source pixels (weighted by their opacity), so that a large
// background stays readable; pictures smaller than the cell keep their size.
Surface shrinkToFit(SDL_Surface* picture, int room) {
    // The tighter side decides, which keeps the proportions: a 300x600 picture in 150 pixels of
    // room gets 0.25 and becomes 75x150.
    const float factor = std::min(1.0f, std::min(float(room) / picture->w, float(room) / picture->h));
    // A very flat or narrow picture would round to zero pixels, so each side keeps at least one.
    const int width = std::max(1, int(picture->w * factor)), height = std::max(1, int(picture->h * factor));
    Surface shrunk(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!shrunk) return nullptr;
    const auto* source = static_cast<const std::uint8_t*>(picture->pixels);
    auto* target = static_cast<std::uint8_t*>(shrunk->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Multiplying before dividing makes neighbouring blocks meet without gaps or overlap:
            // from 400 to 150 pixels, column 0 takes source columns 0 and 1, and column 1 takes 2
            // to 4.
            const int fromX = x * picture->w / width, toX = std::max(fromX + 1, (x + 1) * picture->w / width);
            const int fromY = y * picture->h / height, toY = std::max(fromY + 1, (y + 1) * picture->h / height);
            double red = 0, green = 0, blue = 0, alpha = 0;
            for (int sourceY = fromY; sourceY < toY; ++sourceY) {
                for (int sourceX = fromX; sourceX < toX; ++sourceX) {
                    // Steps by the pitch, since rows may be padded. The 4 bytes per pixel with
                    // opacity last rely on the conversion main does beforehand.
                    const std::uint8_t* pixel = source + sourceY * picture->pitch + sourceX * 4;
                    red += pixel[0] * pixel[3];
                    green += pixel[1] * pixel[3];
                    blue += pixel[2] * pixel[3];
                    alpha += pixel[3];
                }
            }
            std::uint8_t* out = target + y * shrunk->pitch + x * 4;
            const int count = (toX - fromX) * (toY - fromY);
            // Dividing by the summed opacity keeps the colour of hidden pixels out: an opaque red
            // beside a fully transparent green stays pure red, with an opacity of 127. A block
            // without any opacity becomes plain zero.
            out[0] = alpha > 0 ? std::uint8_t(red / alpha) : 0;
            out[1] = alpha > 0 ? std::uint8_t(green / alpha) : 0;
            out[2] = alpha > 0 ? std::uint8_t(blue / alpha) : 0;
            out[3] = std::uint8_t(alpha / count);
        }
    }
    return shrunk;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount < 4) {
        std::fprintf(stderr, "usage: make_contact_sheet OUTPUT.png PACK_FOLDER MANIFEST...\n");
        return exitUsage;
    }
    const std::string packFolder = arguments[2];
    std::vector<std::string> paths;
    int problems = 0;
    for (int index = 3; index < argumentCount; ++index) {
        placeholders::ManifestReading reading = placeholders::readManifest(arguments[index]);
        for (const std::string& problem : reading.problems) std::fprintf(stderr, "make_contact_sheet: %s\n", problem.c_str());
        // Problems are counted rather than fatal: the sheet is still made from the usable rows,
        // and the exit code reports them at the end.
        problems += int(reading.problems.size());
        for (const placeholders::PictureRow& row : reading.pictures) paths.push_back(row.path);
    }
    if (TTF_Init() != 0) return exitProblems;
    // A font that cannot be opened only costs the captions, hence the null checks below.
    TTF_Font* font = TTF_OpenFont(fontPath, captionPoints);
    // Rounds up, so that a part-filled last row gets its space: 17 pictures take 3 rows.
    const int rows = (int(paths.size()) + columns - 1) / columns;
    const int stride = cellPixels + captionPixels + marginPixels;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, columns * (cellPixels + marginPixels) + marginPixels,
                                                 rows * stride + marginPixels, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!sheet) return exitProblems;
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // Picture 10 lands in column 2 of row 1, at left 324 and top 196.
        const int left = marginPixels + int(index % columns) * (cellPixels + marginPixels);
        const int top = marginPixels + int(index / columns) * stride;
        // Drawn before loading, so a picture that cannot be read leaves an empty chequered cell
        // and the others keep their places.
        fillChequer(sheet.get(), SDL_Rect{left, top, cellPixels, cellPixels});
        Surface loaded(IMG_Load((packFolder + "/" + paths[index]).c_str()));
        if (!loaded) {
            std::fprintf(stderr, "make_contact_sheet: %s cannot be read\n", paths[index].c_str());
            ++problems;
            continue;
        }
        // Brings every file format to the one byte layout shrinkToFit reads.
        Surface picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
        Surface shrunk = picture ? shrinkToFit(picture.get(), cellPixels) : nullptr;
        if (!shrunk) {
            std::fprintf(stderr, "make_contact_sheet: %s cannot be converted (%s)\n", paths[index].c_str(), SDL_GetError());
            ++problems;
            continue;
        }
        SDL_Rect place{left + (cellPixels - shrunk->w) / 2, top + (cellPixels - shrunk->h) / 2, shrunk->w, shrunk->h};
        // Blending lets the chequered ground show through transparent parts instead of being
        // overwritten.
        SDL_SetSurfaceBlendMode(shrunk.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(shrunk.get(), nullptr, sheet.get(), &place);
        if (!font) continue;
        // Gives the size of the picture as built, not of its shrunken copy.
        const std::string caption = paths[index] + "  " + std::to_string(picture->w) + "x" + std::to_string(picture->h);
        Surface text(TTF_RenderUTF8_Blended_Wrapped(font, caption.c_str(), SDL_Color{40, 30, 50, 255}, cellPixels));
        if (!text) continue;
        // Long captions wrap at the cell's width, and lines beyond 30 pixels are cut off so that
        // they cannot run into the row below.
        SDL_Rect captionPlace{left, top + cellPixels + 2, text->w, std::min(text->h, captionPixels)};
        // The blit takes its size from this source part, so the cut has to be made here.
        SDL_Rect captionPart{0, 0, text->w, captionPlace.h};
        SDL_BlitSurface(text.get(), &captionPart, sheet.get(), &captionPlace);
    }
    // The font must be closed before the library shuts down.
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    if (IMG_SavePNG(sheet.get(), arguments[1]) != 0) {
        std::fprintf(stderr, "make_contact_sheet: %s cannot be written (%s)\n", arguments[1], SDL_GetError());
        return exitProblems;
    }
    std::printf("make_contact_sheet: %zu pictures in %s\n", paths.size(), arguments[1]);
    return problems == 0 ? 0 : exitProblems;
}
