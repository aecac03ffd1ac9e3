/*
 * Builds the date-pick dialog: two rows, each a label and a calendar-popup date editor starting at
 * the current date, then "Seç" on a third row. Only accept is wired and the dialog stores no
 * result, so the caller reads the editors once exec returns.
 */
#include "account/TarihSec.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

Ttarihsec::Ttarihsec(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(u"tarihsec"_s);
    setWindowTitle(u"Tarih Seç"_s);
    auto *yerlesim = new QGridLayout(this);
    for (int i = 0; i < 2; ++i) {
        // Both labels read "Tarih 1:".
        etiket[i] = new QLabel(u"Tarih 1:"_s, this);
        tarih[i] = new QDateEdit(QDate::currentDate(), this);
        // The object names DateTimePicker1 and DateTimePicker2 follow the index, matching the
        // accessors that return tarih[0] and tarih[1].
        tarih[i]->setObjectName(u"DateTimePicker%1"_s.arg(i + 1));
        tarih[i]->setCalendarPopup(true);
        yerlesim->addWidget(etiket[i], i, 0);
        yerlesim->addWidget(tarih[i], i, 1);
    }
    secDugmesi = new QPushButton(u"Seç"_s, this);
    secDugmesi->setObjectName(u"sec"_s);
    yerlesim->addWidget(secDugmesi, 2, 1);
    connect(secDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    tarih[0]->setFocus();
}
