#pragma once

#include <QStyledItemDelegate>

// The product column of the quick order grid: a line with several candidates is chosen in place
// from a drop-down of them.
class HizliSiparisSecici : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    // The chooser's choice goes into the model and the chooser closes.
    void secildi();
};
