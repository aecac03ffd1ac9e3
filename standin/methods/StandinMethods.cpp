/*
 * Registers each area's methods on one registry against the same storage. Only login and the
 * access rules receive legacyLogin, and only mail receives the mail settings.
 */
#include "methods/StandinMethods.h"

#include "methods/AccessRules.h"

void registerAllMethods(MethodRegistry &registry, Storage &storage, const MailSettings &mail, bool legacyLogin)
{
    registerLoginMethods(registry, storage, legacyLogin);
    registerCatalogueMethods(registry, storage);
    registerBasketMethods(registry, storage);
    registerOrderMethods(registry, storage);
    registerOrderHistoryMethods(registry, storage);
    registerStatementMethods(registry, storage);
    registerContentMethods(registry, storage);
    registerQuickOrderMethods(registry, storage);
    registerCustomerMethods(registry, storage);
    registerReportMethods(registry, storage);
    registerMailMethods(registry, storage, mail);
    // Runs after every registration above, so the rules meet a registry that already holds all
    // these methods.
    applyAccessRules(registry, storage, legacyLogin);
}
