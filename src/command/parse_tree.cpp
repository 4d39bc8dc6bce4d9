// parse_tree.cpp - building, taking apart and deleting parse-tree nodes.
//
// Deletion walks the tree with an explicit list of pending child arrays:
// each array's nodes are stripped of their own arrays before the array goes,
// so no destructor recurses.
#include "command/parse_tree.h"

#include "command/scalar_line.h"
#include "core/pending_error.h"

#include <string>
#include <vector>

Node::Node(std::int32_t nodeKind, Node* a, Node* b, Node* c, Node* d, Node* e)
    : kind(nodeKind), subtype(nodeKind) {
    Node* given[] = {a, b, c, d, e};
    for (Node* child : given)
        if (child) addArgument(child);
}

Node::~Node() {
    if (compiled) deleteScalarLine(compiled);
    if (!args) return;
    std::vector<NodeArray*> pending;
    pending.push_back(args);
    args = nullptr;
    while (!pending.empty()) {
        NodeArray* array = pending.back();
        pending.pop_back();
        for (int i = 0; i < array->count; ++i) {
            Node* child = array->at(i);
            if (child && child->args) {
                pending.push_back(child->args);
                child->args = nullptr;
            }
        }
        delete array;
    }
}

void Node::addArgument(Node* child) {
    if (!child) return;
    if (errorPending()) {
        delete child;
        return;
    }
    if (!args) args = new NodeArray;
    if (!args->add(child)) delete child;
}

void Node::addArgumentList(Node* list) {
    if (!list) return;
    if (errorPending()) {
        delete list;
        return;
    }
    // A list of n items is a left-leaning chain of ListItem nodes: take the
    // items off from the right, then append them in source order.
    std::vector<Node*> items;
    Node* rest = list;
    while (rest && rest->kind == NodeKind::ListItem && rest->args) {
        Node* head = rest->args->takeAt(0);
        Node* item = rest->args->takeAt(1);
        delete rest;
        if (item) items.push_back(item);
        rest = head;
    }
    if (rest) items.push_back(rest);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        addArgument(*it);
}

Node* NodeArray::argumentAt(int n) const {
    if (n < 0 || n >= count) {
        std::string which = "Argument " + std::to_string(n + 1);
        raiseErrorTexts(err::Missing, which.c_str(), "");
        return nullptr;
    }
    return at(n);
}

Node* NodeArray::takeAt(int n) {
    if (n < 0 || n >= count) return nullptr;
    Node* node = at(n);
    items()[n] = nullptr;
    return node;
}

std::uint64_t freedLineTreeCount = 0;

void freeLineParseTree(Node*& tree) {
    if (tree != nullptr) ++freedLineTreeCount;
    delete tree;
    tree = nullptr;
}
