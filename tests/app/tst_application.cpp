/*
 * Checks two things about OrvaneApplication. An exception thrown from an object's event handler
 * comes up as a modal box with one OK button and the thrown text, and later events are still
 * delivered. Qt's own dialog buttons read in Turkish once qtCevirileriniYukle succeeds. Because
 * the box is modal, kutuyuKapat must be armed before the sendEvent that raises it. Its timer
 * stores the box's text, button set and count in the test's fields, and the test compares them
 * afterwards.
 */
#include "app/OrvaneApplication.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// An object whose event handler fails the way a server call or a file export fails.
class Firlatan : public QObject
{
public:
    // Counts every User event that reached the handler, including those that threw; the second
    // send must bring it to 2.
    int olaySayisi = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++olaySayisi;
            // The count is raised before the throw, so it proves the handler ran even though it
            // never returned.
            throw std::runtime_error("Dosya kullanımda: rapor.xls");
        }
        return QObject::event(e);
    }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private:
    QString gorulenMetin;
    QString gorulenDugme;
    int gorulenKutu = 0;

    // Answers the next error box with OK, remembering what it showed.
    void kutuyuKapat()
    {
        QTimer::singleShot(10, this, [this] {
            auto *kutu = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!kutu) {
                // No message box is up yet, so the check is retried every 10 ms until one appears.
                kutuyuKapat();
                return;
            }
            ++gorulenKutu;
            gorulenMetin = kutu->text();
            const QList<QAbstractButton *> dugmeler = kutu->buttons();
            // "Ok" means exactly one button, and that button is the standard OK; "?" is one other
            // button; "many" is more than one button.
            gorulenDugme =
                dugmeler.size() == 1 ? kutu->standardButtons() == QMessageBox::Ok ? u"Ok"_s : u"?"_s : u"many"_s;
            kutu->button(QMessageBox::Ok)->click();
        });
    }

private slots:
    void failureInEventHandlerIsReportedAndAppKeepsRunning()
    {
        Firlatan nesne;
        kutuyuKapat();
        QEvent olay(QEvent::User);
        // The exception must not escape sendEvent: the call returns false, and by then the timer
        // has already answered the box.
        QCOMPARE(QCoreApplication::sendEvent(&nesne, &olay), false);
        QCOMPARE(gorulenKutu, 1);
        QCOMPARE(gorulenMetin, u"Dosya kullanımda: rapor.xls"_s);
        QCOMPARE(gorulenDugme, u"Ok"_s);

        // The next event is handled normally again.
        kutuyuKapat();
        QCoreApplication::sendEvent(&nesne, &olay);
        QCOMPARE(gorulenKutu, 2);
        QCOMPARE(nesne.olaySayisi, 2);
    }

    void qtDialogsSpeakTurkish()
    {
        // The cast needs qApp to be an OrvaneApplication, which main creates before running the
        // tests.
        QVERIFY(qobject_cast<OrvaneApplication *>(qApp)->qtCevirileriniYukle());
        QDialogButtonBox dugmeler(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(dugmeler.button(QDialogButtonBox::Save)->text(), u"Kaydet"_s);
        QCOMPARE(dugmeler.button(QDialogButtonBox::Cancel)->text(), u"İptal"_s);
    }
};

int main(int argc, char *argv[])
{
    // The application is built before the test object and lives until qExec returns, so qApp is
    // valid in every test.
    OrvaneApplication uygulama(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
