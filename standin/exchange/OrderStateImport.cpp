/*
 * Loads order state changes: each row gives an order and its new state, and optionally one order
 * line with its delivered quantity. Rows are checked against each other (one state per order, each
 * order line once) and then applied through OrderHistoryStore::applyState while the report is
 * still clean. Each order that actually changes adds its account code to the changes for the
 * notices.
 */
#include "exchange/OrderStateImport.h"

#include "exchange/ImportValue.h"
#include "storage/OrderHistoryStore.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QHash>
#include <QPair>

using namespace Qt::StringLiterals;

namespace {

// Indexes into the kind's field list, which must hold these four in this order.
enum Field { Order, State, Line, Delivered };

// Done gives an empty text; each other outcome gives the reason reported under the column run
// picks for it.
QString outcomeText(OrderHistoryStore::StateOutcome outcome)
{
    switch (outcome) {
    case OrderHistoryStore::StateOutcome::Done:
        break;
    case OrderHistoryStore::StateOutcome::NoSuchOrder:
        return u"Bu numarada sipariş yok."_s;
    case OrderHistoryStore::StateOutcome::BadState:
        return u"Durum 2 ile 7 arasında olmalı."_s;
    case OrderHistoryStore::StateOutcome::NoSuchLine:
        return u"Siparişte bu satır yok."_s;
    case OrderHistoryStore::StateOutcome::BadQuantity:
        return u"Teslim edilen miktar 0 ile satırın açık miktarı arasında olmalı."_s;
    }
    return QString();
}

} // namespace

void OrderStateImport::run(Transaction &transaction, ImportSource &source, ImportReport &report, ImportChanges &changes)
{
    QHash<int, QPair<int, qint64>> stateOf;  // order → its state and the line that gave it
    QHash<QPair<int, int>, qint64> lineSeen; // order and line → the line of the file
    Sql account(transaction.db(),
                u"SELECT a.code FROM orders o JOIN accounts a ON a.id = o.account_id WHERE o.id = ?"_s);
    ImportSource::Row row;
    while (source.next(&row, report)) {
        ++report.rows;
        bool ok = true;
        // Values the file lacks stay invalid, so isValid tells a given value from an absent one.
        QList<QVariant> values(4);
        for (int field : {Order, State, Line, Delivered}) {
            // A row without a line moves the order alone.
            if (!source.has(field) || ((field == Line || field == Delivered) && row.blank(field)))
                continue;
            values[field] = ImportValue::read(row, field, source, report);
            ok = ok && values.at(field).isValid();
        }
        if (!ok)
            continue;
        OrderHistoryStore::StateChange change;
        change.orderId = values.at(Order).toInt();
        change.state = values.at(State).toInt();
        const auto known = stateOf.constFind(change.orderId);
        if (known != stateOf.cend() && known->first != change.state) {
            report.problem(row.line(), source.kind().fields.at(State).column,
                           u"Satır %1 bu siparişe başka bir durum verdi."_s.arg(known->second));
            continue;
        }
        stateOf.insert(change.orderId, {change.state, row.line()});
        // Line and quantity come together; one alone is reported under the column that is missing.
        if (values.at(Line).isValid() != values.at(Delivered).isValid()) {
            report.problem(row.line(), source.kind().fields.at(values.at(Line).isValid() ? Delivered : Line).column,
                           u"Satır numarası ile teslim edilen miktar birlikte verilir."_s);
            continue;
        }
        if (values.at(Line).isValid()) {
            const QPair<int, int> line{change.orderId, values.at(Line).toInt()};
            // An unseen pair gives 0, and data rows come after the header, so a non-zero line
            // marks a repeat.
            if (const qint64 first = lineSeen.value(line)) {
                report.problem(row.line(), source.kind().fields.at(Line).column,
                               u"Bu sipariş satırı dosyada iki kez var (ilki satır %1)."_s.arg(first));
                continue;
            }
            lineSeen.insert(line, row.line());
            change.delivered.insert(line.second, values.at(Delivered).toDouble());
        }
        // After any problem, later rows are still checked but none is applied, since nothing will
        // be committed.
        if (!report.ok())
            continue;
        bool changed = false;
        const OrderHistoryStore::StateOutcome outcome = OrderHistoryStore::applyState(transaction, change, &changed);
        if (outcome != OrderHistoryStore::StateOutcome::Done) {
            // The outcome picks the column the problem is reported under; BadQuantity falls to
            // Delivered.
            const int field = outcome == OrderHistoryStore::StateOutcome::NoSuchOrder  ? Order
                              : outcome == OrderHistoryStore::StateOutcome::BadState   ? State
                              : outcome == OrderHistoryStore::StateOutcome::NoSuchLine ? Line
                                                                                       : Delivered;
            report.problem(row.line(), source.kind().fields.at(field).column, outcomeText(outcome));
            continue;
        }
        if (!changed) {
            ++report.unchanged;
            continue;
        }
        ++report.changed;
        // The account query is prepared once before the loop and bound again for each changed
        // order.
        account.bind(change.orderId);
        changes.accounts.insert(Sql::scalar(account).toString());
    }
}
