// The titles the window system receives, read back from the X server: Qt appends the application's
// display name to every title it hands over, so a title can look right in windowTitle() and still
// reach the taskbar and the window frame wrong.
#include "app/OrvaneApplication.h"
#include "app/TForm1.h"
#include "app/Tgirisform.h"
#include "app/UygulamaBasligi.h"
#include "platform/widgets/DialogPresenter.h"
#include "platform/widgets/StandardBox.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// _NET_WM_NAME of a shown window, as the X server holds it.
QString netWmName(const QWidget *w)
{
    QProcess xprop;
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    xprop.setProcessEnvironment(ortam);
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(w->winId()), u"_NET_WM_NAME"_s});
    if (!xprop.waitForFinished(5000))
        return u"<xprop did not answer>"_s;
    const QString cikti = QString::fromUtf8(xprop.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(u"= \"(.*)\""_s).match(cikti);
    return m.hasMatch() ? m.captured(1) : cikti.trimmed();
}

// Runs show, which opens a modal box, and reads the box's title while it is up.
QString modalBaslik(const std::function<void()> &show)
{
    QString baslik;
    auto *zaman = new QTimer;
    zaman->setInterval(20);
    QObject::connect(zaman, &QTimer::timeout, zaman, [zaman, &baslik] {
        QWidget *kutu = QApplication::activeModalWidget();
        if (!kutu || !kutu->isVisible())
            return;
        zaman->stop();
        zaman->deleteLater();
        // Mapped and exposed: the X server holds the title set before the window was mapped.
        if (QTest::qWaitForWindowExposed(kutu))
            baslik = netWmName(kutu);
        kutu->close();
    });
    zaman->start();
    show();
    return baslik;
}

} // namespace

class TestWindowTitles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> form;

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s, "runs on an X server (xvfb-run)");
        // The main window first: it is what used to set the display name for everything after it.
        MainWindowDependencies bag;
        bag.giris = [](TForm1 &f) {
            f.sbilgi().setDisip(u"127.0.0.1"_s);
            return true;
        };
        bag.sonlandir = [](int) {};
        bag.adresAc = [](const QString &) { return true; };
        bag.baglantiBeklemesi = 1ms;
        form = std::make_unique<TForm1>(std::move(bag));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanupTestCase() { form.reset(); }

    void mainWindow() { QTRY_COMPARE(netWmName(form.get()), u"Orvane Otomotiv B2B Programı"_s); }

    void loginWindow()
    {
        GirisBagimliliklari bag;
        bag.sonlandir = [](int) {};
        bag.istekFormuAc = [](QWidget *, const QString &, const QString &) {};
        bag.guncellemeAc = [](QWidget *, int) {};
        bag.cariSec = [](Tgirisform &) { return true; };
        Tgirisform giris(bag, form->bagc(), form->sbilgi());
        giris.show();
        QVERIFY(QTest::qWaitForWindowExposed(&giris));
        QTRY_COMPARE(netWmName(&giris), u"Giriş"_s);
    }

    void messageBoxes_data()
    {
        QTest::addColumn<int>("tur");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("warning") << MesajTuru::Uyari << u"Uyarı"_s;
        QTest::newRow("error") << MesajTuru::Hata << u"Hata"_s;
        QTest::newRow("information") << MesajTuru::Bilgi << u"Bilgi"_s;
        QTest::newRow("question") << MesajTuru::Soru << u"Soru"_s;
    }

    void messageBoxes()
    {
        QFETCH(int, tur);
        DialogPresenter sunucu;
        const QString baslik = modalBaslik([&] {
            sunucu.present({u"Deneme"_s, tur, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam});
        });
        QTEST(baslik, "baslik");
    }

    void applicationBoxes()
    {
        QCOMPARE(modalBaslik([] { showPlainMessage(nullptr, UygulamaBasligi(), u"Düz ileti"_s); }),
                 u"Orvane Otomotiv B2B"_s);
        QCOMPARE(modalBaslik([] { OrvaneApplication::hataGoster(u"Genel hata"_s); }), u"Orvane Otomotiv B2B"_s);
    }
};

QTEST_MAIN(TestWindowTitles)
#include "tst_window_titles.moc"
