#pragma once

#include "platform/widgets/MessagePresenter.h"

// The modal message dialog with Turkish titles and captions that every message of the client goes
// through, drawn by the installed presenter.

// Shows the dialog and returns the result code. Callable from any thread: from a background
// thread the dialog is shown on the UI thread and the caller waits for it.
int MesajGoster(const QString &metin, int tur, const QList<int> &dugmeler, int odak);
