#pragma once
// The option form of the bill-of-materials cost report KVTR58: which main items, the components'
// effective date, how quantities are presented, the cost basis and three switches.

#include "reports/TfrmBaseRpt.h"

namespace kvtr {

class TSelectPanel;
class TVxRadioGroup;

class TfrmKvtr58 : public TfrmBaseRpt {
    KVTR_PUBLISHED
public:
    explicit TfrmKvtr58(TComponent* owner);
    ~TfrmKvtr58() override;

    TGroupBox* rg01 = nullptr;
    TSelectPanel* sp01 = nullptr;
    TGroupBox* rg02 = nullptr;
    TLabel* lbl02 = nullptr;
    TMaskEdit* me02 = nullptr;
    TF2Button* F2Button1 = nullptr;
    TVxRadioGroup* rg03 = nullptr;
    TVxRadioGroup* rg07 = nullptr;
    TBitCheckBox* chk04 = nullptr;
    TBitCheckBox* chk05 = nullptr;
    TBitCheckBox* chk06 = nullptr;

    void SetupForm() override;
    bool InitFromHost(const Variant& params) override;
    bool FillConditionTexts(Variant& texts, int offset) override;
    bool FillConditionValues(Variant& values, int offset) override;
    void DoLookup(Word key, TControl* control) override;

private:
    void CreateItemPanel();
    void CreateComponentDate();
    void CreateChoices();
    bool BelongsToItemPanel(const TControl* control) const;
};

} // namespace kvtr
