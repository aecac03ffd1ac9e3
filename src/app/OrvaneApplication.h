#pragma once

#include <QApplication>

// The client's application object. It carries the general error report: a failure that escapes
// an event handler is shown with its own text and an OK button, the action that raised it is
// abandoned and the application keeps running.
class OrvaneApplication : public QApplication
{
    Q_OBJECT

public:
    OrvaneApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own dialogs and standard buttons (file dialog, "Tamam", "İptal") speak Turkish, as the
    // rest of the program does, whatever the desktop's language. False when the system's Qt
    // translations are missing: the dialogs then stay in English.
    bool qtCevirileriniYukle();

    // Shows a failure's text in a message box with an OK button.
    static void hataGoster(const QString &metin);

private:
    bool hataGosteriliyor = false;
};
