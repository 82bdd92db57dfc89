#pragma once

#include <memory>
#include <string>

namespace engine {

class Node;
struct LayoutFile;

/// Builds the node tree of a layout file. The game names layouts as "mainMenu.csb"; the loader
/// maps the name to our JSON file in the pack ("mainMenu.layout.json"). Pictures, particle files and
/// other layouts the file refers to are loaded in place. A missing or broken file gives an empty
/// node (logged), never null. The root node is named as the file's root entry names it, or after
/// the file as asked for ("mainMenu.csb"). Each call builds a new tree, in the autorelease pool
/// until it is added.
Node* loadLayout(const std::string& file);

/// The pack file a layout name maps to ("" when none is found): a ".csb" or ".layout.json" ending
/// (or none) becomes ".layout.json", looked up through the file finder's root and search paths.
std::string layoutPathFor(const std::string& file);

/// The parsed layout file for a layout name, read once per process and shared; null when no file
/// is found. A file that cannot be parsed is kept too, as unusable with its reason.
std::shared_ptr<const LayoutFile> layoutFileFor(const std::string& file);

/// Forgets every parsed layout file (for tests that rewrite a file in place).
void clearLayoutCache();

}  // namespace engine
