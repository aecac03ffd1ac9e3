#pragma once

class MethodRegistry;
class Storage;

// Registers every server method this server implements, working on storage (which must outlive
// the registry's use).
void registerAllMethods(MethodRegistry &registry, Storage &storage);

// By area, each in its own file.
void registerLoginMethods(MethodRegistry &registry, Storage &storage);
void registerCatalogueMethods(MethodRegistry &registry, Storage &storage);
void registerBasketMethods(MethodRegistry &registry, Storage &storage);
void registerOrderMethods(MethodRegistry &registry, Storage &storage);
void registerOrderHistoryMethods(MethodRegistry &registry, Storage &storage);
void registerStatementMethods(MethodRegistry &registry, Storage &storage);
void registerContentMethods(MethodRegistry &registry, Storage &storage);
// Our own methods beyond the server class.
void registerQuickOrderMethods(MethodRegistry &registry, Storage &storage);
