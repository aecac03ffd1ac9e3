#pragma once

#include "shell/Sayfa.h"

#include <QTabWidget>

// The main window's page area: the nine pages in their fixed order, each an empty container with a
// vertical layout that its screen fills. Captions and visibility are set through the Sayfa enum.
class PageArea : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageArea(QWidget *parent = nullptr);

    QWidget *sayfa(Sayfa sayfa) const;
    // The caption a page has before any list is loaded into it.
    static QString sayfaAdi(Sayfa sayfa);
    // The tab's caption and its hint; a caption without a hint clears the previous one.
    void baslikYaz(Sayfa sayfa, const QString &baslik, const QString &ipucu = {});
    // The caption of a page with a loaded list: the row count, "=" and the page name.
    void SayfaBasligiYaz(Sayfa sayfa, qsizetype adet);
    // The caption back to the page name alone.
    void baslikSifirla(Sayfa sayfa);
    void sayfaGoster(Sayfa sayfa, bool goster);
    void etkinlestir(Sayfa sayfa);

signals:
    // A page became the current page.
    void sayfaGosterildi(Sayfa sayfa);

private:
    QList<QWidget *> sayfalar;
};
