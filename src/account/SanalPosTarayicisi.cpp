#include "account/SanalPosTarayicisi.h"

#include "util/Tarayici.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

SanalPosTarayicisi::SanalPosTarayicisi(QWidget *parent) : GomuluTarayici(parent), view(new QWebEngineView(this))
{
    view->setObjectName(u"sitemgorunum"_s);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(view);
    connect(view, &QWebEngineView::loadFinished, this, &GomuluTarayici::yuklendi);
}

void SanalPosTarayicisi::git(const QString &adres)
{
    // The values in the query stay as they are; the engine escapes what a request may not carry.
    view->load(QUrl(adres, QUrl::TolerantMode));
}

OdemeTarayicisi MasaustuOdemeTarayicisi()
{
    return {[](QWidget *sayfa) -> GomuluTarayici * { return new SanalPosTarayicisi(sayfa); }, IESurumAl, TarayiciYoluAl,
            TarayiciBaslat};
}
