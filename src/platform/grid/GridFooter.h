#pragma once

#include <QHash>
#include <QWidget>

class QHeaderView;

// The footer row under a grid: texts under chosen columns, following their position and width.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    GridFooter(QHeaderView *header, QWidget *parent = nullptr);

    void setText(int logicalIndex, const QString &text);
    QString text(int logicalIndex) const;
    void clear();
    void setOffset(int pixels);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *header;
    QHash<int, QString> texts;
    int offset = 0;
};
