#pragma once

#include <QString>

// The one folding of text wherever typed text is looked for in stored text (the product and account
// searches of the server, type-to-find in the grids, the user name at login), so both sides meet:
// Turkish letters and their ASCII forms become the same capital (İ, I, ı and i all become I; Ş→S,
// Ğ→G, Ü→U, Ö→O, Ç→C), other accents are dropped, and everything but A-Z and 0-9 separates words.
// The result is upper-case A-Z, 0-9 and single blanks between words.
QString searchFold(const QString &text);

// A user name typed at login against the registered one: equal as they are, or folded (the login box
// writes "i" as "İ", so a registered ALI is typed as ALİ). A name without letters or digits folds to
// nothing and must match as it is.
bool sameUserName(const QString &registered, const QString &typed);
