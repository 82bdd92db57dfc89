// The hair salon played through in the simulator: five tools, the germs, four styles, the make-up.
#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

// Follows the salon from its entry to the make-up scene, mixing timeline events with node lines
// that show how far a picture has come. The foam is at opacity 150 at 9.533 and at 255 by 12.233,
// one frame after the completion sound, so both the rubbing and its end are pinned down. In a node
// line box is in the parent's coordinates and world on the screen: foam, waterDrops, cover and
// nHair all differ by the same 480 and 445, as in -120 to 360 and -20 to 425. A picture hung on
// another parent would break that.
const Session hairSalon{
    "hairSalon",
    "hair_salon.script",
    {"--start", "GamePlaySceneHairSalon"},
    {
        R"({"t":0.000,"ev":"scene","class":"GamePlaySceneHairSalon"})",
        R"({"t":1.033,"ev":"anim","node":"btns","name":"coming","loop":false})",
        R"({"t":2.433,"ev":"anim","node":"btns","name":"ani1","loop":true})",
        R"({"t":3.033,"ev":"anim","node":"hairSalon","name":"shampoCome","loop":false})",
        R"({"t":4.533,"ev":"pause","node":"hairSalon","frame":70})",
        R"({"t":4.533,"ev":"anim","node":"indication","name":"handArrowMove1","loop":true})",
        R"({"t":9.533,"ev":"node","name":"foam","visible":true,"opacity":150,"scale":[1.0,1.0],"pos":[0.0,30.0],"box":[-120.0,-20.0,240.0,100.0],"world":[360.0,425.0,240.0,100.0],"picture":"salon_foam.png","frame":null})",
        R"({"t":12.200,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
        R"({"t":12.233,"ev":"node","name":"foam","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,30.0],"box":[-120.0,-20.0,240.0,100.0],"world":[360.0,425.0,240.0,100.0],"picture":"salon_foam.png","frame":null})",
        R"({"t":16.100,"ev":"anim","node":"btns","name":"ani3","loop":true})",
        R"({"t":18.267,"ev":"pause","node":"hairSalon","frame":170})",
        R"({"t":26.467,"ev":"node","name":"waterDrops","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,-10.0],"box":[-110.0,-85.0,220.0,150.0],"world":[370.0,360.0,220.0,150.0],"picture":"salon_water_drops.png","frame":null})",
        R"({"t":30.233,"ev":"anim","node":"btns","name":"ani2","loop":true})",
        R"({"t":32.500,"ev":"pause","node":"hairSalon","frame":270})",
        R"({"t":40.733,"ev":"anim","node":"girl","name":"express","loop":false})",
        R"({"t":43.733,"ev":"anim","node":"btns","name":"ani4","loop":true})",
        R"({"t":45.900,"ev":"pause","node":"hairSalon","frame":370})",
        R"({"t":50.233,"ev":"effect","file":"sounds/completion.mp3","loop":false})",
        R"({"t":54.033,"ev":"anim","node":"btns","name":"ani5","loop":true})",
        R"({"t":54.767,"ev":"pause","node":"btns","frame":0})",
        R"({"t":56.300,"ev":"effect","file":"sounds/hairStyle/germ-killed.mp3","loop":false})",
        R"({"t":56.300,"ev":"pause","node":"hairSalon","frame":470})",
        R"({"t":61.333,"ev":"node","name":"cover","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,0.0],"box":[-105.0,-60.0,210.0,120.0],"world":[375.0,385.0,210.0,120.0],"picture":"salon_hair_combed.png","frame":null})",
        R"({"t":65.100,"ev":"anim","node":"hairSalon","name":"germsScreenCome","loop":false})",
        R"({"t":66.100,"ev":"anim","node":"germs","name":"ani1","loop":true})",
        R"({"t":66.333,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (1).mp3","loop":false})",
        R"({"t":66.367,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (2).mp3","loop":false})",
        R"({"t":66.400,"ev":"effect","file":"sounds/hairStyle/germ-killed-2 (1).mp3","loop":false})",
        R"({"t":66.433,"ev":"effect","file":"sounds/hairStyle/germ-killed.mp3","loop":false})",
        R"({"t":66.467,"ev":"anim","node":"hairSalon","name":"germScreenGo","loop":false})",
        R"({"t":67.433,"ev":"anim","node":"btns1","name":"coming","loop":false})",
        R"({"t":69.467,"ev":"anim","node":"hairSalon","name":"gridCome","loop":false})",
        R"({"t":70.500,"ev":"effect","file":"applyItem.mp3","loop":false})",
        R"({"t":70.500,"ev":"store","key":"touchState","value":false})",
        R"({"t":71.700,"ev":"store","key":"touchState","value":true})",
        R"({"t":77.167,"ev":"node","name":"next","visible":true,"opacity":255,"scale":[0.0,0.0],"pos":[900.0,560.0],"box":[900.0,560.0,0.0,0.0],"world":[900.0,560.0,0.0,0.0],"picture":"next_btn.png","frame":null})",
        R"({"t":78.200,"ev":"effect","file":"applyItem.mp3","loop":false})",
        R"({"t":79.733,"ev":"node","name":"nHair","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[0.0,5.0],"box":[-115.0,-70.0,230.0,150.0],"world":[365.0,375.0,230.0,150.0],"picture":"hairs/d_4_1.png","frame":null})",
        R"({"t":79.733,"ev":"node","name":"next","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[900.0,560.0],"box":[860.0,520.0,80.0,80.0],"world":[860.0,520.0,80.0,80.0],"picture":"next_btn.png","frame":null})",
        R"({"t":79.733,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobInterstitial\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"})",
        R"({"t":79.733,"ev":"scene","class":"GamePlaySceneMakeUp"})",
        R"({"t":80.767,"ev":"running","class":"GamePlaySceneMakeUp"})",
    }};

// The order of the lines matters as much as their content. The button animations run ani1, ani3,
// ani2, ani4, ani5, so they must not be sorted by number, while the pauses of hairSalon rise
// evenly from frame 70 to 470 in steps of 100. The four germ sounds come one frame apart, from
// 66.333 to 66.433, and the germ screen leaves one frame later. The next button is listed twice,
// at scale 0.0 at 77.167 and at 1.0 at 79.733, the moment the make-up scene is entered; the first
// line shows that it has not appeared yet after the earlier styles.
TEST(HairSalonSessionTest, TheSalonPlaysFromTheShampooToTheMakeUp) { sessions::test::checkSession(hairSalon); }

}  // namespace
