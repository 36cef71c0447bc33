// The bounded, non-recursive walk of a level document.
#include "levels/LevelXmlWalk.h"

#include "core/LogOnce.h"

namespace corvx {

bool LevelXmlWalk::VisitElements(const pugi::xml_node& start, std::string_view file,
                                 const std::function<void(const pugi::xml_node&)>& visit,
                                 std::size_t maxDepth) {
    if (!start || start.type() != pugi::node_element || maxDepth == 0) return !start;
    bool complete = true;
    auto refuse = [&] {
        if (complete) {
            // A level is walked at each load and reload: the same file is said once (the record is this
            // thread's, since whole packs are walked on pool threads).
            thread_local LogOnce::Record told;
            const LogOnce::Scope once(told, file);
            Log::Write(*Log::For(LevelXmlWalkLog::Category), LevelXmlWalkLog::TooDeep,
                       EscapeForLog(file.empty() ? std::string_view("(unnamed)") : file), maxDepth);
        }
        complete = false;
    };
    auto firstElement = [](pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    };

    // Pre-order over the tree using the parent links, so the walk keeps no stack of its own.
    pugi::xml_node node = start;
    std::size_t depth = 1;
    while (node) {
        visit(node);
        pugi::xml_node child = firstElement(node.first_child());
        if (child && depth >= maxDepth) {
            refuse();
            child = pugi::xml_node();
        }
        if (child) {
            node = child;
            ++depth;
            continue;
        }
        // Up until a node with a next element sibling, never above the start.
        while (node != start) {
            pugi::xml_node next = firstElement(node.next_sibling());
            if (next) {
                node = next;
                break;
            }
            node = node.parent();
            --depth;
        }
        if (node == start) break;
    }
    return complete;
}

}  // namespace corvx
