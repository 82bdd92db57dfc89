/*
 * Resolves a slash-separated path by repeated descendant searches, each starting below the node
 * that the step before found.
 */
#include "script/NodePath.h"

#include <string_view>

#include "engine/scene/Node.h"

namespace script {

engine::Node* findNodeByPath(const engine::Node& root, const std::string& path) {
    const engine::Node* searchBelow = &root;
    std::string_view rest = path;
    for (;;) {
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        // A leading, trailing or doubled slash ends here: "a//b" finds `a`, then meets an empty
        // name.
        if (name.empty()) return nullptr;
        engine::Node* found = searchBelow->findDescendant(name);
        // There is no going back: if the first `a` found has no `b` below it, "a/b" fails even
        // when another `a` has one.
        if (!found || slash == std::string_view::npos) return found;
        searchBelow = found;
        rest = rest.substr(slash + 1);
    }
}

}  // namespace script
