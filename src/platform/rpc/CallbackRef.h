#pragma once

#include <QString>

// A callback the server may invoke while a call runs: the channel the client listens on and the
// callback's id there. Travels as the map {"channel": text, "id": integer}.
struct CallbackRef
{
    QString channel;
    qint64 id = 0;
};
