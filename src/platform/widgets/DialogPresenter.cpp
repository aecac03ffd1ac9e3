#include "platform/widgets/DialogPresenter.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

struct ButtonKind
{
    QMessageBox::StandardButton standard; // NoButton: the platform has none, a plain one is added
    QString caption;                      // empty: the platform's own caption
    int result;
};

ButtonKind buttonKind(int index)
{
    switch (index) {
    case MesajDugmesi::Evet:
        return {QMessageBox::Yes, u"Evet"_s, MesajSonucu::Evet};
    case MesajDugmesi::Hayir:
        return {QMessageBox::No, u"Hayır"_s, MesajSonucu::Hayir};
    case MesajDugmesi::Tamam:
        return {QMessageBox::Ok, u"Tamam"_s, MesajSonucu::Tamam};
    case MesajDugmesi::Vazgec:
        return {QMessageBox::Cancel, u"Vazgeç"_s, MesajSonucu::Vazgec};
    case MesajDugmesi::Iptal:
        return {QMessageBox::Abort, u"İptal"_s, MesajSonucu::Iptal};
    case MesajDugmesi::Tekrar:
        return {QMessageBox::Retry, u"Tekrar"_s, MesajSonucu::Tekrar};
    case MesajDugmesi::Atla:
        return {QMessageBox::Ignore, u"Atla"_s, MesajSonucu::Atla};
    case MesajDugmesi::Tumu:
        return {QMessageBox::NoButton, u"&All"_s, MesajSonucu::Tumu};
    case MesajDugmesi::TumuneHayir:
        return {QMessageBox::NoToAll, u"Tümüne Hayır"_s, MesajSonucu::TumuneHayir};
    case MesajDugmesi::TumuneEvet:
        return {QMessageBox::YesToAll, u"Tümüne Evet"_s, MesajSonucu::TumuneEvet};
    case MesajDugmesi::Yardim:
        return {QMessageBox::Help, u"Yardım"_s, MesajSonucu::Yardim};
    default:
        return {QMessageBox::Close, QString(), MesajSonucu::Kapat};
    }
}

bool isButtonIndex(int index)
{
    return index >= MesajDugmesi::Evet && index <= MesajDugmesi::Kapat;
}

void applyKind(QMessageBox &box, int kind)
{
    switch (kind) {
    case MesajTuru::Uyari:
        box.setWindowTitle(u"Uyarı"_s);
        box.setIcon(QMessageBox::Warning);
        break;
    case MesajTuru::Hata:
        box.setWindowTitle(u"Hata"_s);
        box.setIcon(QMessageBox::Critical);
        break;
    case MesajTuru::Bilgi:
        box.setWindowTitle(u"Bilgi"_s);
        box.setIcon(QMessageBox::Information);
        break;
    case MesajTuru::Soru:
        box.setWindowTitle(u"Soru"_s);
        box.setIcon(QMessageBox::Question);
        break;
    default:
        return;
    }
    QApplication::beep();
}

} // namespace

int DialogPresenter::present(const MessageRequest &request)
{
    // Parented to the active window, the box is modal to it and opens centred over it.
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    text.replace(u"\r\n"_s, u"\n"_s);
    // The texts set a closing "?" or "!" apart with a blank; bound to its word it never wraps onto
    // a line of its own when the box breaks a long line.
    text.replace(u" ?"_s, u"\u00A0?"_s);
    text.replace(u" !"_s, u"\u00A0!"_s);
    box.setText(text);
    QFont font = box.font();
    font.setPointSize(messagePointSize);
    box.setFont(font);
    applyKind(box, request.kind);

    QList<int> indices;
    for (int index : request.buttons) {
        if (isButtonIndex(index) && !indices.contains(index))
            indices.append(index);
    }
    // A box without buttons could not be answered.
    if (indices.isEmpty())
        indices.append(MesajDugmesi::Tamam);

    QHash<QAbstractButton *, int> results;
    QList<QPushButton *> order;
    QPushButton *focused = nullptr;
    for (int index : indices) {
        const ButtonKind kind = buttonKind(index);
        QPushButton *button = kind.standard == QMessageBox::NoButton
                                  ? box.addButton(kind.caption, QMessageBox::ActionRole)
                                  : box.addButton(kind.standard);
        if (!kind.caption.isEmpty())
            button->setText(kind.caption);
        results.insert(button, kind.result);
        if (index == request.focused)
            focused = button;
        order.append(button);
    }

    // Escape and the frame's close button press this invisible button instead of guessing one of
    // the real answers.
    QPushButton *escape = box.addButton(QString(), QMessageBox::RejectRole);
    escape->hide();
    box.setEscapeButton(escape);
    results.insert(escape, MesajSonucu::Vazgec);

    if (focused) {
        box.setDefaultButton(focused);
        order.removeOne(focused);
        order.prepend(focused);
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    box.exec();
    return results.value(box.clickedButton(), MesajSonucu::Vazgec);
}
