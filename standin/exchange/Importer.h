#pragma once

#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"

#include <QByteArray>
#include <QString>

class Database;

// One import, all or nothing: the file of one kind loaded in one transaction, committed only when
// no row has a problem (and it is not a trial), and the clients its changes concern told then.
namespace Importer {

struct Request
{
    QString kind;
    QString path;     // a file, or for pictures a folder or .zip
    QByteArray bytes; // instead of a path: a file's contents (csv or xlsx, as suffix says)
    QString suffix;
    bool full = false;
    bool force = false; // a full file may retire most rows
    bool dryRun = false;
    ImportSource::Options options;
};

ImportReport run(Database &database, const Request &request);

} // namespace Importer
