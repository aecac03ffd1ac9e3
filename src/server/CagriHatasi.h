#pragma once

class CallStatus;

// Tells the user why a server call failed, unless they have been told already: "Bağlantı Kurulamıyor
// Lütfen Tekrar Deneyin ...!" for a connection failure, the server's own text for a refusal. Nothing
// for a call that succeeded.
void CagriHatasiGoster(const CallStatus &durum);

// The same through the general error report, where a screen's failures go there: the connection
// message and an unverified certificate still as their own dialogs, a refusal with its text in the
// error report.
void CagriHatasiRaporla(const CallStatus &durum);
