#pragma once

#include "shell/YenilemeAdimi.h"

#include <QObject>

struct ScreenContext;
class YenilemeSirasi;

// The counters in the page captions (basket lines, new and campaign products, announcements,
// balances), as the server counts them for the account acted for. It is the one writer of the new,
// campaign and balances counters: a list page never writes the number of rows it fetched, which
// the server may cut short, and everything that changes a count asks for them again.
class SayfaSayaclari : public QObject
{
    Q_OBJECT

public:
    // The context is read when a refresh begins: the account may have changed since.
    explicit SayfaSayaclari(const ScreenContext &ekran, QObject *parent = nullptr);

    // The counters as one step of the main window's content refresh.
    YenilemeAdimi adim() const;
    // Asks the server again after a change, in the background; the captions change on the UI thread.
    void yenile();

signals:
    // A refresh asked for with yenile() has written the captions (or failed).
    void yenilendi();

private:
    const ScreenContext &ekran;
    YenilemeSirasi *sira;
};
