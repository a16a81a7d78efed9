#pragma once

#include "platform/forms/Controls.h"
#include "platform/classes/TPersistent.h"

#include <kvtr/Variant.h>

namespace kvtr {

class TListColumns;

/// One column of a report list view. Width -1 fits the column to its texts, -2 to its caption.
class KVTR_API TListColumn : public TPersistent {
    KVTR_PUBLISHED
public:
    explicit TListColumn(TListColumns* collection);
    ~TListColumn() override;

    TListColumns* Collection() const { return m_collection; }
    int Index() const;
    const AnsiString& Caption() const { return m_caption; }
    void SetCaption(const AnsiString& caption);
    /// The width on screen (the fitted width once the view exists).
    int Width() const;
    void SetWidth(int width);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    /// The width as set (-1 and -2 included).
    int WidthType() const { return m_width; }

    void Assign(const TPersistent* source) override;

private:
    void Changed();

    TListColumns* m_collection;
    AnsiString m_caption;
    int m_width = 50;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = false;
};

} // namespace kvtr
