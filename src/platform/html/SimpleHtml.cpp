/*
 * Parses mini-HTML into a SimpleHtmlNode tree in one left-to-right pass. Parser moves a cursor
 * m_at through the markup; text from m_copied up to the next tag, with references resolved,
 * gathers in m_pending until a tag turns it into a text node or its element's text. m_current is
 * the open element that new nodes join; tags past MaxDepth are tracked by name only. The first
 * malformed construct stops parsing and leaves the tree as built so far, and the document stores
 * the result for isValid.
 */
#include "platform/html/SimpleHtml.h"

#include "platform/html/HtmlEntities.h"

using namespace Qt::StringLiterals;

namespace {

// No reference name is longer; a longer run up to ";" is plain text.
constexpr qsizetype MaxReferenceLength = 10;

bool isWhite(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The reader's position in the markup and the text waiting to become a node.
class Parser
{
public:
    Parser(SimpleHtmlDocument &document, QStringView markup) : m_document(document), m(markup), m_current(&document) {}

    bool run()
    {
        while (m_at < m.size()) {
            const QChar c = m[m_at];
            if (c == u'<') {
                if (!tag())
                    return false;
            } else if (c == u'&') {
                reference();
            } else {
                ++m_at;
            }
        }
        // An element still open: what it would have held is dropped.
        if (m_current != &m_document || !m_beyondDepth.isEmpty())
            return false;
        // Trailing text becomes the document's own text only when no element or text node was
        // made; otherwise it is added as a last text child.
        m_pending += m.mid(m_copied);
        if (!m_pending.isEmpty()) {
            if (m_document.hasChildren())
                m_document.addChild(QString())->setText(m_pending);
            else
                m_document.setText(m_pending);
        }
        return true;
    }

private:
    void skipWhite()
    {
        while (m_at < m.size() && isWhite(m[m_at]))
            ++m_at;
    }

    // Only letters and digits count, so a name ends at "-", ":" or "=" and is empty at any other
    // character.
    QString name()
    {
        const qsizetype start = m_at;
        while (m_at < m.size() && m[m_at].isLetterOrNumber())
            ++m_at;
        return m.mid(start, m_at - start).toString();
    }

    void flushPending(bool closing)
    {
        if (m_pending.isEmpty())
            return;
        // Text closed by its own element's end tag is that element's text, unless the element
        // beyond the depth limit that it really belongs to was never made.
        if (closing && m_beyondDepth.isEmpty() && !m_current->hasChildren())
            m_current->setText(m_pending);
        else
            m_current->addChild(QString())->setText(m_pending);
        m_pending.clear();
    }

    bool tag()
    {
        // The text before "<" joins m_pending so that every tag ends the text run before it.
        m_pending += m.mid(m_copied, m_at - m_copied);
        ++m_at;
        const bool closing = m_at < m.size() && m[m_at] == u'/';
        flushPending(closing);
        if (closing) {
            ++m_at;
        } else if (m.mid(m_at).startsWith(u"!--")) {
            // The end's two hyphens lie inside the comment: "<!-->" does not end it.
            const qsizetype end = m.mid(m_at + 3).indexOf(u"-->");
            if (end < 0)
                return false;
            // Steps past the closing "-->"; a comment makes no node, and text before it was
            // already flushed as a separate node.
            m_at += 3 + end + 3;
            m_copied = m_at;
            return true;
        }
        // Upper-casing makes end-tag matching case-insensitive, e.g. "<b>" is closed by "</B>".
        const QString tagName = name().toUpper();
        if (tagName.isEmpty())
            return false;
        skipWhite();
        const bool ok = closing ? closeTag(tagName) : openTag(tagName);
        m_copied = m_at;
        return ok;
    }

    // The name must be followed directly (after white space) by ">", and end tags must close the
    // innermost open tag, beyond-depth ones first.
    bool closeTag(const QString &tagName)
    {
        if (m_at >= m.size() || m[m_at] != u'>')
            return false;
        ++m_at;
        if (!m_beyondDepth.isEmpty()) {
            if (m_beyondDepth.last() != tagName)
                return false;
            m_beyondDepth.removeLast();
            return true;
        }
        if (m_current == &m_document || m_current->tagName() != tagName)
            return false;
        // A matching end tag returns to the parent and undoes the depth step of openTag.
        m_current = m_current->parent();
        --m_depth;
        return true;
    }

    bool openTag(const QString &tagName)
    {
        QList<SimpleHtmlNode::Attribute> attributes;
        while (m_at < m.size() && m[m_at] != u'>' && m[m_at] != u'/') {
            const QString attributeName = name();
            if (attributeName.isEmpty())
                return false;
            skipWhite();
            QString value;
            // An attribute without "=" keeps an empty value, which setAttribute does not store.
            if (m_at < m.size() && m[m_at] == u'=') {
                ++m_at;
                skipWhite();
                if (m_at >= m.size() || m[m_at] == u'>')
                    return false;
                const QChar mark = m[m_at];
                qsizetype start = m_at;
                qsizetype end = 0;
                // A quoted value runs to the next quote of the same kind; nothing escapes it.
                if (mark == u'"' || mark == u'\'') {
                    start = m_at + 1;
                    end = m.indexOf(mark, start);
                    if (end < 0)
                        return false;
                    m_at = end + 1;
                } else {
                    end = start;
                    while (end < m.size() && m[end] != u' ' && m[end] != u'>')
                        ++end;
                    if (end >= m.size())
                        return false;
                    m_at = end;
                }
                // References in values are resolved by HtmlEntities::decode, which drops unknown
                // ones; in text, unknown ones stay as typed.
                value = HtmlEntities::decode(m.mid(start, end - start));
                skipWhite();
            }
            attributes.append({attributeName, value});
        }
        if (m_at >= m.size())
            return false;
        // "/>" makes an empty element: it gets no children and m_current does not move into it.
        const bool empty = m[m_at] == u'/';
        if (empty) {
            ++m_at;
            if (m_at >= m.size() || m[m_at] != u'>')
                return false;
        }
        ++m_at;
        // Beyond the depth limit no node is made and its attributes are lost; the name is only
        // kept so its end tag can be matched, and its text goes to the deepest element made.
        if (m_depth >= SimpleHtmlDocument::MaxDepth) {
            if (!empty)
                m_beyondDepth.append(tagName);
            return true;
        }
        SimpleHtmlNode *element = m_current->addChild(tagName);
        for (const auto &[attributeName, value] : attributes)
            element->setAttribute(attributeName, value);
        if (!empty) {
            m_current = element;
            ++m_depth;
        }
        return true;
    }

    void reference()
    {
        // Same reuse of the last ";" found as in HtmlEntities::decode.
        if (m_semicolon != -2 && m_semicolon <= m_at) {
            m_semicolon = m.indexOf(u';', m_at + 1);
            if (m_semicolon < 0)
                m_semicolon = -2;
        }
        const qsizetype length = m_semicolon - m_at - 1;
        // With no ";" left or a run longer than any reference name, the "&" stays as plain text.
        if (m_semicolon == -2 || length > MaxReferenceLength) {
            ++m_at;
            return;
        }
        const std::optional<QString> character = HtmlEntities::lookup(m.mid(m_at + 1, length));
        if (!character) {
            ++m_at;
            return;
        }
        m_pending += m.mid(m_copied, m_at - m_copied);
        m_pending += *character;
        // The reference is replaced in the text and reading resumes after its ";".
        m_at = m_semicolon + 1;
        m_copied = m_at;
    }

    SimpleHtmlDocument &m_document;
    QStringView m;
    SimpleHtmlNode *m_current;
    int m_depth = 0;
    // Elements opened beyond the depth limit, innermost last: only their end tags are matched.
    QStringList m_beyondDepth;
    QString m_pending;
    qsizetype m_at = 0;
    qsizetype m_copied = 0;
    qsizetype m_semicolon = -1; // the first ";" after the "&" being read; -2 when none is left
};

} // namespace

SimpleHtmlNode::SimpleHtmlNode(QString tagName, SimpleHtmlNode *parent)
    : m_parent(parent), m_tagName(std::move(tagName))
{
}

SimpleHtmlNode::~SimpleHtmlNode() = default;

// The index is set before the push, so it equals the child's position in m_children.
SimpleHtmlNode *SimpleHtmlNode::addChild(QString tagName)
{
    auto child = std::make_unique<SimpleHtmlNode>(std::move(tagName), this);
    child->m_index = childCount();
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

bool SimpleHtmlNode::hasAttribute(QStringView name) const
{
    for (const Attribute &a : m_attributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString SimpleHtmlNode::attribute(QStringView name) const
{
    for (const Attribute &a : m_attributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    }
    return QString();
}

// The first name matching without regard to case is replaced in place, keeping its stored
// spelling; an empty value removes it or adds nothing.
void SimpleHtmlNode::setAttribute(const QString &name, const QString &value)
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (value.isEmpty())
            m_attributes.removeAt(i);
        else
            m_attributes[i].second = value;
        return;
    }
    if (!value.isEmpty())
        m_attributes.append({name, value});
}

// The root is an element named "HTML", and parsing runs in the constructor, so a document is
// complete once made.
SimpleHtmlDocument::SimpleHtmlDocument(QStringView markup) : SimpleHtmlNode(u"HTML"_s)
{
    m_valid = parse(markup);
}

bool SimpleHtmlDocument::parse(QStringView markup)
{
    return Parser(*this, markup).run();
}
