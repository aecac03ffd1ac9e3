/*
 * Checks the generated record types: their fresh defaults, that Kopyala copies fields into an
 * independent record, that the list containers keep only the non-null items they are given, and
 * that DayNumber converts fractional day counts to and from QDateTime. The record checks rely on
 * RecordFiller, whose filled<R>() yields a populated record and which can also serve as a
 * visitFields visitor. They also rely on each record's static visitFields, which hands every field
 * to a visitor. The day-number checks run table-driven rows through both conversion directions.
 */
#include "RecordFiller.h"

#include "platform/table/DayNumber.h"
#include "records/TAcilisEkranlariki.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TMobilSepet.h"
#include "records/TMobilStoklar.h"
#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Counts the fields a record declares, to prove a filled record differs from a fresh one in each of them.
template <class R> int fieldsDifferingFromFresh(const R &record)
{
    R fresh;
    int count = 0;
    auto freshValues = std::vector<QVariant>();
    R::visitFields(fresh, [&](const char *, const auto &value) { freshValues.push_back(QVariant::fromValue(value)); });
    std::size_t i = 0;
    // The two passes are paired by position through i, so the count is right only while
    // visitFields walks the fields in the same order each time. QVariant equality decides whether
    // a field differs.
    R::visitFields(record, [&](const char *, const auto &value) {
        if (QVariant::fromValue(value) != freshValues[i++])
            ++count;
    });
    return count;
}

// Kopyala makes an equal record; it overwrites everything; the copy is independent of its source.
template <class R> void checkKopyala(int fieldCount)
{
    R source = RecordFiller().filled<R>();
    // Requiring every field to differ from a fresh record means the equality checks below cannot
    // pass by chance on a field left at its default.
    QCOMPARE(fieldsDifferingFromFresh(source), fieldCount);

    R target = RecordFiller(500).filled<R>();
    // target is filled before the copy, so equality afterwards shows that Kopyala overwrote every
    // field rather than merging into it.
    target.Kopyala(source);
    QVERIFY(target == source);

    R cleared = RecordFiller(900).filled<R>();
    // Copying a fresh record must also carry the defaults back, so no field may differ from fresh
    // afterwards.
    cleared.Kopyala(R());
    QVERIFY(cleared == R());
    QCOMPARE(fieldsDifferingFromFresh(cleared), 0);

    // Passed as the visitor, RecordFiller(300) rewrites target's fields in place. source must
    // still equal a newly filled record, so target shares no state with it and RecordFiller()
    // fills the same way each time.
    R::visitFields(target, RecordFiller(300));
    QVERIFY(!(target == source));
    QVERIFY(source == RecordFiller().filled<R>());
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void freshSessionRecord()
    {
        // A default-constructed session record starts with MusteriTipi and Version at 1 and the
        // other numeric fields at zero.
        const TSonucBilgisi record;
        QCOMPARE(record.MusteriTipi(), 1);
        QCOMPARE(record.Version(), 1);
        QCOMPARE(record.Sirano(), 0);
        QCOMPARE(record.SaticiNo(), 0);
        QCOMPARE(record.CARINO(), 0);
        QCOMPARE(record.AKTIF(), 0);
        QCOMPARE(record.Varmi(), false);
        int textFields = 0;
        // The constexpr branch picks out the QString fields at compile time. Each must be empty,
        // and exactly 13 must be seen.
        TSonucBilgisi::visitFields(record, [&](const char *, const auto &value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>) {
                QVERIFY(value.isEmpty());
                ++textFields;
            }
        });
        QCOMPARE(textFields, 13);
        QCOMPARE(TSonucBilgisi::typeName(), u"baglantiu.TSonucBilgisi"_s);
    }

    void sessionKopyala()
    {
        // At least 20 fields must change when the session record is filled, 13 of them text.
        checkKopyala<TSonucBilgisi>(20);

        TSonucBilgisi sbilgi;
        sbilgi.setADI(u"Şükrü"_s);
        sbilgi.setSIFRE(u"gizli"_s);
        sbilgi.setBILGISAYARID(u"ABC123"_s);
        sbilgi.setMusteriTipi(3);
        TSonucBilgisi kopya;
        kopya.Kopyala(sbilgi);
        // ADI and MusteriTipi are changed on the copy only. sbilgi keeps its values, including the
        // non-ASCII name, and the copy keeps the copied SIFRE and BILGISAYARID.
        kopya.setADI(u"Başka"_s);
        kopya.setMusteriTipi(4);
        QCOMPARE(sbilgi.ADI(), u"Şükrü"_s);
        QCOMPARE(sbilgi.MusteriTipi(), 3);
        QCOMPARE(kopya.SIFRE(), u"gizli"_s);
        QCOMPARE(kopya.BILGISAYARID(), u"ABC123"_s);
    }

    void freshTransferRecords()
    {
        const TMobilStok stok;
        // A stock record starts with unit ADET and a KDV of 20, not with empty or zero values.
        QCOMPARE(stok.Birim(), u"ADET"_s);
        QCOMPARE(stok.KDV(), 20.0);
        // Two fresh baskets must agree field by field, so no default depends on when the record is
        // built. The basket date starts invalid.
        QCOMPARE(fieldsDifferingFromFresh(TMobilSepet()), 0);
        const TMobilSepet sepet;
        QVERIFY(!sepet.TARIH().isValid());
        QCOMPARE(sepet.MIKTAR(), 0.0);
        QVERIFY(sepet.CARIADI().isEmpty());
        const TMobilCariBilgisi cari;
        QCOMPARE(cari.CARINO(), 0);
        QCOMPARE(cari.TLBAKIYE(), 0.0);
        QVERIFY(cari.MAIL().isEmpty());
        const TTusSonuclari tus;
        QCOMPARE(tus.Alindi() + tus.Onaylandi() + tus.ParcaliHazirlandi() + tus.SevkEdildi() + tus.Hazirlandi() +
                     tus.Goruldu(),
                 0);
        QVERIFY(TSiparisDipAyrinti().SaticiNotu().isEmpty());
        QCOMPARE(TAcilisEkran().SiraNo(), 0);
    }

    void otherKopyala()
    {
        // Each count is the number of fields the filled record must change, so every field of the
        // type takes part in the copy check.
        checkKopyala<TMobilSepet>(53);
        checkKopyala<TMobilCariBilgisi>(30);
        checkKopyala<TSiparisDipAyrinti>(8);
        checkKopyala<TTusSonuclari>(6);
    }

    void stokKopyalaKeepsOwnCodes()
    {
        const TMobilStok source = RecordFiller().filled<TMobilStok>();
        QCOMPARE(fieldsDifferingFromFresh(source), 35);

        // target sets its own PKod and DpKod first, and Kopyala leaves those two alone. Once they
        // are set to the source's codes, target equals source, which shows that the other fields
        // were copied.
        TMobilStok target;
        target.setPKod(u"P-EIGEN"_s);
        target.setDpKod(u"DP-EIGEN"_s);
        target.Kopyala(source);
        QCOMPARE(target.PKod(), u"P-EIGEN"_s);
        QCOMPARE(target.DpKod(), u"DP-EIGEN"_s);
        target.setPKod(source.PKod());
        target.setDpKod(source.DpKod());
        QVERIFY(target == source);

        // Changing the copy's Adi leaves source untouched.
        target.setAdi(u"değişti"_s);
        QVERIFY(source.Adi() != target.Adi());
    }

    void listsOwnTheirItems()
    {
        TMobilStoklar list;
        // Add ignores the null pointer, so the count is 2 and index 1 is the second real item.
        // Clear empties the list.
        list.Add(std::make_unique<TMobilStok>());
        list.Add(nullptr);
        auto second = std::make_unique<TMobilStok>();
        second->setKod(u"KOD-2"_s);
        list.Add(std::move(second));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(1)->Kod(), u"KOD-2"_s);
        list.Clear();
        QCOMPARE(list.Count(), 0);

        TAcilisEkranlariki container;
        TAcilisEkranlariki::Ekranlar_t screens;
        screens.push_back(std::make_unique<TAcilisEkran>());
        screens.push_back(nullptr);
        screens.push_back(std::make_unique<TAcilisEkran>());
        // setEkranlar likewise drops the null entry: three entries are pushed and two are kept.
        container.setEkranlar(std::move(screens));
        QCOMPARE(container.Ekranlar().size(), std::size_t(2));
    }

    void dayNumbers_data()
    {
        QTest::addColumn<double>("dayNumber");
        QTest::addColumn<QDateTime>("dateTime");
        // 0.0 stands for an empty date time in both directions.
        QTest::newRow("empty") << 0.0 << QDateTime();
        // Day 0 is 1899-12-30, so 1.5 is the next day at noon.
        QTest::newRow("next day noon") << 1.5 << QDateTime(QDate(1899, 12, 31), QTime(12, 0));
        // For a negative number, the fraction still runs forward from the whole day. -1 is
        // 1899-12-29, and .25 adds six hours rather than subtracting them.
        QTest::newRow("before the epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("leap day") << 45351.75 << QDateTime(QDate(2024, 2, 29), QTime(18, 0));
        // 2958465 is the last whole day accepted, 9999-12-31.
        QTest::newRow("last day") << 2958465.0 << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
        // 1234 ms expressed as a fraction of the 86 400 000 ms in a day checks that milliseconds
        // survive both directions.
        QTest::newRow("milliseconds") << 45292.0 + 1234.0 / 86400000.0
                                      << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1, 234));
    }

    void dayNumbers()
    {
        QFETCH(double, dayNumber);
        QFETCH(QDateTime, dateTime);
        // Each row is checked in both directions.
        QCOMPARE(DayNumber::toDateTime(dayNumber), dateTime);
        QCOMPARE(DayNumber::fromDateTime(dateTime), dayNumber);
    }

    void dayNumbersRoundUpToMidnight()
    {
        // 1.9999999999 lies under 9 microseconds before midnight. It becomes 1900-01-01 00:00
        // rather than 23:59:59.999, so the conversion rounds to the nearest millisecond.
        QCOMPARE(DayNumber::toDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        // Counting from 1899-12-30, 1 January 1900 is day 2 and 28 February is day 60. 1 March at
        // 61 therefore shows that no 29 February 1900 is counted.
        QCOMPARE(DayNumber::fromDate(QDate(1900, 3, 1)), 61.0);
    }

    void dayNumbersOutOfRange_data()
    {
        QTest::addColumn<double>("dayNumber");
        // NaN, infinity and days just past 9999-12-31 or before year 1 must be reported as
        // unrepresentable. They must give an invalid QDateTime rather than a clamped one.
        QTest::newRow("nan") << std::nan("");
        QTest::newRow("infinity") << HUGE_VAL;
        QTest::newRow("after 9999") << 2958466.0;
        QTest::newRow("before year 1") << -693594.0;
    }

    void dayNumbersOutOfRange()
    {
        QFETCH(double, dayNumber);
        QVERIFY(!DayNumber::isRepresentable(dayNumber));
        QVERIFY(!DayNumber::toDateTime(dayNumber).isValid());
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
