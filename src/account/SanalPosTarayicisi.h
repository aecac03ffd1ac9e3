#pragma once

#include "account/SanalPos.h"

class QWebEngineView;

// The payment page's embedded browser on the web engine.
class SanalPosTarayicisi : public GomuluTarayici
{
    Q_OBJECT

public:
    explicit SanalPosTarayicisi(QWidget *parent = nullptr);

    QWebEngineView *gorunum() const { return view; }
    void git(const QString &adres) override;

private:
    QWebEngineView *view;
};

// What the client opens the payment page with: this browser, the engine's version (IESurumAl),
// the outside browser (TarayiciYoluAl) and its start (TarayiciBaslat).
OdemeTarayicisi MasaustuOdemeTarayicisi();
