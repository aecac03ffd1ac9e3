#pragma once

#include <QList>
#include <QStringView>

class MethodRegistry;
class Storage;

// Who may call a method: anybody (the greeting's methods, the sign-in, registration requests and
// the update download), any signed-in user, or only the distributor's staff (types 1 and 2).
enum class Access {
    Open,
    SignedIn,
    Staff,
};

// What an argument of a method names; a signed-in caller must reach the account it belongs to.
enum class Named {
    Account,    // a customer account number (0 names none)
    Session,    // a session record: the account it acts for (CARINO)
    Order,      // an order number
    OrderLine,  // an ordered line's number
    BasketLine, // a basket line's number
    Invoice,
    Collection,
    CardPayment,
    Machine, // a computer identity: the account of its registered user
};

struct NamedArgument
{
    QStringView parameter;
    Named what;
};

struct AccessRule
{
    QStringView method;
    Access access;
    QList<NamedArgument> arguments;
};

// One rule per method of the catalogue, extensions included.
const QList<AccessRule> &accessRules();
const AccessRule *accessRule(QStringView method);

// Puts the check in front of every registered method. A call carrying a session token runs as the
// token's user (CallContext::user), whatever record it sends, and only on what he may reach; one
// without a token is refused unless the method is open, or legacyLogin lets old clients in as
// before (then the method's own check of the record's password decides). A refusal is a MethodError
// in Turkish, before the method has changed anything. Throws RegistrationError when a catalogue
// method has no rule or a rule names a parameter its method does not declare.
void applyAccessRules(MethodRegistry &registry, Storage &storage, bool legacyLogin);
