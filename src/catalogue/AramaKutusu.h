#pragma once

#include <QObject>
#include <QStringList>

class QCompleter;
class QLineEdit;
class QStringListModel;

// The search box's typing rules and memory: typed Turkish letters become their plain capitals
// (ş→S, ı→I, İ→I, ...), everything else is upper-cased the Turkish way (i→İ), pasted text is only
// upper-cased. The last 20 searches of the session are offered in a drop-down and by Up/Down.
class AramaKutusu : public QObject
{
    Q_OBJECT

public:
    static constexpr int HatirlananAdet = 20;

    explicit AramaKutusu(QLineEdit *kutu);

    // The character a typed one becomes before it is inserted (before upper-casing).
    static QChar katla(QChar typed);
    static QString buyukHarf(const QString &metin);

    // Remembers a search that was started; the newest comes first, a repeat moves to the front.
    void hatirla(const QString &metin);
    QStringList gecmis() const { return aramalar; }
    QCompleter *tamamlayici() const { return completer; }

signals:
    // Enter chose a search from the drop-down; the box holds its text.
    void aramaIstendi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gecmisteGez(int adim);

    QLineEdit *kutu;
    QStringList aramalar;
    QStringListModel *model;
    QCompleter *completer;
    int gezinti = -1;
};
