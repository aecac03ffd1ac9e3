#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

// The document model of the mini-HTML that the news line and other short marked-up texts use: a
// tree of elements (upper-case tag names, attributes) and text nodes (no tag name). Layout and
// drawing live with the widgets (platform/widgets/HtmlPainter.h); this part has no widget.
class SimpleHtmlNode
{
public:
    using Attribute = std::pair<QString, QString>;

    explicit SimpleHtmlNode(QString tagName = QString(), SimpleHtmlNode *parent = nullptr);
    virtual ~SimpleHtmlNode();
    SimpleHtmlNode(const SimpleHtmlNode &) = delete;
    SimpleHtmlNode &operator=(const SimpleHtmlNode &) = delete;

    SimpleHtmlNode *parent() const { return m_parent; }
    // Upper case; empty for a text node.
    const QString &tagName() const { return m_tagName; }
    bool isText() const { return m_tagName.isEmpty(); }
    const QString &text() const { return m_text; }
    void setText(QString text) { m_text = std::move(text); }
    // Position among the parent's children, 0 for the document.
    int index() const { return m_index; }

    int childCount() const { return int(m_children.size()); }
    bool hasChildren() const { return !m_children.empty(); }
    SimpleHtmlNode *child(int i) const { return m_children.at(std::size_t(i)).get(); }
    // A new last child: an element, or a text node for an empty tag name.
    SimpleHtmlNode *addChild(QString tagName);

    // Names are matched without regard to case.
    bool hasAttribute(QStringView name) const;
    // The value, empty for a missing attribute.
    QString attribute(QStringView name) const;
    // Storing an empty value removes the attribute.
    void setAttribute(const QString &name, const QString &value);
    const QList<Attribute> &attributes() const { return m_attributes; }

private:
    SimpleHtmlNode *m_parent;
    QString m_tagName;
    QString m_text;
    int m_index = 0;
    std::vector<std::unique_ptr<SimpleHtmlNode>> m_children;
    QList<Attribute> m_attributes;
};

// A parsed mini-HTML text: the root node, tag name "HTML". A text that does not parse keeps what
// was read up to the fault and is drawn as far as that goes; isValid tells.
class SimpleHtmlDocument : public SimpleHtmlNode
{
public:
    // Elements nested deeper than this keep their text but add no further level.
    static constexpr int MaxDepth = 64;

    explicit SimpleHtmlDocument(QStringView markup);

    bool isValid() const { return m_valid; }

private:
    bool parse(QStringView markup);

    bool m_valid = false;
};
