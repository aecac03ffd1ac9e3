#include "shell/YenilemeSirasi.h"

#include "platform/tasks/Arkaplan.h"
#include "platform/tasks/UiThread.h"

YenilemeSirasi::YenilemeSirasi(AdimUretici adimlar, QObject *parent) : QObject(parent), m_adimlar(std::move(adimlar))
{
}

YenilemeSirasi::~YenilemeSirasi()
{
    *m_bitti = true;
}

void YenilemeSirasi::iste(std::function<void()> bitis)
{
    m_istekler.append(std::move(bitis));
    if (m_istekler.size() == 1)
        calistir();
}

void YenilemeSirasi::calistir()
{
    const QList<YenilemeAdimi> adimlar = m_adimlar();
    Arkaplan(this, [adimlar, bitti = m_bitti] {
        for (const YenilemeAdimi &adim : adimlar) {
            // The owner went: the steps not yet begun are skipped.
            if (*bitti)
                return;
            runOnUiThread(adim());
        }
    })->Await([this] {
        const std::function<void()> bitis = m_istekler.takeFirst();
        // The next refresh begins before this one's final step, which may wait in a modal window.
        if (!m_istekler.isEmpty())
            calistir();
        if (bitis)
            bitis();
    });
}
