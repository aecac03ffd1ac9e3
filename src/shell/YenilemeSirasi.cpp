#include "shell/YenilemeSirasi.h"

#include "platform/tasks/Arkaplan.h"
#include "platform/tasks/UiThread.h"

#include <QPointer>

YenilemeSirasi::YenilemeSirasi(AdimUretici adimlar, QObject *parent) : QObject(parent), m_adimlar(std::move(adimlar)) {}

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
        // This refresh ends with its final step before the next one begins.
        const std::function<void()> bitis = m_istekler.first();
        const QPointer<YenilemeSirasi> sira(this);
        if (bitis)
            bitis();
        if (!sira)
            return;
        m_istekler.removeFirst();
        if (!m_istekler.isEmpty())
            calistir();
    });
}
