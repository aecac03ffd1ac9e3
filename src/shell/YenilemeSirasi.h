#pragma once

#include "shell/YenilemeAdimi.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Runs the main window's content refreshes one after the other, each complete, in the order they
// were asked for: the steps' work parts in the background, in order, each result handed to the UI
// thread and waited for, then the refresh's own final step on the UI thread. Two requests in quick
// succession give two complete refreshes; none is merged away. When the owner goes, nothing more
// runs.
class YenilemeSirasi : public QObject
{
    Q_OBJECT

public:
    // Builds a refresh's steps when it begins (each step clones its connection then).
    using AdimUretici = std::function<QList<YenilemeAdimi>()>;

    explicit YenilemeSirasi(AdimUretici adimlar, QObject *parent = nullptr);
    ~YenilemeSirasi() override;

    // UI thread: one more complete refresh, then bitis on the UI thread.
    void iste(std::function<void()> bitis);
    // Refreshes asked for and not yet ended, the running one included.
    int bekleyen() const { return int(m_istekler.size()); }

private:
    void calistir();

    AdimUretici m_adimlar;
    QList<std::function<void()>> m_istekler;
    std::shared_ptr<std::atomic_bool> m_bitti = std::make_shared<std::atomic_bool>(false);
};
