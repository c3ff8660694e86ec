// Building printed paths from their names.
#include "cli/PathNode.h"

#include <vector>

PathNode::~PathNode() {
    std::shared_ptr<const PathNode> next = std::move(parent);
    // A node held by nobody else is taken apart here, its own parent moved out
    // first, so that its destructor finds nothing left to drop. No other
    // thread can take a new hold on a node that only this chain holds.
    while (next && next.use_count() == 1) {
        auto& above = const_cast<PathNode&>(*next).parent;
        next = std::move(above);
    }
}

std::string PathOf(const PathNode& node) {
    std::vector<const PathNode*> chain;
    size_t size = 0;
    for (const PathNode* at = &node; at; at = at->parent.get()) {
        chain.push_back(at);
        size += at->name.size() + 1;
    }
    std::string path;
    path.reserve(size);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (at != chain.rbegin() && (path.empty() || path.back() != '/')) path += '/';
        path += (*at)->name;
    }
    return path;
}
