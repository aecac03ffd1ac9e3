/*
 * Keeps one shown-and-offered rule per field and copies the rules onto a grid's columns. Fields
 * without a rule are not touched.
 */
#include "shell/GridColumnRights.h"

#include "platform/grid/DataGrid.h"

void GridColumnRights::show(const QString &field)
{
    // A later show or hide of the same field replaces the earlier rule.
    rights.insert(field, Right{true, true});
}

void GridColumnRights::hide(const QString &field)
{
    rights.insert(field, Right{false, false});
}

std::optional<GridColumnRights::Right> GridColumnRights::right(const QString &field) const
{
    const auto it = rights.constFind(field);
    // nullopt means the field has no rule, which is not the same as a hidden column.
    if (it == rights.constEnd())
        return std::nullopt;
    return *it;
}

void GridColumnRights::applyTo(DataGrid &grid) const
{
    for (auto it = rights.constBegin(); it != rights.constEnd(); ++it) {
        grid.setColumnInChooser(it.key(), it->offered);
        grid.setColumnVisible(it.key(), it->shown);
    }
}
