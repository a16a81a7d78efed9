#include "translator/TraditionalText.h"

#include "infra/TTranslator.h"
#include "platform/runtime/CodePage.h"

namespace kvtr {

TraditionalText::TraditionalText()
{
    try {
        m_translator = std::make_unique<TTranslator>();
    } catch (const ETranslatorError&) {
        // The report is still made, in the data's own characters.
    }
}

TraditionalText::~TraditionalText() = default;

QString TraditionalText::operator()(const QString& text)
{
    if (!m_translator || text.isEmpty())
        return text;
    if (const auto done = m_done.constFind(text); done != m_done.cend())
        return *done;
    const AnsiString gb = WideToMultiByte(936, text.toStdU16String());
    const WideString big5 = MultiByteToWide(950, m_translator->GBToBig5(gb));
    // A character that GB cannot hold comes back as "?": such a text is kept as it was.
    QString converted = gb.find('?') == AnsiString::npos || text.contains(QLatin1Char('?'))
        ? QString::fromStdU16String(big5)
        : text;
    m_done.insert(text, converted);
    return converted;
}

} // namespace kvtr
