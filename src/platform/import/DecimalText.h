#pragma once

#include <QString>

#include <optional>

// A number as people and programs write it in Turkey: "1.250,5" (dots group thousands, the comma
// is the decimal sign), "2,5", "1.000" (a thousand, as a Turkish user writes it) and "2.5" (a decimal,
// as a spreadsheet might). A program whose files say otherwise names its decimal sign.
namespace DecimalText {

enum class Mark {
    Either, // the rule above
    Comma,  // dots only group thousands
    Point,  // commas only group thousands
};

// Blanks are ignored; nothing for an empty text or one that is no number.
std::optional<double> parse(const QString &text, Mark mark = Mark::Either);

} // namespace DecimalText
