/*
 * Upper-cases a line edit's text with the Turkish letter rules after each user edit.
 */
#include "shell/BuyukHarfKutusu.h"

#include "util/TurkceHarf.h"

#include <QLineEdit>

void BuyukHarfYap(QLineEdit *kutu)
{
    QObject::connect(kutu, &QLineEdit::textEdited, kutu, [kutu](const QString &metin) {
        const QString buyuk = TurkceBuyukHarf(metin);
        // Text that is already upper case is left as it is, together with its cursor.
        if (buyuk == metin)
            return;
        const int imlec = kutu->cursorPosition();
        kutu->setText(buyuk);
        // The old position is clamped to the new length so it stays inside the text.
        kutu->setCursorPosition(qMin(imlec, int(buyuk.size())));
    });
}
