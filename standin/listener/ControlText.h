#pragma once

#include <QString>
#include <QStringView>

// Caller-sent text made safe for a log line or a terminal: control characters are written out as
// \n, \r, \t or \xHH (\u{HHHH} beyond), so no value can end a log line, forge the next one or send
// escape sequences to the administrator's screen.
QString escapeControls(QStringView text);
