#include "util/MesajGoster.h"

#include "platform/tasks/UiThread.h"

int MesajGoster(const QString &metin, int tur, const QList<int> &dugmeler, int odak)
{
    const MessageRequest request{metin, tur, dugmeler, odak};
    int sonuc = MesajSonucu::Yok;
    // From a background step the dialog is shown on the UI thread and the step waits for the
    // answer; while the application shuts down nobody can answer, which reads as no button.
    runOnUiThread([&] { sonuc = presentMessage(request); });
    return sonuc;
}
