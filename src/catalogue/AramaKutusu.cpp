/*
 * Attaches to a search line edit as its child. It converts typed characters through katla and
 * Turkish upper-casing, and keeps the session's searches. Those searches feed a completer
 * drop-down and Up/Down stepping. One event filter watches both the box and the drop-down, so keys
 * reach this object whichever of the two has focus.
 */
#include "catalogue/AramaKutusu.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStringListModel>

AramaKutusu::AramaKutusu(QLineEdit *kutu)
    : QObject(kutu), kutu(kutu), model(new QStringListModel(this)), completer(new QCompleter(model, this))
{
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(HatirlananAdet);
    kutu->setCompleter(completer);
    kutu->installEventFilter(this);
    // While the drop-down is open it has the keyboard and hands keys to the box past the box's own
    // filter; this filter, installed after the completer's, sees them first.
    completer->popup()->installEventFilter(this);
    // Pasted text is not folded, but the box shows capitals whatever arrives.
    connect(kutu, &QLineEdit::textEdited, this, [this](const QString &metin) {
        // setText does not emit textEdited, so rewriting the text here does not trigger this
        // handler again. The cursor position is capped in case the upper-cased text is shorter.
        const QString buyuk = buyukHarf(metin);
        if (buyuk == metin)
            return;
        const int imlec = this->kutu->cursorPosition();
        this->kutu->setText(buyuk);
        this->kutu->setCursorPosition(std::min<int>(imlec, buyuk.size()));
    });
}

// Only the listed Turkish letters are changed; every other character is returned as typed.
QChar AramaKutusu::katla(QChar c)
{
    switch (c.unicode()) {
    case 0x011F:
        return u'g';
    case 0x00FC:
        return u'u';
    case 0x015F:
        return u's';
    case 0x00F6:
        return u'o';
    case 0x00E7:
        return u'c';
    case 0x011E:
        return u'G';
    case 0x00DC:
        return u'U';
    case 0x015E:
        return u'S';
    case 0x0130:
        return u'I';
    case 0x00D6:
        return u'O';
    case 0x00C7:
        return u'C';
    case 0x0131:
        return u'I';
    default:
        return c;
    }
}

QString AramaKutusu::buyukHarf(const QString &metin)
{
    static const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
    return turkce.toUpper(metin);
}

void AramaKutusu::hatirla(const QString &metin)
{
    // Blank searches are not stored. A repeated search is removed and re-added at the front:
    // remembering B in [A, B, C] gives [B, A, C]. Entries past the 20th are dropped.
    if (metin.trimmed().isEmpty())
        return;
    aramalar.removeAll(metin);
    aramalar.prepend(metin);
    while (aramalar.size() > HatirlananAdet)
        aramalar.removeLast();
    model->setStringList(aramalar);
    // Resetting the step position makes the next Up start again from the newest search.
    gezinti = -1;
}

void AramaKutusu::gecmisteGez(int adim)
{
    if (aramalar.isEmpty())
        return;
    // Up adds 1, stepping back to older searches, and Down subtracts 1. From -1, Up shows index 0,
    // the newest; Down from 0 returns to -1 and an empty box. The clamp stops at the oldest entry.
    gezinti = std::clamp(gezinti + adim, -1, int(aramalar.size()) - 1);
    kutu->setText(gezinti < 0 ? QString() : aramalar.at(gezinti));
    kutu->selectAll();
}

bool AramaKutusu::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *liste = completer->popup();
    // Events other than key presses, and events for other objects, go to the default handling.
    if ((watched != kutu && watched != liste) || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *tus = static_cast<QKeyEvent *>(event);
    const bool acik = liste->isVisible();
    if (acik && (tus->key() == Qt::Key_Return || tus->key() == Qt::Key_Enter)) {
        // Enter searches the highlighted earlier search, or the box as it stands.
        const QModelIndex secili = liste->currentIndex();
        if (secili.isValid())
            kutu->setText(secili.data().toString());
        liste->hide();
        emit aramaIstendi();
        return true;
    }
    if (!acik && (tus->key() == Qt::Key_Up || tus->key() == Qt::Key_Down)) {
        gecmisteGez(tus->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    const QString yazilan = tus->text();
    // Keys that are not a single printable character, or that carry Ctrl or Alt, are passed on
    // untouched, so editing keys and shortcuts keep working.
    if (yazilan.size() != 1 || !yazilan.at(0).isPrint() || (tus->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (kutu->isReadOnly() || !kutu->isEnabled())
        return false;
    // Typing ş gives s from katla, then S; i passes katla unchanged and upper-cases to İ.
    // Returning true stops the box from inserting the raw character as well.
    kutu->insert(buyukHarf(QString(katla(yazilan.at(0)))));
    return true;
}
