// The make-up played by kestrova-sim: a colour of each rubbed category (one completed from 0, one
// left unfinished whose progress the next one finishes), pages turned both ways, lenses and
// earrings flown on with a tap during the flight ignored, then next to the dress-up.
#include "tests/sessions/SessionCheck.h"

namespace {

// Plays the make-up twice: once through all its categories to the dress-up, and once with a photo
// taken while the panel is still arriving. The first session reads progress from opacities, where
// rect holds the running amount and the painted picture shows it. The lips are at 120 at 6.233; at
// 10.567 rect has 250, and one frame later the picture jumps to 255 and rect returns to 0. The
// sessions are separate runs, each started directly in the make-up scene, so neither depends on
// what the other did.
const sessions::test::Session makeUp{
    "make_up",
    "make_up.script",
    {"--start", "GamePlaySceneMakeUp"},
    {
        R"({"t":1.567,"ev":"node","name":"makeUp/grid","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[0.0,0.0,0.0,0.0],"world":[0.0,0.0,0.0,0.0],"picture":null,"frame":null})",
        R"({"t":2.200,"ev":"node","name":"lipStick","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[656.64,250.68],"box":[633.64,245.48,46.0,130.0],"world":[633.64,245.48,46.0,130.0],"picture":"makeUp/item_0/small_0/10.png","frame":null})",
        R"({"t":6.233,"ev":"node","name":"lip_0","visible":true,"opacity":120,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-37.0,-14.0,74.0,28.0],"world":[403.0,291.0,74.0,28.0],"picture":"makeUp/item_0/10.png","frame":null})",
        R"({"t":10.567,"ev":"node","name":"rect","visible":true,"opacity":250,"scale":[1.0,1.0],"pos":[440.0,370.0],"box":[330.0,245.0,220.0,250.0],"world":[330.0,245.0,220.0,250.0],"picture":null,"frame":null})",
        R"({"t":10.600,"ev":"node","name":"lip_0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-37.0,-14.0,74.0,28.0],"world":[403.0,291.0,74.0,28.0],"picture":"makeUp/item_0/10.png","frame":null})",
        R"({"t":10.600,"ev":"node","name":"rect","visible":true,"opacity":0,"scale":[1.0,1.0],"pos":[440.0,370.0],"box":[330.0,245.0,220.0,250.0],"world":[330.0,245.0,220.0,250.0],"picture":null,"frame":null})",
        R"({"t":15.633,"ev":"node","name":"blush","visible":true,"opacity":100,"scale":[1.0,1.0],"pos":[0.0,-30.0],"box":[-100.0,-48.0,200.0,36.0],"world":[340.0,332.0,200.0,36.0],"picture":"makeUp/item_1/9.png","frame":null})",
        R"({"t":15.633,"ev":"node","name":"rect","visible":true,"opacity":100,"scale":[1.0,1.0],"pos":[440.0,370.0],"box":[330.0,245.0,220.0,250.0],"world":[330.0,245.0,220.0,250.0],"picture":null,"frame":null})",
        R"({"t":16.333,"ev":"node","name":"eyeShade","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[668.02,349.59],"box":[643.02,344.79,50.0,120.0],"world":[643.02,344.79,50.0,120.0],"picture":"makeUp/item_2/small_0/0.png","frame":null})",
        R"({"t":16.333,"ev":"node","name":"blink","visible":false,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-65.0,-20.0,130.0,40.0],"world":[375.0,395.0,130.0,40.0],"picture":"makeUp/item_2/eyeClose/0.png","frame":null})",
        R"({"t":21.367,"ev":"node","name":"cover","visible":true,"opacity":150,"scale":[1.0,1.0],"pos":[0.0,22.0],"box":[-65.0,7.0,130.0,30.0],"world":[375.0,422.0,130.0,30.0],"picture":"makeUp/item_2/0.png","frame":null})",
        R"({"t":21.400,"ev":"node","name":"cover","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,22.0],"box":[-65.0,7.0,130.0,30.0],"world":[375.0,422.0,130.0,30.0],"picture":"makeUp/item_2/0.png","frame":null})",
        R"({"t":21.400,"ev":"node","name":"rect","visible":true,"opacity":0,"scale":[1.0,1.0],"pos":[440.0,370.0],"box":[330.0,245.0,220.0,250.0],"world":[330.0,245.0,220.0,250.0],"picture":null,"frame":null})",
        R"({"t":22.067,"ev":"node","name":"makeUp/grid","visible":false,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[0.0,0.0,0.0,0.0],"world":[0.0,0.0,0.0,0.0],"picture":null,"frame":null})",
        R"({"t":23.567,"ev":"node","name":"lens","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-50.0,-15.0,100.0,30.0],"world":[390.0,400.0,100.0,30.0],"picture":"makeUp/item_3/2.png","frame":null})",
        R"({"t":25.133,"ev":"node","name":"earing_0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[-112.0,-56.0],"box":[-125.0,-77.0,26.0,42.0],"world":[315.0,303.0,26.0,42.0],"picture":"makeUp/item_4/0.png","frame":null})",
        R"({"t":25.133,"ev":"node","name":"earing_1","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[112.0,-56.0],"box":[99.0,-77.0,26.0,42.0],"world":[539.0,303.0,26.0,42.0],"picture":"makeUp/item_4/0.png","frame":null})",
        R"({"t":25.133,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"})",
        R"({"t":25.133,"ev":"effects","op":"stop"})",
        R"({"t":25.133,"ev":"scene","class":"GamePlaySceneDressUp"})",
        R"({"t":26.167,"ev":"running","class":"GamePlaySceneDressUp"})",
    }};

// Without the timeline going on after the picture, the buttons would stay where the photo caught them.
const sessions::test::Session photoInIntro{
    "make_up_photo_in_intro",
    "make_up_photo_in_intro.script",
    {"--start", "GamePlaySceneMakeUp"},
    {
        R"({"t":0.700,"ev":"pause","node":"makeUp","frame":10})",
        R"({"t":0.733,"ev":"capture","file":"GalleryImageName.png","ok":true})",
        R"({"t":1.733,"ev":"node","name":"btn0","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[62.0,575.0],)"
        R"("box":[20.0,533.0,84.0,84.0],"world":[20.0,449.719,84.0,70.875],"picture":"makeUp/btn_0.png","frame":null})",
    }};

// The carried-over progress is the part that is easy to break. The blush is left at 100 with rect
// at 100 too, and at 21.367 the eye shade's cover stands at only 150. Together they make 250, the
// amount rect showed just before the lips were completed, and one frame later the cover is at 255
// and rect at 0. If rect were cleared on a change of category, the cover would still be unfinished
// at 21.400. The earrings must arrive as a pair, mirrored at -112 and 112.
TEST(MakeUpSessionTest, TheMakeUpPlaysThroughItsFiveCategoriesToTheDressUp) { sessions::test::checkSession(makeUp); }

// The photo stops the timeline at frame 10 at 0.700 and the capture follows one frame later, so
// btn0 is looked at a full second after that, at 1.733, when it must rest at 62, 575. Its world
// box shows the scene squeezed in height by 0.84375: 533 becomes 449.719 and 84 becomes 70.875,
// while x and width stay as they are. The node line is written as two adjacent literals that C++
// joins into one; a comma between them would turn it into two expected lines, neither of which is
// whole.
TEST(MakeUpSessionTest, APhotoDuringTheIntroLetsTheCategoryPanelArrive) { sessions::test::checkSession(photoInIntro); }

}  // namespace
