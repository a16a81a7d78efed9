/*
 * Shows a modal box whose only button is the host's word for OK in the given language, in the
 * accept role, and blocks until it is closed.
 */
#include "host/HostMessageBox.h"

#include "host/HostWords.h"

namespace kvtr::host {

void ShowHostMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     demodb::Language language)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.addButton(HostQText(language, HostWord::Ok), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace kvtr::host
