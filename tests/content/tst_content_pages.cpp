// The announcements page and the opening adverts dialog against the stand-in: loading, paging,
// keys, and where an announcement or an advert leads.
#include "ContentFixture.h"

#include "app/TForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "content/DuyuruSayfasi.h"
#include "content/Icerik.h"
#include "content/Tacilisreklam.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "records/RecordJson.h"
#include "records/TAcilisEkranlariki.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/BackgroundSteps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Exact text the window reports when a call cannot reach the server; the tests compare
// f.messages() against it, so a change to the wording must be made here and in the start-up tests
// as well.
const QString ConnectionMessage = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;

// Opening screens as the server sends them: (title, action, picture text).
MethodImpl screens(const QList<QStringList> &list)
{
    // The list is captured by value, so the method stays valid after the caller's temporary list
    // is gone, and each call builds its screens afresh. Every inner list needs at least three
    // entries, because at(0) to at(2) are read without a check.
    return [list](const MethodArgs &args, const CallContext &) {
        TAcilisEkranlariki::Ekranlar_t all;
        for (const QStringList &s : list) {
            auto screen = std::make_unique<TAcilisEkran>();
            screen->setBaslik(s.at(0));
            screen->setArama(s.at(1));
            screen->setResim(s.at(2));
            // Each screen's ownership passes into the vector, and the vector is then moved into
            // the container, so no screen is shared between calls.
            all.push_back(std::move(screen));
        }
        TAcilisEkranlariki container;
        container.setEkranlar(std::move(all));
        // The whole container goes back as one JSON value built by RecordJson::marshal.
        return args.reply(RpcValue::json(RecordJson::marshal(container)));
    };
}

// Finds the page the PageArea shows by checking the nine listed pages in order. If none matches,
// StokListesi is returned, so a check expecting StokListesi cannot tell that page apart from an
// unlisted one.
Sayfa current(TForm1 &w)
{
    PageArea *pages = w.sayfalar();
    for (const Sayfa s :
         {Sayfa::StokListesi, Sayfa::Sepet, Sayfa::OncekiSiparisler, Sayfa::CariEkstre, Sayfa::YeniStoklar,
          Sayfa::KampanyaliStoklar, Sayfa::Duyurular, Sayfa::Bakiyeler, Sayfa::SanalPos}) {
        if (pages->currentWidget() == pages->sayfa(s))
            return s;
    }
    return Sayfa::StokListesi;
}

// Starts the window with the adverts left unseen by nobody: no adverts, so no dialog.
void startWithoutAdverts(ContentFixture &f, const QString &machine = StandinFixture::customerMachine)
{
    // Every advert is removed before start, so the advert count is zero and no Tacilisreklam opens
    // over the pages under test.
    for (const Advert &a : f.content().adverts())
        f.content().removeAdvert(a.id);
    // machine picks the client the window starts as; aHiddenCampaignPageStaysClosed passes
    // typeFourMachine here.
    f.start(machine);
    QVERIFY(f.waitForStartup());
}

bool loadAnnouncements(TForm1 &w)
{
    DuyuruSayfasi &page = w.icerik()->duyurular();
    // The spy is attached before the page is activated, so a yuklemeBitti emitted inside
    // etkinlestir itself is still caught.
    QSignalSpy done(&page, &DuyuruSayfasi::yuklemeBitti);
    w.sayfalar()->etkinlestir(Sayfa::Duyurular);
    // True only if yuklemeBitti arrives within ten seconds and its first argument is true. On a
    // timeout the && stops before first() is read from the empty spy, and a failed load gives
    // false through its argument.
    return done.wait(10000) && done.first().first().toBool();
}

Tacilisreklam *advertsDialog(ContentFixture &f)
{
    // Null when the window has no dialog child, as after startWithoutAdverts or when the advert
    // count never arrived.
    Tacilisreklam *dialog = f.window().findChild<Tacilisreklam *>();
    if (!dialog)
        return nullptr;
    // Waits only while the dialog is still loading. The wait's result is not checked, so a dialog
    // that never finishes is returned as it stands and the caller's own checks report it.
    if (dialog->yukleniyor()) {
        QSignalSpy loaded(dialog, &Tacilisreklam::yuklendi);
        loaded.wait(10000);
    }
    return dialog;
}

// Pages the dialog and waits for the advert to arrive.
void page(Tacilisreklam *dialog, const std::function<void()> &action)
{
    // Attached before the action, so a yuklendi emitted synchronously inside the click or key
    // press is counted and wait() returns at once.
    QSignalSpy loaded(dialog, &Tacilisreklam::yuklendi);
    action();
    // Use this only for actions that fetch an advert; at either end, where paging does nothing,
    // the wait would time out.
    QVERIFY(loaded.wait(10000));
}

} // namespace

// Each test builds its own ContentFixture and window, so no state carries over between slots;
// every _data slot feeds its rows to the test of the same name.
class TestContentPages : public QObject
{
    Q_OBJECT

private slots:
    void announcementsLoadWithPictures()
    {
        ContentFixture f;
        startWithoutAdverts(f);
        TForm1 &w = f.window();
        QVERIFY(loadAnnouncements(w));
        DuyuruSayfasi &page = w.icerik()->duyurular();
        const MemoryTable &rows = page.duyurular();
        // The demo content offers five announcements, each with a picture and an action.
        QCOMPARE(rows.rowCount(), 5);
        QStringList titles;
        QStringList actions;
        for (int r = 0; r < rows.rowCount(); ++r) {
            titles.append(rows.value(r, u"baslik"_s).toString());
            actions.append(rows.value(r, u"arama"_s).toString());
            QVERIFY(!rows.value(r, u"duyuru"_s).toByteArray().isEmpty());
            // Each decoded picture comes out at 600 by 400.
            QCOMPARE(page.resim(r).size(), QSize(600, 400));
        }
        QCOMPARE(titles.first(), u"Yeni ürünler geldi"_s);
        // Row 3 has no action at all; announcementLeadsToItsTarget uses it as the row whose
        // activation leads nowhere.
        QCOMPARE(actions, (QStringList{u"#YENİ#"_s, u"#KAMPANYA#"_s, u"FİLTRE"_s, QString(), u"BALATA"_s}));
        QVERIFY(page.grid().isEnabled());
        // Once the load is done, the search bar's Duyuru indicator is hidden again.
        QVERIFY(w.aramaCubugu()->mesgul(SearchBar::Gosterge::Duyuru)->isHidden());
        QVERIFY(f.messages().isEmpty());
        // The pictures sit in the middle of the page: their column spans the grid.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QTableView *view = page.grid().view();
        // A width only means something once the window is laid out. This wait makes sure the
        // viewport is wider than ResimGenisligi, so the next check shows the picture column
        // stretching to the whole viewport rather than stopping at that width.
        QTRY_VERIFY(view->viewport()->width() > DuyuruSayfasi::ResimGenisligi);
        QTRY_COMPARE(page.grid().columnWidth(u"duyuru"_s), view->viewport()->width());
    }

    void announcementLeadsToItsTarget_data()
    {
        // Each row gives an announcement row, the page it should open as an int (Sayfa values pass
        // through QTest as ints), and the text expected in the search bar, empty when no search
        // may run.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("searched");
        QTest::newRow("new products") << 0 << int(Sayfa::YeniStoklar) << QString();
        QTest::newRow("campaign products") << 1 << int(Sayfa::KampanyaliStoklar) << QString();
        // FİLTRE is no #...# marker, so it is typed into the search bar and searched on the stock
        // list.
        QTest::newRow("a search") << 2 << int(Sayfa::StokListesi) << u"FİLTRE"_s;
        // Row 3's empty action leaves the window on Duyurular.
        QTest::newRow("blank action: nothing") << 3 << int(Sayfa::Duyurular) << QString();
    }

    void announcementLeadsToItsTarget()
    {
        QFETCH(int, row);
        QFETCH(int, page);
        QFETCH(QString, searched);
        ContentFixture f;
        startWithoutAdverts(f);
        TForm1 &w = f.window();
        QVERIFY(loadAnnouncements(w));
        // Counted after the load, so only a search caused by the activation below changes the
        // number.
        const int searchesBefore = f.calls(u"StokAraGetir"_s);
        QSignalSpy searchDone(&w.katalog()->stokListesi(), &StokListesi::aramaBitti);
        // The row is made current and then activated by emitting the grid's signal directly, with
        // no mouse event.
        w.icerik()->duyurular().grid().setCurrentTableRow(row);
        emit w.icerik()->duyurular().grid().rowActivated(row);
        QCOMPARE(int(current(w)), page);
        // With no search expected, the page check above is the whole result, and the call count
        // must not have moved.
        if (searched.isEmpty()) {
            QCOMPARE(f.calls(u"StokAraGetir"_s), searchesBefore);
            return;
        }
        // The text shows in the bar at once; the StokAraGetir call ends later, signalled by
        // aramaBitti, and exactly one more call must have been made.
        QCOMPARE(w.aramaCubugu()->araedit()->text(), searched);
        QVERIFY(searchDone.wait(10000));
        QCOMPARE(f.calls(u"StokAraGetir"_s), searchesBefore + 1);
    }

    void aHiddenCampaignPageStaysClosed()
    {
        ContentFixture f;
        startWithoutAdverts(f, StandinFixture::typeFourMachine);
        TForm1 &w = f.window();
        QVERIFY(loadAnnouncements(w));
        // Row 1 carries #KAMPANYA#; on typeFourMachine, activating it must leave the window on
        // Duyurular.
        emit w.icerik()->duyurular().grid().rowActivated(1);
        QCOMPARE(current(w), Sayfa::Duyurular);
    }

    void picturesThatAreNotPictures()
    {
        ContentFixture f;
        // Lower-case "#yeni#" is no page: it becomes a search for that text.
        f.replace(u"AcilisEkranlarVer2"_s, screens({{u"resimsiz"_s, u"#KAMPANYA#"_s, QString()},
                                                    {u"onaltılık değil"_s, u"FREN"_s, u"ZZ11"_s},
                                                    {u"JPEG başı, sonu yok"_s, u"#yeni#"_s, u"FFD8FFE000104A46"_s},
                                                    {u"tek hane"_s, u"FİLTRE"_s, u"F"_s}}));
        // The four screens carry no picture, text that is not hexadecimal, a JPEG start with no
        // end, and a single hex digit.
        startWithoutAdverts(f);
        TForm1 &w = f.window();
        QVERIFY(loadAnnouncements(w));
        DuyuruSayfasi &page = w.icerik()->duyurular();
        // All four rows are kept even though none of them has a usable picture.
        QCOMPARE(page.duyurular().rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            QVERIFY(page.resim(r).isNull());
        // A row without a picture keeps its cell empty and its action.
        QVERIFY(page.duyurular().value(0, u"duyuru"_s).isNull());
        QVERIFY(page.duyurular().value(1, u"duyuru"_s).isNull());
        // The single digit F still becomes one byte, 0x0F, in the cell, yet it decodes to no
        // picture.
        QCOMPARE(page.duyurular().value(3, u"duyuru"_s).toByteArray(), QByteArray(1, '\x0F'));
        // Row 0's picture is missing, but its #KAMPANYA# action still opens the campaign page.
        emit page.grid().rowActivated(0);
        QCOMPARE(current(w), Sayfa::KampanyaliStoklar);
        w.sayfalar()->etkinlestir(Sayfa::Duyurular);
        // The spy is ready before the activation, so the end of the search cannot be missed.
        QSignalSpy searched(&w.katalog()->stokListesi(), &StokListesi::aramaBitti);
        // Coming back to Duyurular may start another load; row 2 is activated only after
        // yukleniyor turns false.
        QTRY_VERIFY(!page.yukleniyor());
        emit page.grid().rowActivated(2);
        // Lower-case #yeni# matches no page marker and is searched as plain text.
        QCOMPARE(w.aramaCubugu()->araedit()->text(), u"#yeni#"_s);
        QVERIFY(searched.wait(10000));
        QVERIFY(f.messages().isEmpty());
        // Broken pictures raise neither a message nor an error report.
        QVERIFY(f.reports().isEmpty());
    }

    void failedLoadKeepsTheRows_data()
    {
        // unreachable picks how the second load fails: its connection is dropped, or the server
        // refuses with message.
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused: the server's text") << false << u"Duyurular şu an verilemiyor"_s;
        QTest::newRow("unreachable: the connection message") << true << ConnectionMessage;
    }

    void failedLoadKeepsTheRows()
    {
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        ContentFixture f;
        // refuse is captured by reference and starts false, so the first load goes through; the
        // test sets it only after that load.
        bool refuse = false;
        f.replace(u"AcilisEkranlarVer2"_s, [&refuse, own = f.standinMethod(u"AcilisEkranlarVer2"_s),
                                            message](const MethodArgs &args, const CallContext &c) {
            if (refuse)
                throw MethodError(message);
            // own is the method registered before this replacement, so calls that are not refused
            // are answered as usual.
            return own(args, c);
        });
        startWithoutAdverts(f);
        TForm1 &w = f.window();
        QVERIFY(loadAnnouncements(w));
        QCOMPARE(w.icerik()->duyurular().duyurular().rowCount(), 5);
        // Switching to StokListesi first makes the next activation of Duyurular a new load.
        w.sayfalar()->etkinlestir(Sayfa::StokListesi);
        if (unreachable)
            f.relay().drop(f.relay().connections(), 1000);
        else
            refuse = true;
        // Only messages added by the second load are compared.
        const qsizetype before = f.messages().size();
        QVERIFY(!loadAnnouncements(w));
        // Exactly one message, whichever way the load failed.
        QCOMPARE(f.messages().mid(before), QStringList{message});
        // The failed load keeps the five rows from before and leaves the grid enabled.
        QCOMPARE(w.icerik()->duyurular().duyurular().rowCount(), 5);
        QVERIFY(w.icerik()->duyurular().grid().isEnabled());
    }

    void oneLoadAtATime()
    {
        ContentFixture f;
        startWithoutAdverts(f);
        TForm1 &w = f.window();
        DuyuruSayfasi &page = w.icerik()->duyurular();
        QSignalSpy done(&page, &DuyuruSayfasi::yuklemeBitti);
        // Two shows in a row must start only one load.
        page.sTabSheetduyuruShow();
        page.sTabSheetduyuruShow();
        QVERIFY(done.wait(10000));
        // Pending background work is drained first, so a second load, had one started, would have
        // ended and been counted.
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(done.size(), 1);
        QCOMPARE(f.calls(u"AcilisEkranlarVer2"_s), 1);
    }

    void advertsPageWithButtonsAndKeys()
    {
        ContentFixture f;
        // A plain start keeps the three demo adverts, none of them seen yet, so the dialog opens.
        f.start();
        QVERIFY(f.waitForStartup());
        Tacilisreklam *dialog = advertsDialog(f);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->Label1()->text(), u"Kış bakım kampanyası"_s);
        // Label2 shows the position and the total, counted from 1.
        QCOMPARE(dialog->Label2()->text(), u"1 / 3"_s);
        QVERIFY(!dialog->cxImage1()->pixmap().isNull());
        QCOMPARE(dialog->arama(), u"#KAMPANYA#"_s);
        // Button1 stays enabled at the first advert, but the click below fetches nothing.
        QVERIFY(dialog->Button1()->isEnabled());

        // At the first advert "previous" does nothing.
        const int asked = f.calls(u"AcilisREklamVer"_s);
        QTest::mouseClick(dialog->Button1(), Qt::LeftButton);
        QCOMPARE(f.calls(u"AcilisREklamVer"_s), asked);
        QCOMPARE(dialog->sirasi(), 1);

        page(dialog, [dialog] { QTest::mouseClick(dialog->Button2(), Qt::LeftButton); });
        QCOMPARE(dialog->Label1()->text(), u"Yeni fren serisi"_s);
        QCOMPARE(dialog->Label2()->text(), u"2 / 3"_s);
        QCOMPARE(dialog->arama(), u"#YENİ#"_s);
        // The right arrow pages forward even while the close button has focus.
        page(dialog, [dialog] { QTest::keyClick(dialog->kapatDugmesi(), Qt::Key_Right); });
        QCOMPARE(dialog->Label2()->text(), u"3 / 3"_s);
        QCOMPARE(dialog->arama(), u"AMORTİSÖR"_s);
        // At the last advert "next" does nothing.
        QTest::keyClick(dialog, Qt::Key_Right);
        QCOMPARE(dialog->sirasi(), 3);
        // Two forward steps made two fetches; the refused previous and next added none.
        QCOMPARE(f.calls(u"AcilisREklamVer"_s), asked + 2);
        // The left arrow pages back even from Button2, which is a third fetch.
        page(dialog, [dialog] { QTest::keyClick(dialog->Button2(), Qt::Key_Left); });
        QCOMPARE(dialog->Label2()->text(), u"2 / 3"_s);
        // Modifier keys alone neither page nor close.
        QTest::keyClick(dialog, Qt::Key_Shift);
        QVERIFY(dialog->isVisible());
        // The zoom slider enlarges the picture.
        const QSize fitted = dialog->cxImage1()->pixmap().size();
        dialog->yakinlastirma()->setValue(200);
        // At 200 both sides are twice the fitted size: a fitted 300 by 200 picture would become
        // 600 by 400.
        QCOMPARE(dialog->cxImage1()->pixmap().size(), fitted * 2);
    }

    void advertClosesOn_data()
    {
        // Escape, an ordinary letter and Enter each close the dialog, unlike the arrows and Shift
        // in advertsPageWithButtonsAndKeys.
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("a letter") << int(Qt::Key_K);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void advertClosesOn()
    {
        QFETCH(int, key);
        ContentFixture f;
        f.start();
        QVERIFY(f.waitForStartup());
        Tacilisreklam *dialog = advertsDialog(f);
        QVERIFY(dialog);
        QSignalSpy closed(f.window().icerik(), &Icerik::acilisReklamKapandi);
        QTest::keyClick(dialog->cxImage1(), Qt::Key(key));
        // The dialog may close inside keyClick itself, so a signal already caught is accepted
        // before any wait.
        QVERIFY(closed.size() == 1 || closed.wait(5000));
        // A key close leads nowhere: the window stays on StokListesi and no search runs.
        QCOMPARE(current(f.window()), Sayfa::StokListesi);
        QCOMPARE(f.calls(u"StokAraGetir"_s), 0);
    }

    void advertClickLeadsToItsTarget_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("searched");
        // Each row's action belongs to the single advert, and it decides where a click on the
        // picture leads.
        QTest::newRow("campaign page after the dialog")
            << u"#KAMPANYA#"_s << int(Sayfa::KampanyaliStoklar) << QString();
        QTest::newRow("new products") << u"#YENİ#"_s << int(Sayfa::YeniStoklar) << QString();
        QTest::newRow("a search") << u"AMORTİSÖR"_s << int(Sayfa::StokListesi) << u"AMORTİSÖR"_s;
        // An action of spaces only counts as blank, so the click just closes the dialog.
        QTest::newRow("blank: closes, nothing else") << u"   "_s << int(Sayfa::StokListesi) << QString();
    }

    void advertClickLeadsToItsTarget()
    {
        QFETCH(QString, action);
        QFETCH(int, page);
        QFETCH(QString, searched);
        ContentFixture f;
        // Every demo advert is removed and one is added, reusing the first announcement's picture,
        // so the dialog shows exactly this action.
        for (const Advert &a : f.content().adverts())
            f.content().removeAdvert(a.id);
        f.content().addAdvert(u"Tek reklam"_s, action, f.content().announcements().first().picture, std::nullopt);
        f.start();
        QVERIFY(f.waitForStartup());
        Tacilisreklam *dialog = advertsDialog(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->Label2()->text(), u"1 / 1"_s);
        QSignalSpy closed(f.window().icerik(), &Icerik::acilisReklamKapandi);
        // finished carries the dialog's result code.
        QSignalSpy finished(dialog, &QDialog::finished);
        QSignalSpy searchDone(&f.window().katalog()->stokListesi(), &StokListesi::aramaBitti);
        QTest::mouseClick(dialog->cxImage1(), Qt::LeftButton);
        QVERIFY(closed.size() == 1 || closed.wait(5000));
        // Rejected when the trimmed action is empty, Accepted otherwise: "   " trims to "" and
        // gives Rejected, while #YENİ# gives Accepted.
        QCOMPARE(finished.first().first().toInt(),
                 action.trimmed().isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(int(current(f.window())), page);
        // A search action puts its text in the bar and runs one search; any other action sends no
        // StokAraGetir.
        if (!searched.isEmpty()) {
            QCOMPARE(f.window().aramaCubugu()->araedit()->text(), searched);
            QVERIFY(searchDone.wait(10000));
        } else {
            QCOMPARE(f.calls(u"StokAraGetir"_s), 0);
        }
    }

    void advertWithBrokenPictureKeepsItsTitleAndAction_data()
    {
        QTest::addColumn<QString>("resim");
        QTest::newRow("not hexadecimal") << u"XYZ"_s;
        // Valid hexadecimal of a GIF header: it decodes to bytes, but not to a JPEG.
        QTest::newRow("not a JPEG") << QString::fromLatin1(QByteArray("GIF89a....").toHex());
        // Starts like a JPEG but ends right after the header.
        QTest::newRow("a JPEG cut short") << u"FFD8FFE000104A464946"_s;
        QTest::newRow("empty") << QString();
    }

    void advertWithBrokenPictureKeepsItsTitleAndAction()
    {
        QFETCH(QString, resim);
        ContentFixture f;
        // The advert method is replaced by one that always answers with this single screen,
        // whatever position is asked for.
        f.replace(u"AcilisREklamVer"_s, [resim](const MethodArgs &args, const CallContext &) {
            TAcilisEkran screen;
            screen.setBaslik(u"Bozuk resim"_s);
            screen.setArama(u"#YENİ#"_s);
            screen.setResim(resim);
            return args.reply(RpcValue::json(RecordJson::marshal(screen)));
        });
        f.start();
        QVERIFY(f.waitForStartup());
        Tacilisreklam *dialog = advertsDialog(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->Label1()->text(), u"Bozuk resim"_s);
        // The picture stays empty while the title and the action still show, and no message is
        // raised.
        QVERIFY(dialog->cxImage1()->pixmap().isNull());
        QCOMPARE(dialog->arama(), u"#YENİ#"_s);
        QVERIFY(f.messages().isEmpty());
    }

    void advertsConnectionFailureKeepsTheAdvert()
    {
        ContentFixture f;
        f.start();
        QVERIFY(f.waitForStartup());
        Tacilisreklam *dialog = advertsDialog(f);
        QVERIFY(dialog);
        // The next connection, the one the paging opens, fails all eleven of its attempts.
        f.relay().drop(f.relay().connections(), 11);
        page(dialog, [dialog] { QTest::mouseClick(dialog->Button2(), Qt::LeftButton); });
        QCOMPARE(f.messages(), QStringList{ConnectionMessage});
        // The dialog keeps the first advert and both of its buttons, so paging can be tried again.
        QCOMPARE(dialog->Label1()->text(), u"Kış bakım kampanyası"_s);
        QVERIFY(dialog->Button1()->isEnabled());
        QVERIFY(dialog->Button2()->isEnabled());
    }
};

// QTEST_MAIN supplies main() for this class; the moc include below provides its meta-object code.
QTEST_MAIN(TestContentPages)
#include "tst_content_pages.moc"
