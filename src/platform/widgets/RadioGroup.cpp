#include "platform/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), group(new QButtonGroup(this)), layout(new QVBoxLayout(this))
{
    layout->addStretch(1);
    connect(group, &QButtonGroup::buttonClicked, this, [this] { emit clicked(); });
}

void RadioGroup::clear()
{
    for (QRadioButton *b : std::as_const(buttons)) {
        group->removeButton(b);
        delete b;
    }
    buttons.clear();
    ids.clear();
    texts.clear();
}

void RadioGroup::addItem(const QString &text, int id)
{
    // An ampersand from the server is text, not a keyboard mnemonic.
    auto *b = new QRadioButton(QString(text).replace(u'&', QStringLiteral("&&")), this);
    group->addButton(b);
    // Before the closing stretch, so the buttons stay at the top.
    layout->insertWidget(buttons.size(), b);
    // A button added to a group already on screen would otherwise wait for the next event loop.
    b->setVisible(true);
    buttons.append(b);
    ids.append(id);
    texts.append(text);
}

int RadioGroup::count() const
{
    return buttons.size();
}

int RadioGroup::itemIndex() const
{
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < buttons.size()) {
        buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button go; lifting exclusivity for the moment does.
    group->setExclusive(false);
    for (QRadioButton *b : std::as_const(buttons))
        b->setChecked(false);
    group->setExclusive(true);
}

QString RadioGroup::text(int index) const
{
    return texts.value(index);
}

int RadioGroup::id(int index) const
{
    return index >= 0 && index < ids.size() ? ids.at(index) : 0;
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < buttons.size() ? buttons.at(index) : nullptr;
}
