#pragma once

#include <pugixml.hpp>

// How deep the elements of a parsed XML document nest, found without recursion, so that a
// reader that recurses over the elements can refuse a document before it starts.
namespace WBXMLDepth {
// The first element, in document order, lying more than maximumDepth elements below the node
// (the node's own element children are at depth 1); a null node when there is none. Elements
// below that one are never visited.
pugi::xml_node firstElementDeeperThan(const pugi::xml_node& node, int maximumDepth);
} // namespace WBXMLDepth
