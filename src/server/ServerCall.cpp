/*
 * Sorts a captured exception into a CallFailure and its message by rethrowing it and letting the
 * first matching handler decide.
 */
#include "server/ServerCall.h"

#include "platform/rpc/RpcError.h"

namespace ServerCall {

CallFailure classify(const std::exception_ptr &error, QString *message)
{
    try {
        std::rethrow_exception(error);
    } catch (const RpcError &e) {
        *message = e.message();
        // Only a Transport-coded RpcError counts as a connection failure; every other RpcError
        // code is the server's.
        return e.code() == RpcErrorCode::Transport ? CallFailure::Connection : CallFailure::Server;
    } catch (const InvalidOperationError &e) {
        *message = e.message();
        return CallFailure::Connection;
    } catch (const std::exception &e) {
        *message = QString::fromUtf8(e.what());
        return CallFailure::Server;
    } catch (...) {
        *message = QStringLiteral("Bilinmeyen bir hata oluştu.");
        return CallFailure::Server;
    }
}

} // namespace ServerCall
