#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The search index's words and keys, from text folded by searchFold (platform/table/SearchFold.h) for
// the index and for queries alike.
namespace SearchText {

// The words of searchFold(text).
QStringList words(const QString &text);
// searchFold(text) without any separator: part numbers written with or without blanks, dots, dashes.
QString compact(const QString &text);
// The number of a compact part number without the letters in front of it (a brand's prefix, as in
// BSH0986489333), as the maker prints it; empty when there are no such letters or the rest is
// shorter than minNumberPart, too short to name a part. Schema computes the same in SQL.
constexpr int minNumberPart = 4;
QString numberPart(const QString &compactCode);
// The smallest text above every text that starts with prefix (prefixes are A-Z/0-9 only).
QString prefixEnd(const QString &prefix);

// A product's words as bits, one for each word's first three letters, kept on every index row of
// the product: a search compares its other words' bits with them before it looks those words up,
// as a product without all their bits cannot have them. The bit of a word is
// (c1 * 961 + c2 * 31 + c3) % 63 of its first three character codes; shorter words have none (-1).
// Schema computes the same in SQL for rows written before the bits existed.
int prefixBit(const QString &word);
qint64 wordBits(const QStringList &words);

} // namespace SearchText
