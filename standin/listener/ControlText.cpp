/*
 * Escapes control characters in caller text, handing back the text unchanged when it holds none.
 */
#include "listener/ControlText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isControl(char16_t c)
{
    // C0 controls, DEL, the C1 range and the Unicode line and paragraph separators.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString escapeControls(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u))
            out.append(c);
        else if (u == u'\n')
            out.append(u"\\n"_s);
        else if (u == u'\r')
            out.append(u"\\r"_s);
        else if (u == u'\t')
            out.append(u"\\t"_s);
        else if (u <= 0xff)
            out.append(u"\\x%1"_s.arg(int(u), 2, 16, QChar(u'0')));
        else
            out.append(u"\\u{%1}"_s.arg(int(u), 4, 16, QChar(u'0')));
    }
    return out;
}
