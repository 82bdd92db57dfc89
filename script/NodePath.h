#pragma once

#include <string>

namespace engine {
class Node;
}

namespace script {

/// The node at `path` below `root`: a name searched depth first, children in drawing order;
/// "a/b/c" narrows the search step by step. Null when there is none or a step's name is empty.
engine::Node* findNodeByPath(const engine::Node& root, const std::string& path);

}  // namespace script
