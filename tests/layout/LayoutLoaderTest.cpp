/*
 * Loads small layout files written by the test itself and checks the node trees built from them.
 * The fixture empties the parsed-file cache, points the file lookup at a fresh temporary pack and
 * collects log lines, so a case writes its files, calls loadLayout with a name the game would use,
 * and then looks at both the tree and the log. The log matters as much as the tree: a good file
 * must leave it empty, and a bad one must still give a node and say why. Since a file is parsed
 * once per path, cases that differ in content use different file names or clear the cache.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "LayoutFixture.h"
#include "engine/nodes/LoadingBar.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

namespace {

using namespace engine;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class LayoutLoaderTest : public LayoutTest {};

// One file holds the node kinds side by side, and the empty log at the end shows that no field or
// kind was refused on the way.
TEST_F(LayoutLoaderTest, BuildsEveryKindOfNodeWithEveryField) {
    writePicture("pictures/star.png", 40, 30);
    writePicture("bar.png", 200, 20);
    // An empty object is enough for a particle file here. It is stored as click.particles.json
    // while the layout asks for click.plist, so the name has to be translated for the log to stay
    // empty.
    write("particles/click.particles.json", "{}");
    // The holder stands last in the list but has the lowest z, and the three sprites share one
    // picture so that only their rect and size members make the difference.
    write("menu.layout.json", R"({"root": {"name": "menu", "size": [960, 640], "children": [
        {"kind": "node", "name": "group", "position": [10, 20], "anchor": [0.5, 0.25], "size": [100, 50],
         "scale": [2, 3], "rotation": 45, "opacity": 128, "colour": [255, 0, 10], "visible": false,
         "z": 3, "globalZ": 7},
        {"kind": "sprite", "name": "star", "picture": "pictures/star.png", "scale": 0.5},
        {"kind": "sprite", "name": "starPart", "picture": "pictures/star.png", "rect": [10, 5, 20, 10]},
        {"kind": "sprite", "name": "sizedStar", "picture": "pictures/star.png", "size": [8, 6]},
        {"kind": "particles", "name": "burst", "file": "particles/click.plist", "position": [480, 320]},
        {"kind": "loadingBar", "name": "progress", "picture": "bar.png", "percent": 25, "size": [200, 20]},
        {"name": "holder", "z": -1, "children": [{"name": "inner"}]}
    ]}})");

    Node* menu = loadLayout("menu.csb");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name(), "menu");
    EXPECT_EQ(menu->contentSize(), (Size{960, 640}));
    ASSERT_EQ(menu->children().size(), 7u);
    // With z -1 the holder sorts before the entries left at 0, and the group with z 3 goes to the
    // end, so file order alone would fail here.
    EXPECT_EQ(menu->children().front()->name(), "holder") << "drawing order follows z";

    Node* group = menu->findChild("group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->className(), "Node");
    EXPECT_EQ(group->position(), (Vec2{10, 20}));
    EXPECT_EQ(group->anchorPoint(), (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(group->contentSize(), (Size{100, 50}));
    EXPECT_EQ(group->scaleX(), 2);
    EXPECT_EQ(group->scaleY(), 3);
    EXPECT_EQ(group->rotation(), 45);
    EXPECT_EQ(group->opacity(), 128);
    EXPECT_EQ(group->colour(), (Colour3{255, 0, 10}));
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->localZOrder(), 3);
    EXPECT_EQ(group->globalZOrder(), 7);

    // The cast gives null for a node of another class as well as for a missing one, so the
    // assertion below checks the kind and the name together.
    auto* star = dynamic_cast<Sprite*>(menu->findChild("star"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->contentSize(), (Size{40, 30})) << "a sprite takes its picture's size";
    EXPECT_EQ(star->anchorPoint(), (Vec2{0.5f, 0.5f})) << "a sprite keeps its centre anchor";
    EXPECT_EQ(star->scaleX(), 0.5f);
    EXPECT_EQ(star->scaleY(), 0.5f);

    auto* starPart = dynamic_cast<Sprite*>(menu->findChild("starPart"));
    ASSERT_NE(starPart, nullptr);
    // The rect cuts a 20 by 10 piece out of the 40 by 30 picture, and without a size member the
    // node takes the size of the piece, not of the picture.
    EXPECT_EQ(starPart->textureRect(), (Rect{10, 5, 20, 10}));
    EXPECT_EQ(starPart->contentSize(), (Size{20, 10}));

    auto* sizedStar = dynamic_cast<Sprite*>(menu->findChild("sizedStar"));
    ASSERT_NE(sizedStar, nullptr);
    // A size member changes only how large the node is: 8 by 6 on screen, while the texture rect
    // still covers the whole 40 by 30 picture.
    EXPECT_EQ(sizedStar->contentSize(), (Size{8, 6}));
    EXPECT_EQ(sizedStar->textureRect(), (Rect{0, 0, 40, 30}));

    auto* burst = dynamic_cast<ParticleSystem*>(menu->findChild("burst"));
    ASSERT_NE(burst, nullptr);
    // The system reports the name the layout gave, not the name of the file that was read for it.
    EXPECT_EQ(burst->file(), "particles/click.plist");
    EXPECT_EQ(burst->position(), (Vec2{480, 320}));

    auto* progress = dynamic_cast<LoadingBar*>(menu->findChild("progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->percent(), 25);
    EXPECT_EQ(progress->contentSize(), (Size{200, 20}));

    Node* holder = menu->findChild("holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->localZOrder(), -1);
    EXPECT_NE(holder->findChild("inner"), nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// Covers both halves of the lookup: turning a .csb name or a bare name into .layout.json, and
// trying the search path when the pack's root has no such file.
TEST_F(LayoutLoaderTest, NamesTheGameUsesAreFoundAsOurFilesThroughTheSearchPaths) {
    // The title layout exists only below this folder, so its cases fail if search paths are
    // ignored. The fixture clears the path again after the test.
    fileUtils().addSearchPath("layouts");
    write("mainMenu.layout.json", R"({"root": {"name": "fromRoot"}})");
    write("layouts/title.layout.json", R"({"root": {"name": "fromSearchPath"}})");
    struct Case {
        const char* asked;
        const char* expectedFile;
        const char* rootName;
    };
    const Case cases[] = {
        {"mainMenu.csb", "mainMenu.layout.json", "fromRoot"},
        {"title.csb", "layouts/title.layout.json", "fromSearchPath"},
        {"mainMenu.layout.json", "mainMenu.layout.json", "fromRoot"},
        {"title", "layouts/title.layout.json", "fromSearchPath"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.asked);
        EXPECT_EQ(layoutPathFor(test.asked), pack.file(test.expectedFile));
        // The result is used without a null check because loadLayout gives a node even for a file
        // it can't read.
        EXPECT_EQ(loadLayout(test.asked)->name(), test.rootName);
    }
    // An empty path is the answer for "not found", and an empty name is treated the same way
    // instead of matching the folder itself.
    EXPECT_EQ(layoutPathFor("absent.csb"), "");
    EXPECT_EQ(layoutPathFor(""), "");
}

TEST_F(LayoutLoaderTest, RootWithoutANameIsNamedAfterTheFileAsAskedFor) {
    write("plain.layout.json", R"({"root": {"children": [{"name": "only"}]}})");
    Node* root = loadLayout("plain.csb");
    // The name is the string passed in, extension included, and neither "plain" nor the name of
    // the file on disk.
    EXPECT_EQ(root->name(), "plain.csb");
    EXPECT_NE(root->findChild("only"), nullptr);
}

// An entry of kind layout lays its own members over the root of the referenced file: members it
// gives win, the rest stay as the file has them, and its children are added to the file's
// children.
TEST_F(LayoutLoaderTest, ReferencedLayoutIsBuiltInPlaceUnderTheEntrysNameAndTransform) {
    write("button.layout.json", R"({"root": {"name": "buttonRoot", "size": [80, 40], "opacity": 200,
        "children": [{"name": "label"}]}})");
    // The three entries refer to the same file with a full set of members, with only a name, and
    // with neither, which separates what comes from the entry from what comes from the file.
    write("menu.layout.json", R"({"root": {"name": "menu", "children": [
        {"kind": "layout", "name": "playBtn", "file": "button.csb", "position": [100, 200], "scale": 1.5,
         "rotation": 10, "z": 2, "children": [{"name": "extra"}]},
        {"kind": "layout", "name": "otherBtn", "file": "button.csb"},
        {"kind": "layout", "file": "button.csb"}
    ]}})");
    Node* menu = loadLayout("menu.csb");

    Node* play = menu->findChild("playBtn");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->position(), (Vec2{100, 200}));
    EXPECT_EQ(play->scaleX(), 1.5f);
    EXPECT_EQ(play->rotation(), 10);
    EXPECT_EQ(play->localZOrder(), 2);
    EXPECT_EQ(play->contentSize(), (Size{80, 40})) << "what the entry leaves out comes from the file";
    EXPECT_EQ(play->opacity(), 200);
    EXPECT_NE(play->findChild("label"), nullptr);
    EXPECT_NE(play->findChild("extra"), nullptr);

    Node* other = menu->findChild("otherBtn");
    ASSERT_NE(other, nullptr);
    // Both labels come from one parsed file, so equal pointers would mean that nodes are shared
    // between two parents.
    EXPECT_NE(other->findChild("label"), play->findChild("label")) << "each reference is a tree of its own";
    EXPECT_EQ(other->position(), (Vec2{0, 0}));
    EXPECT_NE(menu->findChild("buttonRoot"), nullptr) << "an unnamed reference keeps the file's root name";
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// Covers a cycle over two files and a file that refers to itself. The entry that would close the
// cycle still becomes a node with its own name, so code looking it up finds it, but nothing is
// built below it.
TEST_F(LayoutLoaderTest, ReferenceCycleIsStoppedWithALogLine) {
    write("first.layout.json", R"({"root": {"name": "first", "children": [
        {"kind": "layout", "name": "toSecond", "file": "second.csb"}]}})");
    write("second.layout.json", R"({"root": {"name": "second", "children": [
        {"kind": "layout", "name": "backToFirst", "file": "first.csb"}]}})");
    write("self.layout.json", R"({"root": {"name": "self", "children": [
        {"kind": "layout", "name": "again", "file": "self.csb"}]}})");

    Node* first = loadLayout("first.csb");
    Node* second = first->findChild("toSecond");
    ASSERT_NE(second, nullptr);
    Node* stopped = second->findChild("backToFirst");
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->children().empty());
    // The parts with arrows require the message to show the chain of files, first to second and
    // onwards, and not just the file where building stopped.
    EXPECT_EQ(logLinesWith({"cycle", "first.layout.json -> ", "second.layout.json -> "}), 1);

    Node* self = loadLayout("self.csb");
    ASSERT_NE(self->findChild("again"), nullptr);
    EXPECT_TRUE(self->findChild("again")->children().empty());
    EXPECT_EQ(logLinesWith({"cycle", "self.layout.json"}), 1);
    // One line per cycle and nothing else: stopping at the first repeat keeps a cycle from being
    // reported again at deeper levels.
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(LayoutLoaderTest, MissingOrBrokenFileGivesAnEmptyNodeNamedAfterItAndOneLogLine) {
    struct Case {
        const char* asked;
        const char* file;
        // No value means the file is not written at all; an empty string writes a file of zero
        // bytes, which is a different failure.
        std::optional<std::string> content;
        std::vector<std::string_view> logParts;
    };
    const Case cases[] = {
        {"missing.csb", "", std::nullopt, {"missing.csb", "missing.layout.json", "empty node"}},
        {"comma.csb", "comma.layout.json", "{\n  \"root\": {\n    \"name\": \"x\",\n  }\n}",
         {"comma.layout.json", "line 4", "empty node"}},
        {"cut.csb", "cut.layout.json", "{\"root\": {\"name\": ", {"cut.layout.json", "line 1", "empty node"}},
        {"list.csb", "list.layout.json", "[1, 2]", {"list.layout.json", "JSON object", "empty node"}},
        {"empty.csb", "empty.layout.json", "", {"empty.layout.json", "line", "empty node"}},
        {"text.csb", "text.layout.json", "plain words", {"text.layout.json", "line 1", "empty node"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.asked);
        logLines.clear();
        if (test.content) write(test.file, *test.content);
        // The second attempt shows that a failed load is reported again and still gives a usable
        // node, so the count below is two for each case.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Node* node = loadLayout(test.asked);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->name(), test.asked);
            EXPECT_TRUE(node->children().empty());
        }
        ASSERT_EQ(logLines.size(), 2u) << "one line per load";
        // Only the first attempt's line is searched; the second is covered by the count.
        for (std::string_view part : test.logParts) EXPECT_NE(logLines[0].find(part), std::string::npos) << logLines[0];
    }
}

TEST_F(LayoutLoaderTest, FieldOfAWrongTypeKeepsItsDefaultWithALogLine) {
    writePicture("star.png", 40, 30);
    struct Case {
        // JSON members pasted into the entry after its name, for example "z": 1.5 gives {"name":
        // "subject", "z": 1.5}.
        const char* members;
        // Text the log line must contain. The field z is given with its quotes, because a single
        // letter could turn up anywhere in a message.
        const char* field;
        std::function<void(Node&)> check;
    };
    // Some values have the wrong JSON type, others the right type but a bad range or length: a
    // negative size, an opacity of 300, a fraction for z, a two-part colour. A bad child is
    // dropped alone, and its good neighbour is kept.
    const Case cases[] = {
        {R"("position": "left")", "position", [](Node& node) { EXPECT_EQ(node.position(), (Vec2{0, 0})); }},
        {R"("anchor": [1])", "anchor", [](Node& node) { EXPECT_EQ(node.anchorPoint(), (Vec2{0, 0})); }},
        {R"("size": [-1, 2])", "size", [](Node& node) { EXPECT_EQ(node.contentSize(), (Size{0, 0})); }},
        {R"("scale": "big")", "scale", [](Node& node) { EXPECT_EQ(node.scaleX(), 1); }},
        {R"("rotation": true)", "rotation", [](Node& node) { EXPECT_EQ(node.rotation(), 0); }},
        {R"("opacity": 300)", "opacity", [](Node& node) { EXPECT_EQ(node.opacity(), 255); }},
        {R"("colour": [255, 0])", "colour", [](Node& node) { EXPECT_EQ(node.colour(), (Colour3{})); }},
        {R"("visible": 0)", "visible", [](Node& node) { EXPECT_TRUE(node.isVisible()); }},
        {R"("z": 1.5)", "\"z\"", [](Node& node) { EXPECT_EQ(node.localZOrder(), 0); }},
        {R"("globalZ": "top")", "globalZ", [](Node& node) { EXPECT_EQ(node.globalZOrder(), 0); }},
        {R"("children": {"name": "x"})", "children", [](Node& node) { EXPECT_TRUE(node.children().empty()); }},
        {R"("children": [3, {"name": "kept"}])", "child 0", [](Node& node) {
             ASSERT_EQ(node.children().size(), 1u);
             EXPECT_EQ(node.children()[0]->name(), "kept");
         }},
        {R"("kind": "widget")", "widget", [](Node& node) { EXPECT_EQ(node.className(), "Node"); }},
        {R"("kind": "sprite", "picture": "star.png", "rect": "all")", "rect", [](Node& node) {
             // A cast to a reference throws if the node has another class, which fails the test,
             // so no separate check of the kind is needed.
             EXPECT_EQ(dynamic_cast<Sprite&>(node).textureRect(), (Rect{0, 0, 40, 30}));
         }},
        {R"("kind": "loadingBar", "picture": "star.png", "percent": "half")", "percent", [](Node& node) {
             EXPECT_EQ(dynamic_cast<LoadingBar&>(node).percent(), 0);
         }},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.members);
        logLines.clear();
        // Each case needs a new file name: under a repeated one the cache would return the first
        // case's content.
        std::string file = "field" + std::to_string(index++) + ".layout.json";
        write(file, std::string(R"({"root": {"children": [{"name": "subject", )") + test.members +
                        "}]}}");
        Node* root = loadLayout(file);
        Node* subject = root->findChild("subject");
        ASSERT_NE(subject, nullptr);
        test.check(*subject);
        // Exactly one line is required, and the test stops here otherwise, since the next check
        // reads the first element.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logLinesWith({file, "subject", test.field}), 1) << logLines[0];
    }
}

TEST_F(LayoutLoaderTest, FileIsParsedOnceButEachLoadBuildsANewTree) {
    write("once.layout.json", R"({"root": {"name": "once", "position": [1, 2]}})");
    Node* first = loadLayout("once.csb");
    // Moving the first tree's node proves that the second load starts from the parsed file again
    // and not from a node already handed out.
    first->setPosition(50, 60);
    // The changed file must go unnoticed until the cache is cleared; the second load still gives
    // the old name and position.
    write("once.layout.json", R"({"root": {"name": "changed", "position": [3, 4]}})");

    Node* second = loadLayout("once.csb");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name(), "once");
    EXPECT_EQ(second->position(), (Vec2{1, 2}));

    clearLayoutCache();
    EXPECT_EQ(loadLayout("once.csb")->name(), "changed");
}

}  // namespace
