#pragma once
// Message boxes of the host's own windows, with their button in the interface language.

#include "demodb/DemoDatabase.h"

#include <QMessageBox>

namespace kvtr::host {

/// Shows text with one button ("确定", "確定" or "OK") and waits for it.
void ShowHostMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     demodb::Language language);

} // namespace kvtr::host
