#include "methods/StandinMethods.h"

void registerAllMethods(MethodRegistry &registry, Storage &storage)
{
    registerLoginMethods(registry, storage);
    registerCatalogueMethods(registry, storage);
    registerBasketMethods(registry, storage);
    registerOrderMethods(registry, storage);
    registerOrderHistoryMethods(registry, storage);
    registerStatementMethods(registry, storage);
    registerContentMethods(registry, storage);
    registerQuickOrderMethods(registry, storage);
}
