#pragma once

#include <QSet>
#include <QString>

// Whose clients an import's changes concern, so that they are told once it has committed.
struct ImportChanges
{
    bool catalogue = false;    // products, prices, stock, pictures: every client
    bool everyAccount = false; // what every account shows (its representative's name)
    QSet<QString> accounts;    // account codes
};
