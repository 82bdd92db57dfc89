#pragma once

#include <map>
#include <string>

#include "desktop/HostCards.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace desktop {

/// Draws the host's cards over the game with SDL: the banner strip, the interstitial card with its
/// close button, the video card with its countdown, the photo notice and the front end's write
/// problem. Text is set in DejaVu
/// Sans; without that font the cards are drawn without text.
class HostOverlay {
public:
    /// Draws onto `renderer`, which must outlive this object (not owned).
    explicit HostOverlay(SDL_Renderer* renderer);
    /// Frees the font and the text pictures.
    ~HostOverlay();
    /// Not copyable: it owns SDL objects.
    HostOverlay(const HostOverlay&) = delete;
    /// Not copyable: it owns SDL objects.
    HostOverlay& operator=(const HostOverlay&) = delete;

    /// Draws `cards` over what the renderer holds.
    void draw(const HostCards& cards);

    /// Where the font is looked for.
    static constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    struct Colour {
        unsigned char red, green, blue, alpha;
    };
    void fill(const PixelBox& box, Colour colour);
    void outline(const PixelBox& box, Colour colour);
    /// Writes `text` centred in `box`, in white.
    void write(const std::string& text, const PixelBox& box);
    SDL_Texture* textPicture(const std::string& text, int& width, int& height);
    void dropTextPictures();

    void drawBanner(const HostCards& cards, int width, int height);
    void drawInterstitial(int width, int height);
    void drawVideo(const HostCards& cards, int width, int height);
    /// The notice of the photo saved as the file `photo`.
    void drawSavedNotice(const std::string& photo, int width, int height);
    /// Whether `text` set in the font is at most `width` pixels wide.
    bool fitsIn(const std::string& text, int width);
    void drawNotice(const std::string& text, Colour colour, const PixelBox& box);

    static constexpr Colour savedColour{20, 110, 60, 230};
    static constexpr Colour problemColour{150, 30, 30, 235};

    struct TextPicture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    SDL_Renderer* renderer_;
    bool startedFonts_ = false;
    TTF_Font* font_ = nullptr;
    std::map<std::string, TextPicture> textPictures_;
};

}  // namespace desktop
