#include "shell/GeneralMenu.h"

using namespace Qt::StringLiterals;

namespace {
QAction *giris(QMenu *menu, const QString &yazi, const QString &ad)
{
    QAction *a = menu->addAction(yazi);
    a->setObjectName(ad);
    return a;
}
} // namespace

GeneralMenu::GeneralMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(u"Genelmenu"_s);
    mail = giris(this, u"Mail Gönder"_s, u"M1"_s);
    addSeparator();
    sifre = giris(this, u"Şifre Değiştirme İsteği"_s, u"N4"_s);
    addSeparator();
    site = giris(this, QString(), u"websitesi"_s);
    addSeparator();
    cikis = giris(this, u"Çıkış"_s, u"G1"_s);
    addSeparator();
    raporlar = giris(this, u"Raporlar"_s, u"R1"_s);
    raporlar->setVisible(false);
    // Our own entry, after the established ones.
    addSeparator();
    hizli = giris(this, u"Hızlı Sipariş"_s, u"hizlisiparis"_s);
    hizli->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    hizli->setShortcutContext(Qt::WindowShortcut);

    // The mail, password request and report windows are opened by the screens the main window builds after
    // the login; until those are connected their entries cannot be chosen.
    mail->setEnabled(false);
    sifre->setEnabled(false);
    raporlar->setEnabled(false);
}
