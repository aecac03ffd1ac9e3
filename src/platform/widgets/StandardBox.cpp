/*
 * Shows modal message boxes with a single OK button through one helper, where each public function
 * only picks the icon and, for warnings and errors, the title. Each call blocks until the user
 * closes the box.
 */
#include "platform/widgets/StandardBox.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

void show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    QMessageBox box(icon, title, lines, QMessageBox::Ok, parent);
    // Plain text, so characters that look like markup in the message appear exactly as typed.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void showStandardWarning(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Warning, u"Warning"_s, text);
}

void showStandardError(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Critical, u"Error"_s, text);
}

void showStandardInformation(QWidget *parent, const QString &title, const QString &text)
{
    show(parent, QMessageBox::Information, title, text);
}

void showPlainMessage(QWidget *parent, const QString &title, const QString &text)
{
    show(parent, QMessageBox::NoIcon, title, text);
}
