#pragma once

#include "mail/MailDelivery.h"

class MethodRegistry;
class Storage;

// Registers every server method this server implements, working on storage (which must outlive
// the registry's use); what customers write goes out as mail says. Every method is held to its
// access rule (methods/AccessRules.h). legacyLogin: BuyukGetir hands old clients the plain password
// kept for them, and calls without a session token are let in as before (serve --legacy-login).
void registerAllMethods(MethodRegistry &registry, Storage &storage, const MailSettings &mail = {},
                        bool legacyLogin = false);

// By area, each in its own file; the login's sign-in methods are our own, beyond the server class.
void registerLoginMethods(MethodRegistry &registry, Storage &storage, bool legacyLogin);
void registerCatalogueMethods(MethodRegistry &registry, Storage &storage);
void registerBasketMethods(MethodRegistry &registry, Storage &storage);
void registerOrderMethods(MethodRegistry &registry, Storage &storage);
void registerOrderHistoryMethods(MethodRegistry &registry, Storage &storage);
void registerStatementMethods(MethodRegistry &registry, Storage &storage);
void registerContentMethods(MethodRegistry &registry, Storage &storage);
void registerCustomerMethods(MethodRegistry &registry, Storage &storage);
void registerReportMethods(MethodRegistry &registry, Storage &storage);
void registerMailMethods(MethodRegistry &registry, Storage &storage, const MailSettings &settings);
// Our own methods beyond the server class.
void registerQuickOrderMethods(MethodRegistry &registry, Storage &storage);
