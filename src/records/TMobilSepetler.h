#pragma once

#include "records/RecordList.h"
#include "records/TMobilSepet.h"

#include <QString>

// A list of TMobilSepet records that owns them.
class TMobilSepetler : public RecordList<TMobilSepet>
{
public:
    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilSepetler"); }
};
