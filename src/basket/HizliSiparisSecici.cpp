/*
 * Edits the product column with a drop-down of the line's candidate texts. A pick commits at once,
 * and setModelData hands the model the picked row, which the model takes as the candidate index.
 * Every other column uses the default editor.
 */
#include "basket/HizliSiparisSecici.h"

#include "basket/HizliSiparisModeli.h"

#include <QComboBox>
#include <QTimer>

QWidget *HizliSiparisSecici::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (index.column() != HizliSiparisModeli::Urun)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *secici = new QComboBox(parent);
    secici->addItems(index.data(HizliSiparisModeli::AdaylarRolu).toStringList());
    // The list opens at once; a choice is taken as soon as it is made.
    QTimer::singleShot(0, secici, &QComboBox::showPopup);
    // activated fires only on a user pick, not on the initial index, so opening the list commits
    // nothing.
    connect(secici, &QComboBox::activated, this, &HizliSiparisSecici::secildi);
    return secici;
}

void HizliSiparisSecici::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The drop-down starts from the first candidate whatever the line holds.
    if (!qobject_cast<QComboBox *>(editor))
        QStyledItemDelegate::setEditorData(editor, index);
}

void HizliSiparisSecici::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *secici = qobject_cast<QComboBox *>(editor)) {
        // The combo's row, not its text, is written as EditRole; picking the second candidate
        // sends 1.
        model->setData(index, secici->currentIndex(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void HizliSiparisSecici::secildi()
{
    auto *secici = qobject_cast<QComboBox *>(sender());
    // commitData makes the view call setModelData, and only then does closeEditor remove the
    // combo.
    emit commitData(secici);
    emit closeEditor(secici);
}
