#pragma once

#include <QHash>
#include <QString>

#include <optional>

class DataGrid;

// What the session allows a grid to show: per field, whether the column is shown and whether the
// user may pick it in the column chooser. Only fields that a rule touched are listed; every other
// column keeps the grid's own column table.
class GridColumnRights
{
public:
    struct Right
    {
        bool shown = false;
        bool offered = false;
        bool operator==(const Right &) const = default;
    };

    // Shows the column and puts it into the chooser.
    void show(const QString &field);
    // Hides the column and takes it out of the chooser.
    void hide(const QString &field);

    std::optional<Right> right(const QString &field) const;

    // Shows or hides the listed columns of the grid and offers or withdraws them in its chooser.
    void applyTo(DataGrid &grid) const;

private:
    QHash<QString, Right> rights;
};
