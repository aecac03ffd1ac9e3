#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Character references of the mini-HTML: the named ones the news line and announcements use and the
// decimal form "&#NNN;".
namespace HtmlEntities {

// The character a reference name stands for (the text between "&" and ";"): one of the named
// references (case-sensitive) or "#" followed by decimal digits of a character other than 0.
std::optional<QString> lookup(QStringView name);

// Every reference in an attribute value: a known one becomes its character, an unknown one ("&",
// letters or digits, ";") disappears; an "&" that starts no reference stays.
QString decode(QStringView value);

// How many names lookup knows.
int namedCount();

} // namespace HtmlEntities
