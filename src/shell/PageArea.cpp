/*
 * Creates one tab per table entry in enum order, so a Sayfa's integer value indexes both sayfalar
 * and Sayfalar. Methods turn a Sayfa into its page widget and then into its current tab index with
 * indexOf, so they do not depend on tab positions. Tab changes are mapped back to a Sayfa and
 * re-emitted.
 */
#include "shell/PageArea.h"

#include "shell/ArtWork.h"
#include "shell/SayfaBasligi.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct SayfaTanimi
{
    Sayfa sayfa;
    const char16_t *ad;
    const char16_t *baslik;
};

// Order, object names (the style sheet's) and captions of the pages.
constexpr SayfaTanimi Sayfalar[] = {
    {Sayfa::StokListesi, u"sstoklistesi", u"Stok Listesi"},
    {Sayfa::Sepet, u"ssepet", u"Sepet"},
    {Sayfa::OncekiSiparisler, u"sonceki", u"Önceki Siparişler"},
    {Sayfa::CariEkstre, u"sccariekstre", u"Cari Ekstre"},
    {Sayfa::YeniStoklar, u"syeniler", u"Yeni Stoklar"},
    {Sayfa::KampanyaliStoklar, u"skampanyali", u"Kampanyalı Stoklar"},
    {Sayfa::Duyurular, u"sTabSheetduyuru", u"Duyurular"},
    {Sayfa::Bakiyeler, u"sTabbakiyeler", u"Bakiyeler"},
    {Sayfa::SanalPos, u"ss", u"Sanal Pos"},
};

} // namespace

PageArea::PageArea(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(u"sayfalar"_s);
    // Small enough that the tabs with their counters fit beside each other on a 1366-pixel screen.
    setIconSize(QSize(16, 16));
    setDocumentMode(false);

    // The table must stay in Sayfa's order, because the enum value is used as an index into both
    // lists.
    for (const SayfaTanimi &tanim : Sayfalar) {
        auto *icerik = new QWidget(this);
        // The object name on each page container is what the style sheet matches.
        icerik->setObjectName(QString::fromUtf16(tanim.ad));
        auto *yerlesim = new QVBoxLayout(icerik);
        yerlesim->setContentsMargins(0, 0, 0, 0);
        sayfalar.append(icerik);
        addTab(icerik, ArtWork::sayfaSimgesi(tanim.sayfa), QString::fromUtf16(tanim.baslik));
    }
    setCurrentIndex(0);
    // The connection is made after the tabs exist, so the initial selection emits no
    // sayfaGosterildi.
    connect(this, &QTabWidget::currentChanged, this, [this](int indeks) {
        // An index of -1 (no current tab) gives a null widget. indexOf then returns -1 and nothing
        // is emitted.
        const qsizetype s = sayfalar.indexOf(widget(indeks));
        if (s >= 0)
            emit sayfaGosterildi(static_cast<Sayfa>(s));
    });
}

QWidget *PageArea::sayfa(Sayfa s) const
{
    // value returns nullptr for an index outside the list.
    return sayfalar.value(static_cast<int>(s));
}

QString PageArea::sayfaAdi(Sayfa s)
{
    // The name comes from the table, not from the tab's current text, so it has no counter prefix.
    return QString::fromUtf16(Sayfalar[static_cast<int>(s)].baslik);
}

void PageArea::baslikYaz(Sayfa s, const QString &baslik, const QString &ipucu)
{
    setTabText(indexOf(sayfa(s)), baslik);
    setTabToolTip(indexOf(sayfa(s)), ipucu);
}

void PageArea::SayfaBasligiYaz(Sayfa s, qsizetype adet)
{
    // Example: adet 12 on the basket gives "12=Sepet" and clears the tab's hint.
    baslikYaz(s, SayfaBasligi(adet, sayfaAdi(s)));
}

void PageArea::baslikSifirla(Sayfa s)
{
    baslikYaz(s, sayfaAdi(s));
}

void PageArea::sayfaGoster(Sayfa s, bool goster)
{
    // A hidden tab keeps its widget and its place, so indexOf still finds it.
    setTabVisible(indexOf(sayfa(s)), goster);
}

void PageArea::etkinlestir(Sayfa s)
{
    setCurrentWidget(sayfa(s));
}
