/*
 * Walks the tree in document order with one cursor and a level counter, so deep input costs no
 * call stack.
 */
#include "WBXMLDepth.h"

namespace WBXMLDepth {

pugi::xml_node firstElementDeeperThan(const pugi::xml_node& node, int maximumDepth)
{
    pugi::xml_node current = node.first_child();
    int depth = 1;
    while (current) {
        if (current.type() == pugi::node_element) {
            if (depth > maximumDepth)
                return current;
            if (current.first_child()) {
                current = current.first_child();
                ++depth;
                continue;
            }
        }
        // On to the next sibling, climbing back up as far as needed.
        while (!current.next_sibling()) {
            // Children of the start node are at depth 1, so reaching 0 means the climb is back at
            // that node and the walk is over.
            current = current.parent();
            if (--depth == 0)
                return {};
        }
        current = current.next_sibling();
    }
    return {};
}

} // namespace WBXMLDepth
