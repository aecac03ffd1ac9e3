// Marked-up news and announcement texts from the server through the mini-HTML parser.
#include "platform/html/HtmlEntities.h"
#include "platform/html/SimpleHtml.h"

#include <cstdint>

namespace {

// The tree holds together: parents and positions agree, tag names are upper case, text nodes have
// neither children nor attributes, no attribute is empty, and the depth stays bounded.
void check(const SimpleHtmlNode &node, int depth)
{
    if (depth > SimpleHtmlDocument::MaxDepth + 1)
        __builtin_trap();
    if (node.isText() && (node.hasChildren() || !node.attributes().isEmpty()))
        __builtin_trap();
    if (!node.isText() && node.tagName() != node.tagName().toUpper())
        __builtin_trap();
    for (const SimpleHtmlNode::Attribute &a : node.attributes()) {
        if (a.first.isEmpty() || a.second.isEmpty())
            __builtin_trap();
    }
    for (int i = 0; i < node.childCount(); ++i) {
        const SimpleHtmlNode *child = node.child(i);
        if (child->parent() != &node || child->index() != i)
            __builtin_trap();
        check(*child, depth + (child->isText() ? 0 : 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString markup = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const SimpleHtmlDocument document(markup);
    check(document, 1);
    // Decoding never makes a value longer than it was: a reference stands for one character.
    if (HtmlEntities::decode(markup).size() > markup.size())
        __builtin_trap();
    return 0;
}
