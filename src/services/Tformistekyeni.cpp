/*
 * A modal dialog with an embedded web view above a close button. IstekSayfasiGoster creates it on
 * the stack, sets its caption and address, and blocks in exec until the user closes it.
 */
#include "services/Tformistekyeni.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {
const QSize IcBoyut(780, 555);
} // namespace

Tformistekyeni::Tformistekyeni(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formistekyeni"_s);
    resize(IcBoyut);
    // The dialog is centred on the primary screen's free area. Without a primary screen it keeps
    // its default place.
    if (const QScreen *ekran = QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());

    tarayici = new QWebEngineView(this);
    tarayici->setObjectName(u"sitem"_s);
    kapatDugmesi = new QPushButton(u"Kapat"_s, this);
    kapatDugmesi->setObjectName(u"Kapat"_s);
    // The button is not auto-default, so pressing Enter in the page does not close the dialog.
    kapatDugmesi->setAutoDefault(false);
    connect(kapatDugmesi, &QPushButton::clicked, this, &QDialog::accept);

    auto *alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(kapatDugmesi);
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 6);
    // Stretch factor 1 gives the browser all the spare height.
    duzen->addWidget(tarayici, 1);
    duzen->addLayout(alt);
}

void Tformistekyeni::Git(const QString &adres)
{
    // The address keeps its literal blank; the browser sends it escaped.
    tarayici->load(QUrl(adres, QUrl::TolerantMode));
}

void IstekSayfasiGoster(QWidget *sahibi, const QString &baslik, const QString &adres)
{
    // A stack object, so the dialog is freed when the function returns after exec.
    Tformistekyeni pencere(sahibi);
    pencere.setWindowTitle(baslik);
    pencere.Git(adres);
    pencere.exec();
}
