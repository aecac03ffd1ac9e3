#pragma once

#include <QHeaderView>

// The grid's column header: a filter button at the right of every filterable section, drawn
// filled while the column's filter is on.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Sections that get a button, and those whose filter is on.
    void setFilterable(QList<bool> filterable);
    void setFiltered(int logicalIndex, bool on);
    bool isFiltered(int logicalIndex) const;
    QRect filterButtonRect(int logicalIndex) const;
    // Width a section needs for its caption on one line, or for the caption's widest word when it
    // may wrap; hidden sections are measured as if shown.
    int captionWidth(int logicalIndex, bool oneLine) const;
    // Height the section's caption needs, wrapped at word boundaries, in a section of that width.
    int captionHeight(int logicalIndex, int width) const;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static QRect buttonIn(const QRect &section);
    QFontMetrics captionMetrics(int logicalIndex) const;

    QList<bool> filterable;
    QList<bool> filtered;
};
