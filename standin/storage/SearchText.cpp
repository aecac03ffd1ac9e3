/*
 * Turns text folded by searchFold into the index's words, compact codes and prefix bounds, and
 * turns a list of words into a 63-bit mask with one bit for each word of three or more characters.
 */
#include "storage/SearchText.h"

#include "platform/table/SearchFold.h"

using namespace Qt::StringLiterals;

QStringList SearchText::words(const QString &text)
{
    return searchFold(text).split(u' ', Qt::SkipEmptyParts);
}

QString SearchText::compact(const QString &text)
{
    return searchFold(text).remove(u' ');
}

QString SearchText::numberPart(const QString &compactCode)
{
    qsizetype letters = 0;
    while (letters < compactCode.size() && compactCode.at(letters) >= u'A' && compactCode.at(letters) <= u'Z')
        ++letters;
    // BSH0986489333 has three leading letters and ten more characters, so it gives 0986489333;
    // ABC12 leaves only two, fewer than minNumberPart, and a code starting with a digit has no
    // letters, so both give empty.
    if (letters == 0 || compactCode.size() - letters < minNumberPart)
        return {};
    return compactCode.mid(letters);
}

QString SearchText::prefixEnd(const QString &prefix)
{
    // '~' sorts after every letter and digit in byte order.
    return prefix + u'~';
}

int SearchText::prefixBit(const QString &word)
{
    if (word.size() < 3)
        return -1;
    // The remainder is 0 to 62, so the shift in wordBits never reaches the sign bit of the qint64.
    return int((word.at(0).unicode() * 961 + word.at(1).unicode() * 31 + word.at(2).unicode()) % 63);
}

qint64 SearchText::wordBits(const QStringList &words)
{
    qint64 bits = 0;
    for (const QString &word : words) {
        const int bit = prefixBit(word);
        if (bit >= 0)
            bits |= qint64(1) << bit;
    }
    return bits;
}
