#pragma once

#include "records/RecordList.h"
#include "records/TAcilisEkran.h"

#include <QString>

// A list of TAcilisEkran records that owns them.
class TAcilisEkranlar : public RecordList<TAcilisEkran>
{
public:
    static QString typeName() { return QStringLiteral("mobilstokunit.TAcilisEkranlar"); }
};
