#pragma once

#include <QGuiApplication>

// The wait cursor over the whole application for as long as the object lives: around work that
// holds the UI thread, such as a detail window's fetch.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
