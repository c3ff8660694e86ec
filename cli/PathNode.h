// Printed paths kept as one name per level. A deep tree then costs memory by
// its depth, not by its depth times the length of its paths: the path of a
// file is built from the names only when a line needs it.
#pragma once

#include <memory>
#include <string>

struct PathNode {
    PathNode(std::shared_ptr<const PathNode> parent, std::string name)
        : parent(std::move(parent)), name(std::move(name)) {}
    PathNode(const PathNode&) = delete;
    PathNode& operator=(const PathNode&) = delete;
    // Lets go of the chain above it link by link: dropping the last holder of
    // a chain 20,000 folders deep must not recurse 20,000 times.
    ~PathNode();

    // Null for a path given on the command line, which `name` then holds as given.
    std::shared_ptr<const PathNode> parent;
    std::string name;
};

// The names from the top down, joined with one slash between them.
std::string PathOf(const PathNode& node);
