#pragma once

#include <QString>

class QApplication;

// Applies a named visual style from the application's resources (":/styles/<name>.qss").
class StyleLoader
{
public:
    // False, leaving the application as it was, when the style does not exist or cannot be read.
    static bool apply(QApplication &application, const QString &name);
};
