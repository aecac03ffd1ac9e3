/*
 * Drives the message layer through a real DialogPresenter, through a ScriptedPresenter and with no
 * presenter. For the real dialog, answerNextBox starts a timer before MesajGoster opens its modal
 * box. The timer fires inside the box's event loop, records title, text, font size and button
 * focus order into a Seen, then presses a key, so MesajGoster returns the answer under test. Tests
 * that install a presenter with setMessagePresenter clear it with nullptr after the call. The last
 * test routes desktop opens through QDesktopServices URL handlers into UrlCatcher instead of a
 * real program.
 */
#include "platform/widgets/DesktopOpen.h"
#include "platform/widgets/DialogPresenter.h"
#include "support/ScriptedPresenter.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// What the user saw in the dialog.
struct Seen
{
    QString title;
    QString text;
    // Point size of the box's font, compared with DialogPresenter::messagePointSize.
    int pointSize = 0;
    QStringList tabOrder; // visible buttons, starting with the focused one
    // Caption of the focused push button; stays empty when focus is on something else.
    QString focused;
};

// Waits for the next message box, notes what it shows, then presses key in it.
void answerNextBox(Qt::Key key, Seen *seen)
{
    // Parented to qApp so the timer outlives this call and keeps polling while the modal box runs
    // its own event loop, since the box appears only after MesajGoster starts.
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before the box is shown do nothing, so polling continues until a visible
        // QMessageBox is the active modal widget.
        if (!box || !box->isVisible())
            return;
        // Stopped first so a later tick cannot answer this box or the next one again; deleteLater
        // frees the timer once control returns to the event loop.
        poll->stop();
        poll->deleteLater();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->pointSize = box->font().pointSize();
        QWidget *focus = box->focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus))
            seen->focused = button->text();
        // Walks the focus chain from the focused widget until it comes back round, collecting
        // visible push buttons in Tab order. With Hayir focused among Evet and Hayir, this gives
        // Hayır, Evet.
        for (QWidget *w = focus; w;) {
            if (auto *button = qobject_cast<QPushButton *>(w); button && button->isVisible())
                seen->tabOrder.append(button->text());
            w = w->nextInFocusChain();
            if (w == focus)
                break;
        }
        // The key goes to the focused widget so that Enter activates the focused button; with no
        // focus it goes to the box.
        QTest::keyClick(focus ? focus : box, key);
    });
    poll->start();
}

} // namespace

// Takes the addresses the desktop would have opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Filled in the order the handlers were called.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its slot name "open", so it must stay a slot with that name.
    void open(const QUrl &url) { opened.append(url); }
};

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void realDialog_data();
    void realDialog();
    void lineBreaksBecomeSeparateLines();
    void closingMarkNeverWrapsAlone();
    void everyCaptionOfTheTable();
    void scriptedPresenterFromABackgroundThread();
    void withoutPresenterNothingIsShown();
    void addressesAndFilesGoToTheDesktop();
};

void DialogsTest::realDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<int>("result");

    const QList<int> yesNo{MesajDugmesi::Evet, MesajDugmesi::Hayir};
    const QList<int> ok{MesajDugmesi::Tamam};
    QTest::newRow("question, No focused, Enter")
        << MesajTuru::Soru << yesNo << MesajDugmesi::Hayir << int(Qt::Key_Return) << u"Soru"_s
        << QStringList{u"Hayır"_s, u"Evet"_s} << 7;
    QTest::newRow("question, Yes focused, Enter")
        << MesajTuru::Soru << yesNo << MesajDugmesi::Evet << int(Qt::Key_Enter) << u"Soru"_s
        << QStringList{u"Evet"_s, u"Hayır"_s} << 6;
    QTest::newRow("error, OK, Enter") << MesajTuru::Hata << ok << MesajDugmesi::Tamam << int(Qt::Key_Return)
                                      << u"Hata"_s << QStringList{u"Tamam"_s} << 1;
    QTest::newRow("warning, OK") << MesajTuru::Uyari << ok << MesajDugmesi::Tamam << int(Qt::Key_Return) << u"Uyarı"_s
                                 << QStringList{u"Tamam"_s} << 1;
    QTest::newRow("information, OK") << MesajTuru::Bilgi << ok << MesajDugmesi::Tamam << int(Qt::Key_Return)
                                     << u"Bilgi"_s << QStringList{u"Tamam"_s} << 1;
    // A kind outside the named ones leaves the window title empty.
    QTest::newRow("other kind keeps the default title")
        << 9 << ok << MesajDugmesi::Tamam << int(Qt::Key_Return) << QString() << QStringList{u"Tamam"_s} << 1;
    // Escape closes the box without choosing a button and gives MesajSonucu::Vazgec, even when OK
    // is the only button.
    QTest::newRow("question, Escape answers neither")
        << MesajTuru::Soru << yesNo << MesajDugmesi::Hayir << int(Qt::Key_Escape) << u"Soru"_s
        << QStringList{u"Hayır"_s, u"Evet"_s} << MesajSonucu::Vazgec;
    QTest::newRow("OK alone, Escape is not OK") << MesajTuru::Hata << ok << MesajDugmesi::Tamam << int(Qt::Key_Escape)
                                                << u"Hata"_s << QStringList{u"Tamam"_s} << MesajSonucu::Vazgec;
}

void DialogsTest::realDialog()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, buttons);
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QStringList, tabOrder);
    QFETCH(int, result);

    DialogPresenter presenter;
    // MesajGoster blocks until the box closes, so answerNextBox must start its timer before the
    // call for anything to press the key.
    setMessagePresenter(&presenter);
    Seen seen;
    answerNextBox(Qt::Key(key), &seen);
    const int answer = MesajGoster(u"Sepetteki ürünler silinsin mi ?"_s, kind, buttons, focus);
    // Cleared right after the call so later tests never reach this stack object.
    setMessagePresenter(nullptr);

    QCOMPARE(seen.title, title);
    QCOMPARE(seen.tabOrder, tabOrder);
    // The focused button must lead the tab order, which ties the focus argument to the initial
    // keyboard focus.
    QCOMPARE(seen.focused, tabOrder.first());
    QCOMPARE(seen.pointSize, DialogPresenter::messagePointSize);
    QCOMPARE(answer, result);
}

void DialogsTest::lineBreaksBecomeSeparateLines()
{
    DialogPresenter presenter;
    setMessagePresenter(&presenter);
    Seen seen;
    answerNextBox(Qt::Key_Return, &seen);
    MesajGoster(u"Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                MesajDugmesi::Tamam);
    setMessagePresenter(nullptr);
    // CR LF becomes a single LF, and the space before the final "!" becomes a no-break space so
    // the mark stays with its word.
    QCOMPARE(seen.text, u"Bağlantı Hatası \nLütfen Sonra Tekrar Deneyiniz\u00A0!"_s);
}

void DialogsTest::closingMarkNeverWrapsAlone()
{
    DialogPresenter presenter;
    setMessagePresenter(&presenter);
    Seen seen;
    answerNextBox(Qt::Key_Escape, &seen);
    MesajGoster(u"Programdan Çıkmak İstiyor musunuz ?"_s, MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                MesajDugmesi::Evet);
    setMessagePresenter(nullptr);
    QFont font;
    font.setPointSize(DialogPresenter::messagePointSize);
    // Starting from the full single-line width and shrinking one pixel at a time, every layout is
    // checked so that no line holds only the question mark.
    const int whole = QFontMetrics(font).horizontalAdvance(seen.text);
    // However narrow the box makes its text, the question mark stays with the last word.
    for (int width = whole; width > 0; --width) {
        // A fresh layout for each width, because each pass lays out all the lines again.
        QTextLayout layout(seen.text, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QVERIFY2(seen.text.mid(line.textStart(), line.textLength()).trimmed() != u"?"_s,
                     qPrintable(QString::number(width)));
        }
        layout.endLayout();
    }
}

void DialogsTest::everyCaptionOfTheTable()
{
    DialogPresenter presenter;
    setMessagePresenter(&presenter);
    Seen seen;
    answerNextBox(Qt::Key_Return, &seen);
    // Every button code from 0 to 11; pressing Enter on the focused Tekrar must return
    // MesajSonucu::Tekrar.
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const int answer = MesajGoster(u"?"_s, MesajTuru::Soru, all, MesajDugmesi::Tekrar);
    setMessagePresenter(nullptr);

    QCOMPARE(answer, MesajSonucu::Tekrar);
    QCOMPARE(seen.focused, u"Tekrar"_s);
    // Twelve visible buttons are required, but only these ten distinct captions are checked by
    // name.
    QCOMPARE(seen.tabOrder.size(), 12);
    for (const QString &caption : {u"Evet"_s, u"Hayır"_s, u"Tamam"_s, u"Vazgeç"_s, u"İptal"_s, u"Tekrar"_s, u"Atla"_s,
                                   u"Tümüne Hayır"_s, u"Tümüne Evet"_s, u"Yardım"_s})
        QVERIFY2(seen.tabOrder.contains(caption), qPrintable(caption));
}

void DialogsTest::scriptedPresenterFromABackgroundThread()
{
    // No presenter is installed with setMessagePresenter here, yet MesajGoster on the worker must
    // reach this one and return the queued Evet.
    ScriptedPresenter scripted;
    scripted.enqueue(MesajSonucu::Evet);
    std::atomic<int> answer = -1;
    std::thread worker([&] {
        answer = MesajGoster(u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s, MesajTuru::Soru,
                             {MesajDugmesi::Evet, MesajDugmesi::Hayir}, MesajDugmesi::Hayir);
    });
    // QTRY_VERIFY keeps the main event loop turning while it waits, which the worker's call needs
    // because its request is handled on the main thread, as the check on threads() expects.
    QTRY_VERIFY(answer.load() != -1);
    worker.join();

    QCOMPARE(answer.load(), MesajSonucu::Evet);
    QCOMPARE(scripted.requests().size(), 1);
    const MessageRequest request = scripted.requests().first();
    QCOMPARE(request.text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
    QCOMPARE(request.kind, MesajTuru::Soru);
    QCOMPARE(request.buttons, (QList<int>{MesajDugmesi::Evet, MesajDugmesi::Hayir}));
    QCOMPARE(request.focused, MesajDugmesi::Hayir);
    // The request must be handled on the test's main thread, not on the worker.
    QCOMPARE(scripted.threads().first(), QThread::currentThread());
}

void DialogsTest::withoutPresenterNothingIsShown()
{
    setMessagePresenter(nullptr);
    // With no presenter, MesajGoster shows nothing and returns MesajSonucu::Yok.
    QCOMPARE(MesajGoster(u"x"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam), MesajSonucu::Yok);
}

void DialogsTest::addressesAndFilesGoToTheDesktop()
{
    UrlCatcher catcher;
    // The https and file schemes are caught so no real program is launched; the slot is named as a
    // plain string.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");

    QVERIFY(openAddressInBrowser(u"https://www.orvane.com.tr/paylora.html?carino=7&firmasi=ÇAĞRI OTO"_s));
    QVERIFY(openFileWithDefaultProgram(u"/tmp/rapor.pdf"_s));
    // Text without a scheme and an empty path are refused before reaching any handler, which is
    // why only two addresses are caught.
    QVERIFY(!openAddressInBrowser(u"no scheme here"_s));
    QVERIFY(!openFileWithDefaultProgram(QString()));
    // The handlers are removed before catcher goes out of scope.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);

    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened.at(0).host(), u"www.orvane.com.tr"_s);
    // After full decoding, the query keeps its Turkish letters and space exactly as given.
    QCOMPARE(catcher.opened.at(0).query(QUrl::FullyDecoded), u"carino=7&firmasi=ÇAĞRI OTO"_s);
    QCOMPARE(catcher.opened.at(1).toLocalFile(), u"/tmp/rapor.pdf"_s);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
