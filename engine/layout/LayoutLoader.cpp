/*
 * Turns a layout name into a node tree. The name is mapped to a path in the pack, the parsed file
 * comes from a process-wide cache or is read and parsed, and a builder then makes, sets up and
 * joins one node per entry. An entry that refers to another layout goes back through the same
 * lookup, so nested layouts share the cache and the list of files being built. The cache is a
 * plain map without a lock, so calls must not overlap on several threads.
 */
#include "engine/layout/LayoutLoader.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutFile.h"
#include "engine/nodes/LoadingBar.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

/// How the game names layouts, and how our files are named.
constexpr std::string_view gameLayoutEnding = ".csb";
constexpr std::string_view layoutFileEnding = ".layout.json";

// Parsed files by full path, unusable ones included. The map is never deleted, so it can still be
// used while static objects are destroyed at exit.
std::map<std::string, std::shared_ptr<const LayoutFile>>& parsedFiles() {
    static auto* files = new std::map<std::string, std::shared_ptr<const LayoutFile>>;
    return *files;
}

// Strips at most one known ending, then adds the pack's own: "a.csb", "a.layout.json" and "a" all
// give "a.layout.json", while "a.png" gives "a.png.layout.json".
std::string packFileName(const std::string& file) {
    std::string_view stem(file);
    for (std::string_view ending : {gameLayoutEnding, layoutFileEnding}) {
        if (stem.ends_with(ending)) {
            stem.remove_suffix(ending.size());
            break;
        }
    }
    return std::string(stem) + std::string(layoutFileEnding);
}

// A failed read becomes an unusable file, so that it is cached and reported the same way as a
// parse error.
std::shared_ptr<const LayoutFile> readLayoutFile(const std::string& path) {
    std::optional<std::string> text = FileUtils::readFile(path);
    if (!text) return unusableLayoutFile(path, "the file cannot be read");
    return parseLayoutFile(*text, path);
}

/// Builds one tree, keeping the files being built so that a file that refers back to one of
/// them is caught instead of being built for ever.
class LayoutBuilder {
public:
    /// The tree of a layout name; an empty node named after it when the file is missing, broken
    /// or already being built.
    Node* loadFile(const std::string& name) {
        std::shared_ptr<const LayoutFile> file = layoutFileFor(name);
        if (!file) {
            logWarning("layout \"%s\": no file %s in the pack; using an empty node", name.c_str(),
                       packFileName(name).c_str());
            return emptyNode(name);
        }
        if (!file->isUsable()) {
            logWarning("layout %s: %s; using an empty node", file->path.c_str(), file->error.c_str());
            return emptyNode(name);
        }
        // Compared by full path, so two spellings of one layout's name count as the same file.
        if (std::find(inProgress_.begin(), inProgress_.end(), file->path) != inProgress_.end()) {
            logWarning("layout %s: reference cycle %s; the reference is left empty", file->path.c_str(),
                       cycleThrough(file->path).c_str());
            return emptyNode(name);
        }
        // Listed only while its own tree is built: a layout may be used twice side by side, and
        // only a reference to an enclosing one is a cycle.
        inProgress_.push_back(file->path);
        Node* root = build(file->root);
        inProgress_.pop_back();
        if (!file->root.name) root->setName(name);
        return root;
    }

private:
    /// "a -> b -> a" for a file already being built.
    std::string cycleThrough(const std::string& path) const {
        // Starts at the repeated file, leaving out what led to it: with a, b and c being built and
        // b referred to again, the text is "b -> c -> b".
        std::string cycle;
        auto first = std::find(inProgress_.begin(), inProgress_.end(), path);
        for (auto step = first; step != inProgress_.end(); ++step) cycle += *step + " -> ";
        return cycle + path;
    }

    static Node* emptyNode(const std::string& name) {
        Node* node = Node::make();
        node->setName(name);
        return node;
    }

    Node* build(const LayoutNodeData& data) {
        Node* node = make(data);
        // A factory that gives null is replaced by a plain node, so that the entry's fields and
        // children still have a node to go to.
        if (!node) node = Node::make();
        // For a reference, the node is the other file's finished root: the fields set here
        // override that root's own, and the children below come after those it already has.
        apply(data, *node);
        for (const LayoutNodeData& child : data.children) node->addChild(build(child));
        return node;
    }

    Node* make(const LayoutNodeData& data) {
        bool hasFile = !data.file.empty();
        switch (data.kind) {
            case LayoutNodeKind::plain: return Node::make();
            case LayoutNodeKind::sprite:
                if (!hasFile) return Node::make<Sprite>();
                return data.pictureRect ? Sprite::make(data.file, *data.pictureRect) : Sprite::make(data.file);
            case LayoutNodeKind::particles:
                return hasFile ? ParticleSystem::make(data.file) : Node::make<ParticleSystem>();
            case LayoutNodeKind::loadingBar:
                return hasFile ? LoadingBar::make(data.file, data.percent) : Node::make<LoadingBar>();
            case LayoutNodeKind::layout: return hasFile ? loadFile(data.file) : Node::make();
        }
        // Reached only by a kind outside the enumeration; `build` then uses a plain node.
        return nullptr;
    }

    // Runs after the node is made, so a size or anchor given in the file replaces the one its
    // class or picture set.
    static void apply(const LayoutNodeData& data, Node& node) {
        if (data.name) node.setName(*data.name);
        if (data.position) node.setPosition(*data.position);
        if (data.anchor) node.setAnchorPoint(*data.anchor);
        if (data.size) node.setContentSize(*data.size);
        if (data.scale) node.setScale(data.scale->x, data.scale->y);
        if (data.rotation) node.setRotation(*data.rotation);
        if (data.opacity) node.setOpacity(*data.opacity);
        if (data.colour) node.setColour(*data.colour);
        if (data.visible) node.setVisible(*data.visible);
        if (data.localZOrder) node.setLocalZOrder(*data.localZOrder);
        if (data.globalZOrder) node.setGlobalZOrder(*data.globalZOrder);
    }

    // Full paths of the files being built, outermost first.
    std::vector<std::string> inProgress_;
};

}  // namespace

std::string layoutPathFor(const std::string& file) {
    // Without this check an empty name would be looked up as a file called just ".layout.json".
    if (file.empty()) return "";
    return fileUtils().fullPathFor(packFileName(file));
}

// A name without a path is not cached, so it is looked up again on the next call.
std::shared_ptr<const LayoutFile> layoutFileFor(const std::string& file) {
    std::string path = layoutPathFor(file);
    if (path.empty()) return nullptr;
    auto& files = parsedFiles();
    auto known = files.find(path);
    if (known != files.end()) return known->second;
    std::shared_ptr<const LayoutFile> parsed = readLayoutFile(path);
    files.emplace(path, parsed);
    return parsed;
}

// Drops only the map's references: whoever still holds a parsed file keeps it.
void clearLayoutCache() { parsedFiles().clear(); }

Node* loadLayout(const std::string& file) { return LayoutBuilder().loadFile(file); }

}  // namespace engine
