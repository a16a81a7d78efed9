#pragma once
// Lines of a text for a given width, as a message box shows them: Chinese text may break between
// any two characters, but a break after punctuation or at a space is preferred, so that a phrase
// stays whole where it can, and no line starts with closing punctuation.

#include <kvtr/Export.h>

#include <QStringList>

class QFontMetrics;

namespace kvtr {

/// The lines of text (its own line breaks kept) that fit width by metrics; a single character
/// wider than width still gets a line of its own.
KVTR_API QStringList WrapText(const QString& text, const QFontMetrics& metrics, int width);

} // namespace kvtr
