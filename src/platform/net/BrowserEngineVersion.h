#pragma once

#include <QString>

// Major version of the Chromium engine inside the Qt WebEngine core library installed in
// libraryFolder, or 0 when none is found.
//
// The library is read as a file, never loaded: the core library must not link WebEngine, and
// loading it would start the whole engine. The library keeps its own version, its Chromium
// version and its security-patch version as three adjacent text constants; the first is also the
// suffix of the library's file name, which is how the place is found.
int browserEngineMajorVersion(const QString &libraryFolder);
