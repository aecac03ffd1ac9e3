/*
 * Folds text for matching: Turkish letters become one ASCII capital, the rest is decomposed so
 * accents fall away, lower case goes to upper, and any run of other characters between kept ones
 * becomes one blank. sameUserName compares two names as they are first, then through this folding.
 */
#include "platform/table/SearchFold.h"

namespace {

// Both cases of each Turkish letter map to one capital; plain i is left to the case step below, so
// İ, I, ı and i all end as I.
QChar foldTurkish(QChar c)
{
    switch (c.unicode()) {
    case 0x0130: // İ
    case 0x0131: // ı
        return u'I';
    case 0x015E: // Ş
    case 0x015F: // ş
        return u'S';
    case 0x011E: // Ğ
    case 0x011F: // ğ
        return u'G';
    case 0x00DC: // Ü
    case 0x00FC: // ü
        return u'U';
    case 0x00D6: // Ö
    case 0x00F6: // ö
        return u'O';
    case 0x00C7: // Ç
    case 0x00E7: // ç
        return u'C';
    default:
        return c;
    }
}

} // namespace

QString searchFold(const QString &text)
{
    QString mapped;
    mapped.reserve(text.size());
    for (QChar c : text)
        mapped.append(foldTurkish(c));
    // Other accented Latin letters: keep the base letter, drop the mark.
    const QString decomposed = mapped.normalized(QString::NormalizationForm_KD);

    QString result;
    result.reserve(decomposed.size());
    bool pendingBlank = false;
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        QChar out;
        if (u >= u'a' && u <= u'z')
            out = QChar(char16_t(u - u'a' + u'A'));
        else if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            out = c;
        else if (c.isMark())
            continue;
        if (out.isNull()) {
            // A separator arms a blank only once something has been written, and the blank goes
            // out only before the next kept character: " a--b " gives "A B". Marks are skipped
            // without arming a blank.
            pendingBlank = !result.isEmpty();
            continue;
        }
        if (pendingBlank)
            result.append(u' ');
        pendingBlank = false;
        result.append(out);
    }
    return result;
}

bool sameUserName(const QString &registered, const QString &typed)
{
    if (registered == typed)
        return true;
    const QString folded = searchFold(registered);
    return !folded.isEmpty() && folded == searchFold(typed);
}
