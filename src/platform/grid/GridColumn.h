#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMap>
#include <QString>

#include <optional>

// One column of a DataGrid, as a screen's column table describes it.
struct GridColumn
{
    enum class Kind {
        Text,       // the field's display text
        Number,     // the field's display text, right-aligned
        Money,      // as Number; the table's display format gives the two decimals
        Image,      // an icon chosen by the integer value (images), no text
        Check,      // a check box: checked for true or a non-zero number
        OwnerDrawn, // drawn by the grid's owner-draw hook for this column
    };

    GridColumn() = default;
    GridColumn(QString field, QString caption, int weight = 1)
        : field(std::move(field)), caption(std::move(caption)), weight(weight)
    {
    }

    QString field;   // the table field, or a name of the screen's own for an unbound column
    QString caption; // header text
    int weight = 1;  // share of the width in OrantiliGenislik
    bool visible = true;
    bool chooser = true; // the user may show or hide it
    Kind kind = Kind::Text;
    bool bound = true;      // false for a column with no field behind it (owner-drawn)
    bool filterable = true; // offers a header filter button
    Qt::Alignment alignment = {};
    std::optional<QFont> font;
    QColor colour;
    QMap<qint64, QIcon> images; // Image: value → icon; values not in the map show otherImage
    QIcon otherImage;           // Image: for values not in images (and nulls); none when null
    bool emptyZero = false;     // Number, Money: a zero shows as an empty cell (zero meaning "none")

    // Chained setters for column tables, for example
    //   GridColumn(u"DURUM"_s, u"Durum"_s).image(0, yok).image(1, var),
    //   GridColumn(u"STOKNO"_s, {}).hidden().notInChooser(),
    //   GridColumn(u"NETTUTAR"_s, u"Net Tutar"_s, 2).as(GridColumn::Kind::Money)
    GridColumn &hidden()
    {
        visible = false;
        return *this;
    }
    GridColumn &notInChooser()
    {
        chooser = false;
        return *this;
    }
    GridColumn &notFilterable()
    {
        filterable = false;
        return *this;
    }
    GridColumn &as(Kind value)
    {
        kind = value;
        return *this;
    }
    GridColumn &emptyWhenZero()
    {
        emptyZero = true;
        return *this;
    }
    GridColumn &unbound()
    {
        bound = false;
        return *this;
    }
    GridColumn &aligned(Qt::Alignment value)
    {
        alignment = value;
        return *this;
    }
    GridColumn &image(qint64 value, const QIcon &icon)
    {
        kind = Kind::Image;
        images.insert(value, icon);
        return *this;
    }
    GridColumn &otherwise(const QIcon &icon)
    {
        kind = Kind::Image;
        otherImage = icon;
        return *this;
    }
};
