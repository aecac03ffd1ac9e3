#pragma once

#include "records/RecordList.h"
#include "records/TMobilStok.h"

#include <QString>

// A list of TMobilStok records that owns them.
class TMobilStoklar : public RecordList<TMobilStok>
{
public:
    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilStoklar"); }
};
