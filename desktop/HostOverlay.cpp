/*
 * Draws the host's cards over what the renderer already holds, as filled boxes with centred text.
 * The order of the calls in draw is the stacking order, from the banner at the bottom to the video
 * on top. Text ends up in write, which takes its texture from a small cache keyed by the text
 * itself. Without a font the boxes are still drawn and only the text is left out.
 */
#include "desktop/HostOverlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <optional>

#include "engine/base/Log.h"

namespace desktop {
namespace {

constexpr int fontPoints = 22;
/// Text pictures kept; the countdown makes a few new ones a video, so the cache stays small.
constexpr std::size_t keptTextPictures = 32;
constexpr int outlineWidth = 2;
constexpr const char* noticeText = "Photo saved to the gallery";

}  // namespace

HostOverlay::HostOverlay(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            engine::logWarning("host overlay: fonts unavailable (%s): cards without text", TTF_GetError());
            return;
        }
        // Remembers that SDL_ttf was started here, so that the destructor does not stop it for
        // someone who had started it earlier.
        startedFonts_ = true;
    }
    font_ = TTF_OpenFont(fontPath, fontPoints);
    if (!font_) engine::logWarning("host overlay: font %s missing (%s): cards without text", fontPath, TTF_GetError());
}

// The textures go while the renderer still exists, and the font is closed before SDL_ttf stops,
// since it cannot be closed afterwards.
HostOverlay::~HostOverlay() {
    dropTextPictures();
    if (font_) TTF_CloseFont(font_);
    if (startedFonts_) TTF_Quit();
}

void HostOverlay::dropTextPictures() {
    for (auto& [text, picture] : textPictures_) SDL_DestroyTexture(picture.texture);
    textPictures_.clear();
}

void HostOverlay::draw(const HostCards& cards) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
    // Without blending, the translucent fills that dim the game would cover it completely.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawBanner(cards, width, height);
    if (std::optional<std::string> photo = cards.photoNotice()) drawSavedNotice(*photo, width, height);
    if (std::optional<std::string> problem = cards.photoProblemNotice())
        drawNotice("Photo not saved: " + *problem, problemColour, HostCards::noticeBox(width, height));
    if (!cards.writeProblem().empty())
        drawNotice(cards.writeProblem(), problemColour, HostCards::writeProblemBox(width, height));
    // A video is the newest thing the host puts up: over an interstitial still waiting to be closed.
    if (cards.interstitialOpen()) drawInterstitial(width, height);
    if (cards.videoShown()) drawVideo(cards, width, height);
}

void HostOverlay::drawBanner(const HostCards& cards, int width, int height) {
    PixelBox banner = cards.bannerBox(width, height);
    // The box of a banner that is not shown is empty, so this covers that case as well.
    if (banner.height <= 0) return;
    fill(banner, {40, 40, 48, 255});
    outline(banner, {250, 200, 60, 255});
    write("Banner", banner);
}

void HostOverlay::drawInterstitial(int width, int height) {
    // The whole game is dimmed: the card is the host's, on top of everything.
    fill({0, 0, width, height}, {0, 0, 0, 160});
    PixelBox card = HostCards::interstitialBox(width, height);
    fill(card, {55, 55, 65, 255});
    outline(card, {200, 200, 210, 255});
    // The band takes the card's top third, inside the outline. For a card of 672 x 448 at (144,
    // 96) it is 668 x 149 at (146, 98).
    PixelBox band{card.x + outlineWidth, card.y + outlineWidth, card.width - 2 * outlineWidth, card.height / 3};
    fill(band, {70, 120, 200, 255});
    write("Advertisement", band);
    write("Click X to close", {card.x, card.y + card.height / 3, card.width, card.height * 2 / 3});
    PixelBox close = HostCards::closeButtonBox(width, height);
    fill(close, {200, 60, 60, 255});
    write("X", close);
}

void HostOverlay::drawVideo(const HostCards& cards, int width, int height) {
    fill({0, 0, width, height}, {0, 0, 0, 200});
    PixelBox card = HostCards::videoBox(width, height);
    fill(card, {30, 30, 60, 255});
    outline(card, {120, 160, 255, 255});
    // The text changes only with the whole second, so the frames in between reuse one cached
    // picture.
    write("Video " + std::to_string(cards.videoCountdown()) + "\u2026", card);
}

void HostOverlay::drawSavedNotice(const std::string& photo, int width, int height) {
    PixelBox notice = HostCards::noticeBox(width, height);
    // The whole path tells where to look; a narrow window gets the file's name alone.
    const std::string saved = std::string(noticeText) + ": ";
    std::string text = saved + photo;
    if (!fitsIn(text, notice.width)) text = saved + std::filesystem::path(photo).filename().string();
    drawNotice(text, savedColour, notice);
}

// False as well without a font or when measuring fails; drawSavedNotice then falls back to the
// file's name, which is not measured again.
bool HostOverlay::fitsIn(const std::string& text, int width) {
    int textWidth = 0, textHeight = 0;
    return font_ && TTF_SizeUTF8(font_, text.c_str(), &textWidth, &textHeight) == 0 && textWidth <= width;
}

void HostOverlay::drawNotice(const std::string& text, Colour colour, const PixelBox& box) {
    fill(box, colour);
    write(text, box);
}

void HostOverlay::fill(const PixelBox& box, Colour colour) {
    SDL_SetRenderDrawColor(renderer_, colour.red, colour.green, colour.blue, colour.alpha);
    SDL_Rect rectangle{box.x, box.y, box.width, box.height};
    SDL_RenderFillRect(renderer_, &rectangle);
}

void HostOverlay::outline(const PixelBox& box, Colour colour) {
    SDL_SetRenderDrawColor(renderer_, colour.red, colour.green, colour.blue, colour.alpha);
    for (int inset = 0; inset < outlineWidth; ++inset) {
        // Each pass draws a one-pixel frame one pixel further in, so the outline never leaves the
        // box.
        SDL_Rect rectangle{box.x + inset, box.y + inset, box.width - 2 * inset, box.height - 2 * inset};
        SDL_RenderDrawRect(renderer_, &rectangle);
    }
}

SDL_Texture* HostOverlay::textPicture(const std::string& text, int& width, int& height) {
    auto found = textPictures_.find(text);
    if (found == textPictures_.end()) {
        // A full cache is emptied as a whole, and texts still on screen are rendered again at
        // their next draw. A returned texture is therefore good only until a later call empties
        // the cache; write copies it at once.
        if (textPictures_.size() >= keptTextPictures) dropTextPictures();
        TextPicture picture;
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            picture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            picture.width = surface->w;
            picture.height = surface->h;
            // The texture has its own copy of the pixels, so the surface can go once its size is
            // read.
            SDL_FreeSurface(surface);
        }
        // A text that could not be rendered is stored too, so it is not tried again until the
        // cache is emptied.
        found = textPictures_.emplace(text, picture).first;
    }
    width = found->second.width;
    height = found->second.height;
    return found->second.texture;
}

void HostOverlay::write(const std::string& text, const PixelBox& box) {
    if (!font_ || text.empty()) return;
    int width = 0, height = 0;
    SDL_Texture* picture = textPicture(text, width, height);
    if (!picture) return;
    // Text larger than its box is neither scaled nor clipped here but hangs over evenly: 300
    // pixels of text in a box 200 wide at x = 100 start at 50.
    SDL_Rect place{box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
    SDL_RenderCopy(renderer_, picture, nullptr, &place);
}

}  // namespace desktop
