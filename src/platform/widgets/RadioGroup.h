#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

// A framed group of radio buttons filled at run time, each carrying an integer id beside its
// text; at most one is selected, none after filling.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(const QString &caption, QWidget *parent = nullptr);

    void clear();
    void addItem(const QString &text, int id);
    int count() const;

    // -1 when nothing is selected; setting -1 (or an index out of range) clears the selection.
    int itemIndex() const;
    void setItemIndex(int index);

    QString text(int index) const;
    int id(int index) const;
    QRadioButton *button(int index) const;

signals:
    // The user clicked one of the buttons.
    void clicked();

private:
    QButtonGroup *group;
    QVBoxLayout *layout;
    QList<QRadioButton *> buttons;
    QList<int> ids;
    QStringList texts;
};
